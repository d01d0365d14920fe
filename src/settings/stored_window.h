#pragma once

#include <QObject>

#include "settings/form_storage.h"

class QWidget;

namespace wrenly {

// A top-level Qt window as the form storage sees it, and the storage's hold on the window's
// events: the restore runs at a showing, before the window's own show handler; the save runs
// when the window is closed (its own close handler may not refuse) and, through Destroying(),
// when it goes without having been saved. Errors of either go to the error box; the window's
// event goes on.
//
// The placement record maps onto the window system as follows. The normal rectangle is the
// window's frame on the virtual desktop, as Qt places a top-level window; the show command is
// the window's state; the flags and the minimised and maximised positions, which this desktop
// does not keep, are kept here, so a record read back is the one applied. A normal rectangle
// that is on no screen at all is not applied. The border thickness is the frame's width on the
// left and at the bottom, known once the window manager has framed the window, and 0 before.
class TStoredWindow : public QObject, public TStoredForm {
 public:
  // IsMainWindow: whether Window is the program's main window, whose minimising minimises the
  // program.
  TStoredWindow(QWidget& Window, bool IsMainWindow);

  // Once Window has its controls: hands Storage the window's events, and resolves its stored
  // properties.
  void TakeOver(TFormStorage& Storage);
  // The window's destroy event: call from its destructor, while its controls still exist.
  void Destroying();

  TWindowPlacement Placement() const override;
  void SetPlacement(const TWindowPlacement& Placement) override;
  bool Visible() const override;
  bool Resizable() const override;
  TPoint BorderThickness() const override;
  bool IsMainWindow() const override { return isMainWindow_; }
  bool ApplicationMinimized() const override;
  void MinimizeApplication() override;
  void SetWindowState(TWindowState State) override;
  void Repaint() override;
  TPoint ScreenSize() const override;
  int PixelsPerInch() const override;
  // The window's controls are its components, by object name; stored properties are the
  // Color and Font of the multi-line boxes (TMemo).
  std::optional<std::string> ComponentName(std::string_view Name) const override;
  std::optional<TStoredProperty> FindProperty(std::string_view Component,
                                              std::string_view Property) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QWidget& window_;
  bool isMainWindow_;
  TFormStorage* storage_ = nullptr;
  int flags_ = 0;
  TPoint minPosition_{-1, -1};
  TPoint maxPosition_{-1, -1};
};

}  // namespace wrenly
