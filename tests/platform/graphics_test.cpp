/*
 * Checks the colour and charset identifier tables and the font record. Each colour name and value
 * must appear once and map both ways, and a font's size in points and height in pixels must
 * convert through its pixels per inch, rounded to the nearest.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace wrenly {
namespace {

TEST(ColorType, NamesEachOfItsFiftyTwoValuesOnce) {
  std::set<TColor> values;
  std::set<std::string> names;
  for (const TIdentMapEntry& entry : kColorType.Idents) {
    values.insert(entry.Value);
    names.insert(std::string(entry.Name));
    EXPECT_EQ(kColorType.ValueOf(entry.Name), entry.Value) << entry.Name;
  }
  // Fifty-two distinct values and fifty-two distinct names mean no two entries share either.
  EXPECT_EQ(values.size(), 52u);
  EXPECT_EQ(names.size(), 52u);
  EXPECT_EQ(static_cast<std::uint32_t>(clWindow), 0xFF000005u);
  EXPECT_EQ(static_cast<std::uint32_t>(clWindowText), 0xFF000008u);
  // Name lookup ignores letter case, and a value with no entry, whether a system index or an RGB,
  // gives no identifier.
  EXPECT_EQ(kColorType.ValueOf("CLSKYBLUE"), RGB(166, 202, 240));
  EXPECT_EQ(kColorType.IdentOf(SystemColor(25)), std::nullopt);
  EXPECT_EQ(kColorType.IdentOf(RGB(1, 2, 3)), std::nullopt);
  EXPECT_EQ(kCharsetType.IdentOf(255), "OEM_CHARSET");
  // Narrowing keeps only the bits the type holds, so 0x1FF becomes 0xFF for a charset.
  EXPECT_EQ(kCharsetType.Narrowed(0x1FF), 0xFF);
  EXPECT_EQ(kColorType.Narrowed(0xFF000005LL), clWindow);
}

struct SizeCase {
  const char* Name;
  int PixelsPerInch;
  int Height;
  int Size;          // what Height gives
  int SizeSet;       // a size to set
  int HeightOfSize;  // the height it gives
};

class FontSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FontSize, AndHeightAreTwoViewsRoundedToTheNearest) {
  TFont font;
  font.SetPixelsPerInch(GetParam().PixelsPerInch);
  font.SetHeight(GetParam().Height);
  EXPECT_EQ(font.Size(), GetParam().Size);
  font.SetSize(GetParam().SizeSet);
  EXPECT_EQ(font.Height(), GetParam().HeightOfSize);
}

// At 96 pixels per inch, height -16 is 16*72/96 = 12 points, and 8 points is 8*96/72 = 10.67,
// giving -11. Height -30 is 22.5 and rounds to 23. A positive height gives a negative size.
// 2147483647 points would need a height beyond int, so it is held at -2147483647.
INSTANTIATE_TEST_SUITE_P(Fonts, FontSize,
                         ::testing::Values(SizeCase{"EditorDesignFont", 96, -16, 12, 8, -11},
                                           SizeCase{"HalfRoundsAwayFromZero", 96, -30, 23, 14, -19},
                                           SizeCase{"LargeFonts", 120, -16, 10, 9, -15},
                                           SizeCase{"CellHeight", 96, 20, -15, 0, 0},
                                           SizeCase{"BeyondTheIntegers", 96, -2147483647,
                                                    1610612735, 2147483647, -2147483647}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FontName, AnEmptyOneLeavesItAndALongOneIsCut) {
  TFont font;
  font.SetName("");
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  // The name keeps at most 31 characters.
  font.SetName(std::string(40, 'n'));
  EXPECT_EQ(font.Name(), std::string(31, 'n'));
}

}  // namespace
}  // namespace wrenly
