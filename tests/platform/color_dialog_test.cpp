/*
 * Drives ChooseColor, which wraps QColorDialog, without a user. WhenShown queues a zero-delay
 * timer before ChooseColor is called; the timer fires inside the dialog's modal loop, finds the
 * dialog as the active modal widget, runs a check on it and closes it with OK or Cancel. The tests
 * check that the dialog starts from the caller's TColor and custom colour row, and that OK writes
 * both back while Cancel writes back neither. They also check that a system colour starts at the
 * palette's colour, and how the option flags decide whether the custom part is open or can be
 * opened.
 */
#include "platform/color_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <ostream>

namespace wrenly {
namespace {

// Runs Check on the colour dialog once it shows, then closes it with OK (Accept) or Cancel.
void WhenShown(const std::function<void(QColorDialog&)>& Check, bool Accept) {
  // Check and Accept are captured by value because WhenShown returns long before the timer fires
  // in ChooseColor's modal loop.
  QTimer::singleShot(0, [Check, Accept] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    // If ChooseColor showed no dialog, a failure is recorded and nothing is dereferenced.
    if (dialog == nullptr) {
      ADD_FAILURE() << "no colour dialog is shown";
      return;
    }
    Check(*dialog);
    // Closing the dialog is what lets ChooseColor return; without it the test would sit in the
    // modal loop.
    Accept ? dialog->accept() : dialog->reject();
  });
}

// Whether the part of Dialog with which a colour of one's own is made is shown.
bool CustomPartShown(const QColorDialog& Dialog) {
  for (const QWidget* child : Dialog.findChildren<QWidget*>()) {
    // The picker is matched by class name because it is not a public Qt type that could be cast
    // to.
    if (QLatin1String(child->metaObject()->className()).endsWith(QLatin1String("QColorPicker"))) {
      return child->isVisible();
    }
  }
  ADD_FAILURE() << "the dialog has no colour field";
  return false;
}

TEST(ColorDialog, StartsAtTheColourAndTheCustomRowAndGivesBackWhatOkLeaves) {
  TCustomColors custom = BlankCustomColors();
  custom[0] = clRed;
  // Slot 3 is expected to come back as QColor(1, 2, 3), which shows that RGB takes red, green and
  // blue in that order.
  custom[3] = RGB(1, 2, 3);
  TColor color = clYellow;
  WhenShown(
      [](QColorDialog& Dialog) {
        EXPECT_EQ(Dialog.currentColor(), QColor(255, 255, 0));
        EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
        EXPECT_EQ(QColorDialog::customColor(3), QColor(1, 2, 3));
        // A slot left blank by the caller shows as white.
        EXPECT_EQ(QColorDialog::customColor(1), QColor(255, 255, 255));
        Dialog.setCurrentColor(QColor(10, 20, 30));
        // A custom colour set in the dialog lands in the caller's row on OK, as expected[5] shows.
        QColorDialog::setCustomColor(5, QColor(4, 5, 6));
      },
      true);
  ASSERT_TRUE(ChooseColor(nullptr, color, custom, cdFullOpen));
  EXPECT_EQ(color, RGB(10, 20, 30));
  TCustomColors expected = BlankCustomColors();
  expected[0] = clRed;
  expected[3] = RGB(1, 2, 3);
  expected[5] = RGB(4, 5, 6);
  EXPECT_EQ(custom, expected);

  // Cancel changes nothing, the custom row included.
  WhenShown(
      [](QColorDialog& Dialog) {
        Dialog.setCurrentColor(QColor(90, 90, 90));
        QColorDialog::setCustomColor(6, QColor(7, 8, 9));
      },
      false);
  EXPECT_FALSE(ChooseColor(nullptr, color, custom, cdFullOpen));
  EXPECT_EQ(color, RGB(10, 20, 30));
  EXPECT_EQ(custom, expected);
}

TEST(ColorDialog, AStartingSystemColourIsTheDesktopsColourOfNow) {
  TCustomColors custom = BlankCustomColors();
  TColor color = clWindow;
  WhenShown(
      [](QColorDialog& Dialog) {
        // clWindow is matched against the palette's Base colour as it is now, not against a fixed
        // value.
        EXPECT_EQ(Dialog.currentColor(), QApplication::palette().color(QPalette::Base));
      },
      false);
  // The result is not checked; only the starting colour matters here.
  ChooseColor(nullptr, color, custom, 0);
}

struct OptionsCase {
  const char* Name;
  TColorDialogOptions Options;
  bool Shown;
  // Whether "Define Custom Colors >>" is there to press.
  bool CanDefine;
};
void PrintTo(const OptionsCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ColorDialogOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ColorDialogOptions, DecideWhetherTheCustomPartIsShown) {
  TCustomColors custom = BlankCustomColors();
  TColor color = clBlack;
  const OptionsCase expected = GetParam();
  WhenShown(
      [expected](QColorDialog& Dialog) {
        EXPECT_EQ(CustomPartShown(Dialog), expected.Shown);
        auto* define = Dialog.findChild<QPushButton*>(QStringLiteral("DefineCustomColorsBtn"));
        // A missing button counts the same as a disabled one.
        EXPECT_EQ(define != nullptr && define->isEnabled(), expected.CanDefine);
        if (expected.CanDefine) {
          // Pressing the button opens the custom part and disables the button, so it works only
          // once.
          define->click();
          EXPECT_TRUE(CustomPartShown(Dialog));
          EXPECT_FALSE(define->isEnabled());
        }
      },
      false);
  ChooseColor(nullptr, color, custom, GetParam().Options);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ColorDialogOptions,
    ::testing::Values(OptionsCase{"FullOpen", cdFullOpen | cdAnyColor, true, false},
                      OptionsCase{"None", 0, false, true},
                      OptionsCase{"PreventFullOpen", cdPreventFullOpen, false, false},
                      OptionsCase{"PreventOutweighsFullOpen", cdFullOpen | cdPreventFullOpen, false,
                                  false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace wrenly
