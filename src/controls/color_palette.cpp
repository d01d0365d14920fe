/*
 * Places the palette's items and finds which item a point or an arrow key reaches. Move treats the
 * palette as a grid whose bottom row is row kRows.
 */
#include "controls/color_palette.h"

#include <algorithm>

namespace wrenly {
namespace {

using L = TPaletteLayout;

// "Other..." is as wide as three squares.
constexpr int kOtherColumns = 3;

}  // namespace

TPaletteBox TPaletteLayout::ItemBox(int Item) {
  if (Item >= 0 && Item < piOther) {
    // For example, item 6 is column 2, row 1, so its box starts at (3 + 44, 3 + 22) = (47, 25).
    return {kMargin + Item % kColumns * kSquare, kMargin + Item / kColumns * kSquare, kSquare,
            kSquare};
  }
  if (Item == piOther) {
    return {kMargin, kBottomRowTop, kOtherColumns * kSquare, kSquare};
  }
  if (Item == piCustom) {
    return {kMargin + kOtherColumns * kSquare, kBottomRowTop, kSquare, kSquare};
  }
  return {};
}

int TPaletteLayout::ItemAt(int X, int Y) {
  for (int item = 0; item <= piCustom; ++item) {
    if (ItemBox(item).Contains(X, Y)) {
      return item;
    }
  }
  return piNone;
}

int TPaletteLayout::Move(int Item, int Columns, int Rows) {
  if (Item < 0 || Item > piCustom) {
    // From piNone, or any value out of range, every move lands on square 0.
    return 0;
  }
  // The bottom row is row kRows; "Other..." moves from its first column.
  int row = Item < piOther ? Item / L::kColumns : L::kRows;
  int column = Item < piOther ? Item % L::kColumns : (Item == piOther ? 0 : kOtherColumns);
  // Moving right from "Other..." starts from its last column, so one step reaches column 3, the
  // custom square.
  if (Item == piOther && Columns > 0) {
    column = kOtherColumns - 1;
  }
  row = std::clamp(row + Rows, 0, L::kRows);
  column = std::clamp(column + Columns, 0, L::kColumns - 1);
  if (row < L::kRows) {
    return row * L::kColumns + column;
  }
  return column < kOtherColumns ? piOther : piCustom;
}

}  // namespace wrenly
