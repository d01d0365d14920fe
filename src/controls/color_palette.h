#pragma once

#include <array>

#include "platform/graphics.h"

// The drop-down palette of a colour button, apart from any widget: its colours, where each of
// its items stands, which item a point or an arrow key reaches.
//
// Twenty squares of 22 x 22 pixels, four to a row; 6 pixels below them, after a separating line
// in that gap, the "Other..." button three squares wide and the custom square beside it.
namespace wrenly {

inline constexpr std::array<TColor, 20> kPaletteColors = {
    clWhite,      clBlack,   clSilver,  clGray,      // greys
    clRed,        clMaroon,  clYellow,  clOlive,     //
    clLime,       clGreen,   clAqua,    clTeal,      //
    clBlue,       clNavy,    clFuchsia, clPurple,    //
    clMoneyGreen, clSkyBlue, clCream,   clMedGray};  // the four softer shades

// The items of the palette: the squares 0 to 19 in the order of kPaletteColors, then these.
enum TPaletteItem : int {
  piNone = -1,
  piOther = static_cast<int>(kPaletteColors.size()),
  piCustom,
};

struct TPaletteBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  bool Contains(int X, int Y) const {
    return X >= Left && X < Left + Width && Y >= Top && Y < Top + Height;
  }
  friend bool operator==(const TPaletteBox&, const TPaletteBox&) = default;
};

struct TPaletteLayout {
  static constexpr int kSquare = 22;
  static constexpr int kColumns = 4;
  static constexpr int kRows = static_cast<int>(kPaletteColors.size()) / kColumns;
  // Between the palette's edge (its 1-pixel frame included) and the squares.
  static constexpr int kMargin = 3;
  // Between the last row of squares and the row of "Other..."; the separator is drawn in it.
  static constexpr int kGap = 6;

  static constexpr int kBottomRowTop = kMargin + kRows * kSquare + kGap;
  static constexpr int kWidth = 2 * kMargin + kColumns * kSquare;
  static constexpr int kHeight = kBottomRowTop + kSquare + kMargin;
  // The 2-pixel separating line, in the middle of the gap.
  static constexpr int kSeparatorTop = kMargin + kRows * kSquare + kGap / 2 - 1;

  // Where Item stands; an empty box for piNone.
  static TPaletteBox ItemBox(int Item);
  // The item at (X, Y), or piNone between and around them.
  static int ItemAt(int X, int Y);
  // The item an arrow key reaches from Item, moving Columns across and Rows down; the palette
  // does not wrap. "Other..." counts as the first three columns of the bottom row. From piNone
  // every move reaches the first square.
  static int Move(int Item, int Columns, int Rows);
};

}  // namespace wrenly
