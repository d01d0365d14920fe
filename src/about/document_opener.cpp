#include "about/document_opener.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <stdexcept>

#include "about/open_with_dialog.h"
#include "platform/desktop_entries.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/qt_text.h"
#include "platform/shell.h"

namespace wrenly {
namespace {

QString PathText(const std::string& Path) {
  return QFile::decodeName(QByteArray::fromStdString(Path));
}

// The path as the error box shows it, in the code page of messages.
std::string Quoted(const std::string& Path) {
  return "\"" + FromQString(PathText(Path)) + "\"";
}

}  // namespace

std::vector<std::string> DocumentTypes(const QString& Path) {
  // The types come from the desktop's shared MIME database; without one no type is known.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(Path, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) {
    return {};
  }
  std::vector<std::string> names{type.name().toStdString()};
  for (const QString& alias : type.aliases()) {
    names.push_back(alias.toStdString());
  }
  return names;
}

bool OpenDocument(QWidget* Owner, const std::string& Path) {
  const QString path = PathText(Path);
  // The desktop's opener is started, not waited for, so whether it found a program is never
  // heard of: ask the desktop's applications first, as the opener itself would.
  bool hasProgram = false;
  if (QFileInfo(path).isFile()) {
    const std::vector<std::string> types = DocumentTypes(path);
    for (const TDesktopApplication& app : LoadApplications(ApplicationDirs())) {
      hasProgram = hasProgram || OpensAnyOf(app, types);
    }
  }
  if (hasProgram && ShellOpenFile(path)) {
    return true;
  }
  OpenWith(Owner, Path);
  return false;
}

void OpenWith(QWidget* Owner, const std::string& Path) {
  const QString path = PathText(Path);
  if (!QFileInfo(path).isFile()) {
    throw std::runtime_error("Cannot open " + Quoted(Path) + ": the file does not exist");
  }
  TOpenWithFrm dialog(
      Path, ChooseApplications(LoadApplications(ApplicationDirs()), DocumentTypes(path)), Owner);
  if (dialog.exec() != QDialog::Accepted) {
    MessageBox(Owner, QFile::decodeName(QByteArray::fromStdString(ApplicationTitle())),
               ToQString(Quoted(Path) + " was not opened: no program was chosen to open it."),
               QMessageBox::NoIcon, QMessageBox::Ok);
    return;
  }
  if (!ShellStartProgram(dialog.Command())) {
    throw std::runtime_error("Cannot open " + Quoted(Path) + " with " +
                             FromQString(dialog.Command().front()) +
                             ": the program could not be started");
  }
}

}  // namespace wrenly
