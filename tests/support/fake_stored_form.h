#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/unicode_text.h"
#include "settings/form_storage.h"

namespace wrenly::testing {

// A window as the form storage sees it, without a screen: a fixed-size main window of 300 × 354
// with its frame, centred on a 1024 × 768 screen at 96 pixels per inch, holding one control,
// MessageMemo, with the editor's design colour and font. Its fields are the window's state;
// SetPlacement and the state changes act on them as a window system would.
class FakeStoredForm : public TStoredForm {
 public:
  FakeStoredForm() { memoFont.SetHeight(-16); }

  TWindowPlacement Placement() const override {
    TWindowPlacement placement = record;
    placement.ShowCmd = appMinimized || state == TWindowState::Minimized ? 2
                        : state == TWindowState::Maximized               ? 3
                                                                         : 1;
    return placement;
  }
  void SetPlacement(const TWindowPlacement& Placement) override {
    record = Placement;
    ++placementsApplied;
    if (Placement.ShowCmd != 0) {
      state = WindowStateOfShowCmd(Placement.ShowCmd);
    }
  }
  bool Visible() const override { return visible; }
  bool Resizable() const override { return resizable; }
  TPoint BorderThickness() const override { return {3, 3}; }
  bool IsMainWindow() const override { return true; }
  bool ApplicationMinimized() const override { return appMinimized; }
  void MinimizeApplication() override { appMinimized = true; }
  void SetWindowState(TWindowState State) override { state = State; }
  void Repaint() override { ++repaints; }
  TPoint ScreenSize() const override { return screen; }
  int PixelsPerInch() const override { return 96; }

  std::optional<std::string> ComponentName(std::string_view Name) const override {
    if (SameText(Name, "MessageMemo")) {
      return "MessageMemo";
    }
    return std::nullopt;
  }
  std::optional<TStoredProperty> FindProperty(std::string_view Component,
                                              std::string_view Property) override {
    if (Component != "MessageMemo") {
      return std::nullopt;
    }
    if (SameText(Property, "Color")) {
      return TStoredProperty{
          "Color", [this] { return TPropertyValue(memoColor); },
          [this](const TPropertyValue& Value) { memoColor = std::get<TColor>(Value); }};
    }
    if (SameText(Property, "Font")) {
      return TStoredProperty{
          "Font", [this] { return TPropertyValue(memoFont); },
          [this](const TPropertyValue& Value) { memoFont = std::get<TFont>(Value); }};
    }
    return std::nullopt;
  }

  TWindowPlacement record{0, 0, {-1, -1}, {-1, -1}, {362, 207, 662, 561}};
  TWindowState state = TWindowState::Normal;
  bool visible = false;
  bool resizable = false;
  bool appMinimized = false;
  TPoint screen{1024, 768};
  int placementsApplied = 0;
  int repaints = 0;
  TColor memoColor = clWindow;
  TFont memoFont;
};

}  // namespace wrenly::testing
