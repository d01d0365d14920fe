#include "platform/qt_graphics.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <climits>
#include <ostream>

namespace wrenly {
namespace {

// A palette whose roles all differ, so each system colour shows which role it takes.
QPalette Desktop() {
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(1, 1, 1));
  palette.setColor(QPalette::Text, QColor(2, 2, 2));
  palette.setColor(QPalette::Button, QColor(3, 3, 3));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(4, 4, 4));
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(5, 5, 5));
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(6, 6, 6));
  return palette;
}

struct ColorCase {
  const char* Name;
  TColor Color;
  QColor Shown;
};
void PrintTo(const ColorCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ColorShown : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorShown, IsTheRgbOrTheDesktopsRole) {
  EXPECT_EQ(ToQColor(GetParam().Color, Desktop(), QColor(9, 9, 9)), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, ColorShown,
    ::testing::Values(ColorCase{"RedInTheLowestByte", clRed, QColor(255, 0, 0)},
                      ColorCase{"PickedRgb", RGB(10, 20, 30), QColor(10, 20, 30)},
                      ColorCase{"WindowIsTheInputsBase", clWindow, QColor(1, 1, 1)},
                      ColorCase{"WindowTextIsTheInputsText", clWindowText, QColor(2, 2, 2)},
                      ColorCase{"ButtonFace", clBtnFace, QColor(3, 3, 3)},
                      ColorCase{"GrayTextIsDisabledText", clGrayText, QColor(4, 4, 4)},
                      ColorCase{"InactiveCaption", clInactiveCaption, QColor(5, 5, 5)},
                      ColorCase{"Highlight", clHighlight, QColor(6, 6, 6)},
                      ColorCase{"SystemColourWithoutRole", SystemColor(25), QColor(9, 9, 9)},
                      ColorCase{"SystemColourBeyondTheTable", SystemColor(99), QColor(9, 9, 9)},
                      ColorCase{"None", clNone, QColor(9, 9, 9)},
                      ColorCase{"Default", clDefault, QColor(9, 9, 9)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FontShown, TakesNameHeightPitchAndStyles) {
  TFont font;
  font.SetName("DejaVu Sans Mono");
  font.SetHeight(-19);
  font.SetPitch(fpFixed);
  font.SetStyle(FontStyle(fsItalic) | FontStyle(fsStrikeOut));
  const QFont shown = ToQFont(font);
  EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(shown.pixelSize(), 19);
  EXPECT_TRUE(shown.fixedPitch());
  EXPECT_FALSE(shown.bold());
  EXPECT_TRUE(shown.italic());
  EXPECT_FALSE(shown.underline());
  EXPECT_TRUE(shown.strikeOut());

  // A size typed by hand beyond any screen is drawn at the largest the desktop draws well.
  font.SetSize(100000);
  EXPECT_EQ(ToQFont(font).pixelSize(), 1000);
  font.SetHeight(INT_MIN);
  EXPECT_EQ(ToQFont(font).pixelSize(), 1000);
}

// An empty size box applied gives a size of 0, a lone "-" too, and a size typed by hand may be
// negative: none is a size the desktop draws, and none may leave the text unreadable.
TEST(FontShown, ASizeOfZeroOrLessTakesTheDesktopsDefaultSize) {
  const QFont desktop = QGuiApplication::font();
  for (const int points : {0, -1, -12}) {
    TFont font;
    font.SetName("DejaVu Sans Mono");
    font.SetSize(points);
    const QFont shown = ToQFont(font);
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Sans Mono")) << points;
    EXPECT_EQ(shown.pointSizeF(), desktop.pointSizeF()) << points;
    EXPECT_EQ(shown.pixelSize(), desktop.pixelSize()) << points;
  }
}

TEST(FontSubstitute, IsTheInstalledFamilyTheDesktopDrawsForTheName) {
  const QStringList installed = QFontDatabase::families();
  ASSERT_FALSE(installed.isEmpty());
  EXPECT_EQ(FontSubstitute(installed.front()), installed.front());
  // The forms' face: a font list offering it selects what the windows are drawn in.
  const QString forms = FontSubstitute(QStringLiteral("MS Sans Serif"));
  EXPECT_TRUE(installed.contains(forms)) << forms.toStdString();
  EXPECT_EQ(forms, QFontInfo(ToQFont(TFont())).family());
}

}  // namespace
}  // namespace wrenly
