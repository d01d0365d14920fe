/*
 * Drives a colour button and its drop-down palette through real window-system clicks and key
 * presses: where the palette opens, which colour a pointer or arrow-key choice gives, how the
 * swatch is painted, which ways of closing leave the colour alone, and how "Other..." hands the
 * colour and custom row to a recorded colour dialog and keeps its answer. Each test waits for the
 * window to be exposed before opening the palette. Every button starts black, which is why the
 * first dialog request is checked against black.
 */
#include "controls/color_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>

#include "controls/color_palette.h"

namespace wrenly {
namespace {

// Centre of an item's box in palette coordinates, taken from TPaletteLayout::ItemBox, so a click
// lands well inside a square and not on its edge; halving with integers rounds down.
QPoint Centre(int Item) {
  const TPaletteBox box = TPaletteLayout::ItemBox(Item);
  return {box.Left + box.Width / 2, box.Top + box.Height / 2};
}

// A fresh fixture per test: a 200x100 window holding a 113x25 button at (72,40), sizes the swatch
// check below uses directly.
class ColorButton : public ::testing::Test {
 protected:
  ColorButton() {
    window.resize(200, 100);
    button.setGeometry(72, 40, 113, 25);
    button.SetColor(clBlack);
    window.show();
  }

  // A click on the button as the user gives it: through the window system, so that an open
  // palette sees it first.
  void ClickButton() {
    // The centre is mapped into window coordinates because the click goes to the window handle,
    // not to the button.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      button.mapTo(&window, button.rect().center()));
  }

  // Opens the palette the user's way and checks it is dropped down before the caller drives it.
  void Open() {
    ClickButton();
    ASSERT_TRUE(button.DroppedDown());
  }

  // Declared before the button so it exists when the button takes it as parent; members die in
  // reverse order, so the button goes before its parent.
  QWidget window;
  TColorButton button{&window};
};

TEST_F(ColorButton, OpensItsPaletteBelowItsLowerLeftCorner) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Open();
  // The palette's global top-left must equal the button's bottom-left corner, (0, height) in
  // button coordinates, mapped to global.
  EXPECT_EQ(button.Palette()->geometry().topLeft(), button.mapToGlobal(QPoint(0, button.height())));
  EXPECT_EQ(button.Palette()->size(), QSize(TPaletteLayout::kWidth, TPaletteLayout::kHeight));
}

TEST_F(ColorButton, ASquareChosenWithThePointerOrTheKeysIsTheButtonsColour) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Open();
  // Item 6, the third square of the second row, is yellow.
  QTest::mouseClick(button.Palette(), Qt::LeftButton, {}, Centre(6));
  EXPECT_EQ(button.Color(), clYellow);
  EXPECT_FALSE(button.DroppedDown());

  // The marked square starts at the button's colour, yellow: down and left is green.
  Open();
  // With four squares to a row, down from item 6 marks item 10 and left then marks item 9, which
  // is green; Return chooses it.
  QTest::keyClick(button.Palette(), Qt::Key_Down);
  QTest::keyClick(button.Palette(), Qt::Key_Left);
  QTest::keyClick(button.Palette(), Qt::Key_Return);
  EXPECT_EQ(button.Color(), clGreen);
  EXPECT_FALSE(button.DroppedDown());

  // The custom square is white until "Other..." gives it a colour.
  Open();
  // A pointer choice closes the palette, so each check here opens it again first.
  QTest::mouseClick(button.Palette(), Qt::LeftButton, {}, Centre(piCustom));
  EXPECT_EQ(button.Color(), clWhite);
}

TEST_F(ColorButton, TheSwatchShowsTheColourAndASystemColourAsTheDesktopHasIt) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The swatch is inset on every side and leaves the arrow's width on the right: width 113 - arrow
  // - 2 insets, height 25 - 2 insets.
  EXPECT_EQ(button.SwatchRect(),
            QRect(TColorButton::kSwatchInset, TColorButton::kSwatchInset,
                  113 - TColorButton::kArrowWidth - 2 * TColorButton::kSwatchInset,
                  25 - 2 * TColorButton::kSwatchInset));
  // A plain colour, a system colour that must be painted as the application palette's Base colour,
  // and an arbitrary RGB value.
  for (const auto& [color, shown] :
       {std::pair{clFuchsia, QColor(255, 0, 255)},
        std::pair{clWindow, QApplication::palette().color(QPalette::Base)},
        std::pair{RGB(1, 2, 3), QColor(1, 2, 3)}}) {
    button.SetColor(color);
    // The widget is rendered to an image and only the swatch's centre pixel is compared, away from
    // any border.
    const QImage drawn = button.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(button.SwatchRect().center()), shown) << color;
  }
}

