#include "platform/application.h"

#include <QFile>

#include <stdexcept>

#include "platform/error_text.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/qt_text.h"

namespace wrenly {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  // A window shows where its keyboard focus is from the start, not only after the first Tab:
  // the styles draw the focus frame only in a window that has seen the keyboard move it.
  if (Event->type() == QEvent::Show && Receiver->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(Receiver);
    if (widget->isWindow()) {
      widget->setAttribute(Qt::WA_KeyboardFocusChange);
    }
  }
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    HandleException();
    return true;
  }
}

void TApplication::HandleException() {
  std::string message;
  try {
    throw;
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = "Unknown error";
  }
  ShowErrorBox(message);
}

void TApplication::ShowErrorBox(const std::string& Message) {
  QWidget* parent = QApplication::activeModalWidget();
  if (parent == nullptr) {
    parent = QApplication::activeWindow();
  }
  MessageBox(parent, QFile::decodeName(QByteArray::fromStdString(ApplicationTitle())),
             ToQString(ErrorBoxText(Message)), QMessageBox::Critical, QMessageBox::Ok);
}

}  // namespace wrenly
