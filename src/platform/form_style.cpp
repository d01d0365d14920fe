/*
 * Gives the program's dialogs and labels their common font and size rules on top of Qt.
 * MakeSizeableDialog installs an OuterSizeKeeper, owned by the dialog, which on the first Show
 * event with a known frame shrinks the client area so that the outer size matches the one asked
 * for. CentreOverParent likewise falls back on the parent's frame while the dialog has none. Fonts
 * are built as the program's TFont description and converted by ToQFont.
 */
#include "platform/form_style.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMargins>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "platform/qt_graphics.h"

namespace wrenly {
namespace {

// Sizes the client area so that the frame fits within the outer size. A dialog that has never
// been shown has no frame yet, so the frame of the window it belongs to stands in: on one
// screen, under one window manager, the two are drawn alike.
class OuterSizeKeeper : public QObject {
 public:
  OuterSizeKeeper(QDialog* Dialog, QSize Size) : QObject(Dialog), dialog_(Dialog), size_(Size) {}

  // Always returns false, so the dialog still gets the event. adjusted_ is set only once a frame
  // is known, so a showing without one tries again at the next Show.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == dialog_ && Event->type() == QEvent::Show && !adjusted_) {
      QSize frame = FrameOf(dialog_);
      if (frame.isNull() && dialog_->parentWidget() != nullptr) {
        frame = FrameOf(dialog_->parentWidget()->window());
      }
      if (!frame.isNull()) {
        dialog_->resize(size_ - frame);
        adjusted_ = true;
      }
    }
    return false;
  }

 private:
  static QSize FrameOf(const QWidget* Window) {
    // The frame is outer minus client size: a 1016x768 frame geometry around a 1000x730 client
    // gives 16x38, so an asked 800x600 becomes a 784x562 client area.
    return Window->frameGeometry().size() - Window->geometry().size();
  }

  QDialog* dialog_;
  QSize size_;
  bool adjusted_ = false;
};

}  // namespace

QFont FormFont(int PixelHeight) {
  return ToQFont(FormFontDescription(PixelHeight));
}

TFont FormFontDescription(int PixelHeight) {
  TFont font;
  font.SetPixelsPerInch(ScreenPixelsPerInch());
  // Stored negated, as TFont keeps heights: at 96 pixels per inch, Size() gives -MulDiv(-11, 72,
  // 96) = 8 points.
  font.SetHeight(-PixelHeight);
  return font;
}

void MakeFixedDialog(QDialog* Dialog, QSize Size) {
  Dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  Dialog->setFixedSize(Size);
}

void MakeSizeableDialog(QDialog* Dialog, QSize Size) {
  Dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
  Dialog->resize(Size);
  Dialog->installEventFilter(new OuterSizeKeeper(Dialog, Size));
}

void CentreOverParent(QDialog* Dialog) {
  const QWidget* owner =
      Dialog->parentWidget() != nullptr ? Dialog->parentWidget()->window() : nullptr;
  if (owner == nullptr) {
    return;
  }
  QMargins frame;
  if (const QWindow* handle = Dialog->windowHandle(); handle != nullptr && handle->isVisible()) {
    frame = handle->frameMargins();
  } else if (const QWindow* ownerHandle = owner->windowHandle()) {
    frame = ownerHandle->frameMargins();
  }
  // grownBy adds the frame margins on every side, so the centring below is frame on frame.
  QRect outer(QPoint(0, 0), Dialog->size().grownBy(frame));
  outer.moveCenter(owner->frameGeometry().center());
  if (const QScreen* screen = owner->screen()) {
    const QRect room = screen->availableGeometry();
    // Keeps the frame inside the working area: with room 0..1919 and an 800-wide frame at left
    // 1500, min(1500, 1120) moves it to 1120; a frame wider than the room is pinned at room.left()
    // by the max.
    outer.moveLeft(std::max(room.left(), std::min(outer.left(), room.right() + 1 - outer.width())));
    outer.moveTop(std::max(room.top(), std::min(outer.top(), room.bottom() + 1 - outer.height())));
  }
  // A window's position is its frame's.
  Dialog->move(outer.topLeft());
}

QLabel* PlaceLabel(QWidget* Parent, const char* Name, const QString& Caption, QPoint Position) {
  auto* label = new QLabel(Caption, Parent);
  label->setObjectName(QLatin1String(Name));
  label->move(Position);
  label->adjustSize();
  return label;
}

}  // namespace wrenly