TEST_F(ColorButton, APaletteClosedWithoutAChoiceChangesNothing) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Each way of closing is paired with its name, which labels a failing check.
  const struct {
    const char* Way;
    std::function<void()> Close;
  } ways[] = {
      {"a second click on the button", [&] { ClickButton(); }},
      {"Escape", [&] { QTest::keyClick(button.Palette(), Qt::Key_Escape); }},
      {"a click outside",
       [&] { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); }},
      {"a click between the squares",
       [&] { QTest::mouseClick(button.Palette(), Qt::LeftButton, {}, QPoint(1, 1)); }},
  };
  for (const auto& way : ways) {
    button.SetColor(clNavy);
    Open();
    way.Close();
    EXPECT_EQ(button.Color(), clNavy) << way.Way;
    // This case leaves the palette open, so Escape closes it to let the final check and the next
    // pass start closed.
    if (std::string(way.Way) == "a click between the squares") {
      // A click that chooses nothing leaves the palette open.
      EXPECT_TRUE(button.DroppedDown()) << way.Way;
      QTest::keyClick(button.Palette(), Qt::Key_Escape);
    }
    // Polls the event loop until the palette reports closed, so a close that completes after the
    // event returns still passes.
    QTRY_VERIFY2(!button.DroppedDown(), way.Way);
  }
}

TEST_F(ColorButton, OtherAsksTheColourDialogAndKeepsItsCustomRow) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // These options must reach the dialog unchanged, as the first request shows below.
  button.SetOptions(cdFullOpen | cdAnyColor);
  // The recorder answers dialog requests in the order answers were queued: first a colour with a
  // custom row, then a cancel given as two empty optionals.
  ColorDialogRecorder dialogs;
  TCustomColors row = BlankCustomColors();
  row[2] = RGB(7, 8, 9);
  dialogs.SetNextAnswer({RGB(1, 2, 3), row});
  dialogs.SetNextAnswer({std::nullopt, std::nullopt});

  Open();
  auto* other = button.Palette()->findChild<QPushButton*>(QStringLiteral("OtherBtn"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->text(), QStringLiteral("&Other..."));
  // click() fires the button directly, without going through the window system.
  other->click();
  EXPECT_FALSE(button.DroppedDown());
  EXPECT_EQ(button.Color(), RGB(1, 2, 3));
  EXPECT_EQ(button.CustomColor(), RGB(1, 2, 3));
  EXPECT_EQ(button.CustomColors(), row);

  // Cancel changes nothing; the dialog was given the colour and the row the button had.
  Open();
  // The pointer found at the first opening is used again, so this relies on the same palette
  // widget being shown each time.
  other->click();
  EXPECT_FALSE(button.DroppedDown());
  EXPECT_EQ(button.Color(), RGB(1, 2, 3));
  EXPECT_EQ(button.CustomColors(), row);
  ASSERT_EQ(dialogs.Requests().size(), 2u);
  EXPECT_EQ(dialogs.Requests()[0].Color, clBlack);
  EXPECT_EQ(dialogs.Requests()[0].CustomColors, BlankCustomColors());
  EXPECT_EQ(dialogs.Requests()[0].Options, cdFullOpen | cdAnyColor);
  EXPECT_EQ(dialogs.Requests()[1].Color, RGB(1, 2, 3));
  EXPECT_EQ(dialogs.Requests()[1].CustomColors, row);

  // The custom square keeps the colour the dialog gave.
  button.SetColor(clBlack);
  Open();
  QTest::mouseClick(button.Palette(), Qt::LeftButton, {}, Centre(piCustom));
  EXPECT_EQ(button.Color(), RGB(1, 2, 3));
}

}  // namespace
}  // namespace wrenly
