#include "settings/stored_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "controls/memo.h"
#include "platform/application.h"
#include "platform/qt_graphics.h"
#include "platform/qt_text.h"
#include "platform/unicode_text.h"

namespace wrenly {
namespace {

TRect ToRect(const QRect& Rect) {
  return {Rect.left(), Rect.top(), Rect.left() + Rect.width(), Rect.top() + Rect.height()};
}

// Whether any part of Rect is on one of the screens.
bool OnAScreen(const TRect& Rect) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    if (Rect.Left < area.left() + area.width() && area.left() < Rect.Right &&
        Rect.Top < area.top() + area.height() && area.top() < Rect.Bottom) {
      return true;
    }
  }
  return false;
}

}  // namespace

TStoredWindow::TStoredWindow(QWidget& Window, bool IsMainWindow)
    : window_(Window), isMainWindow_(IsMainWindow) {}

void TStoredWindow::TakeOver(TFormStorage& Storage) {
  storage_ = &Storage;
  storage_->Loaded();
  window_.installEventFilter(this);
}

bool TStoredWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == &window_ && storage_ != nullptr) {
    // A window restored from the task bar gets a spontaneous show; only showing it counts.
    if (Event->type() == QEvent::Show && !Event->spontaneous() && storage_->RestoresOnShow()) {
      RunGuarded([this] { storage_->RestoreWindowSettings(); });
    } else if (Event->type() == QEvent::Close && storage_->SavesOnCloseQuery()) {
      RunGuarded([this] { storage_->SaveWindowSettings(); });
    }
  }
  return false;
}

void TStoredWindow::Destroying() {
  if (storage_ != nullptr && storage_->SavesOnDestroy()) {
    RunGuarded([this] { storage_->SaveWindowSettings(); });
  }
}

TWindowPlacement TStoredWindow::Placement() const {
  TWindowPlacement placement;
  placement.Flags = flags_;
  placement.ShowCmd = window_.isMinimized() ? 2 : window_.isMaximized() ? 3 : 1;
  placement.MinPosition = minPosition_;
  placement.MaxPosition = maxPosition_;
  if (window_.isMinimized() || window_.isMaximized()) {
    // The normal geometry leaves out the frame, which is the same in every state.
    const QRect frame = window_.frameGeometry();
    const QRect client = window_.geometry();
    placement.NormalPosition = ToRect(window_.normalGeometry().adjusted(
        frame.left() - client.left(), frame.top() - client.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom()));
  } else {
    placement.NormalPosition = ToRect(window_.frameGeometry());
  }
  return placement;
}

void TStoredWindow::SetPlacement(const TWindowPlacement& Placement) {
  flags_ = Placement.Flags;
  minPosition_ = Placement.MinPosition;
  maxPosition_ = Placement.MaxPosition;
  const TRect& rect = Placement.NormalPosition;
  // A record applied as it was taken leaves the window where it is: before a window manager has
  // framed the window, moving it to its own position would take that for the frame's.
  const bool moved = !(rect == this->Placement().NormalPosition);
  // A place on a screen that is gone (or typed by hand off every screen) would leave the window
  // where no one can see it or reach it: it stays where it is.
  if (moved && OnAScreen(rect) && !window_.isMinimized() && !window_.isMaximized()) {
    if (Resizable()) {
      const QSize frame = window_.frameGeometry().size() - window_.geometry().size();
      window_.resize(QSize(rect.Width(), rect.Height()) - frame);
    }
    // A top-level window's position is its frame's, as the record's is.
    window_.move(rect.Left, rect.Top);
  }
  if (Placement.ShowCmd != 0 && Visible()) {
    SetWindowState(WindowStateOfShowCmd(Placement.ShowCmd));
  }
}

bool TStoredWindow::Visible() const {
  // During the first showing the widget counts as visible, but its window is not yet mapped.
  const QWindow* handle = window_.windowHandle();
  return handle != nullptr && handle->isVisible();
}

bool TStoredWindow::Resizable() const {
  return window_.minimumSize() != window_.maximumSize();
}

TPoint TStoredWindow::BorderThickness() const {
  const QRect frame = window_.frameGeometry();
  const QRect client = window_.geometry();
  return {client.left() - frame.left(), frame.bottom() - client.bottom()};
}

bool TStoredWindow::ApplicationMinimized() const {
  return window_.isMinimized();
}

void TStoredWindow::MinimizeApplication() {
  window_.setWindowState(window_.windowState() | Qt::WindowMinimized);
}

void TStoredWindow::SetWindowState(TWindowState State) {
  Qt::WindowStates states = window_.windowState() & Qt::WindowActive;
  if (State == TWindowState::Minimized) {
    states |= Qt::WindowMinimized;
  } else if (State == TWindowState::Maximized) {
    states |= Qt::WindowMaximized;
  }
  if (states != window_.windowState()) {
    window_.setWindowState(states);
  }
}

void TStoredWindow::Repaint() {
  window_.update();
}

TPoint TStoredWindow::ScreenSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->geometry().size() : QSize();
  return {size.width(), size.height()};
}

int TStoredWindow::PixelsPerInch() const {
  return ScreenPixelsPerInch();
}

std::optional<std::string> TStoredWindow::ComponentName(std::string_view Name) const {
  for (const QWidget* control : window_.findChildren<QWidget*>()) {
    const std::string name = FromQString(control->objectName());
    if (!name.empty() && SameText(name, Name)) {
      return name;
    }
  }
  return std::nullopt;
}

std::optional<TStoredProperty> TStoredWindow::FindProperty(std::string_view Component,
                                                           std::string_view Property) {
  auto* memo = window_.findChild<TMemo*>(ToQString(Component));
  if (memo == nullptr) {
    return std::nullopt;
  }
  if (SameText(Property, "Color")) {
    return TStoredProperty{
        "Color", [memo] { return TPropertyValue(memo->Color()); },
        [memo](const TPropertyValue& Value) { memo->SetColor(std::get<TColor>(Value)); }};
  }
  if (SameText(Property, "Font")) {
    return TStoredProperty{
        "Font", [memo] { return TPropertyValue(memo->Font()); },
        [memo](const TPropertyValue& Value) { memo->SetFont(std::get<TFont>(Value)); }};
  }
  return std::nullopt;
}

}  // namespace wrenly
