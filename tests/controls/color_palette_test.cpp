/*
 * Checks the palette layout's pure geometry: which item a point falls on, the overall size derived
 * from the margin and grid, and how arrow-key moves step between the grid and the bottom row. The
 * cases fix squares of 22 pixels in a grid four wide and five deep (88 by 110), a 6-pixel band for
 * the separator, then a 22-pixel bottom row where "Other..." spans 66 pixels and the custom square
 * follows it.
 */
#include "controls/color_palette.h"

#include <gtest/gtest.h>

namespace wrenly {
namespace {

using L = TPaletteLayout;

TEST(ColorPalette, FindsTheItemUnderAPointAndNothingBetweenThem) {
  const int bottom = L::kBottomRowTop;
  const struct {
    const char* Where;
    int X;
    int Y;
    // Items count row by row, four to a row: (50,30) past the margin is column 50/22 = 2, row
    // 30/22 = 1, so item 1*4 + 2 = 6.
    int Item;
  } cases[] = {
      {"the frame", 0, 0, piNone},
      {"the first square's corner", L::kMargin, L::kMargin, 0},
      {"the first square's last pixel", L::kMargin + 21, L::kMargin + 21, 0},
      {"the second square", L::kMargin + 22, L::kMargin, 1},
      {"yellow, the third of the second row", L::kMargin + 50, L::kMargin + 30, 6},
      {"the last square", L::kMargin + 87, L::kMargin + 109, 19},
      {"the separator", L::kMargin + 10, L::kSeparatorTop, piNone},
      {"\"Other...\"'s left end", L::kMargin, bottom, piOther},
      {"\"Other...\"'s right end", L::kMargin + 65, bottom + 21, piOther},
      {"the custom square", L::kMargin + 66, bottom, piCustom},
      {"below the bottom row", L::kMargin, bottom + 22, piNone},
      {"right of the squares", L::kMargin + 88, L::kMargin, piNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(L::ItemAt(c.X, c.Y), c.Item) << c.Where;
  }
  // Four 22-pixel columns plus a margin on each side.
  EXPECT_EQ(L::kWidth, 2 * L::kMargin + 88);
  EXPECT_EQ(L::kHeight, bottom + 22 + L::kMargin);
  // The bottom row starts below five 22-pixel rows and a 6-pixel band.
  EXPECT_EQ(bottom, L::kMargin + 110 + 6);
}

TEST(ColorPalette, ArrowKeysMoveAcrossTheGridAndTheBottomRowWithoutWrapping) {
  const struct {
    const char* Move;
    int From;
    int Columns;
    int Rows;
    // Columns and Rows are the step across and down; From and To are items, including piOther,
    // piCustom and piNone.
    int To;
  } cases[] = {
      {"left from the first", 0, -1, 0, 0},
      {"right at the end of a row", 3, 1, 0, 3},
      {"up from the top row", 2, 0, -1, 2},
      {"down a row", 2, 0, 1, 6},
      {"down from the first column of the last row", 16, 0, 1, piOther},
      {"down from the third column of the last row", 18, 0, 1, piOther},
      {"down from the last column of the last row", 19, 0, 1, piCustom},
      {"right from \"Other...\"", piOther, 1, 0, piCustom},
      {"left from the custom square", piCustom, -1, 0, piOther},
      {"up from \"Other...\"", piOther, 0, -1, 16},
      {"up from the custom square", piCustom, 0, -1, 19},
      {"down from the bottom row", piCustom, 0, 1, piCustom},
      {"any key with nothing marked", piNone, 0, 1, 0},
  };
  // Moves stop at the edges instead of wrapping; down from the last grid row gives "Other..." for
  // columns one to three and the custom square for column four, and with nothing marked any move
  // marks item 0.
  for (const auto& c : cases) {
    EXPECT_EQ(L::Move(c.From, c.Columns, c.Rows), c.To) << c.Move;
  }
}

}  // namespace
}  // namespace wrenly
