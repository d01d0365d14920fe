#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The rules of the whole-number box and its up-down arrows, apart from any widget: which typed
// and pasted characters the box takes, the number its text stands for, and where an arrow
// moves that number.
namespace wrenly {

// A single-line box as an edit sees it: its text and its selection, the caret standing at the
// selection's start when nothing is selected.
struct TEditBoxState {
  std::string Text;
  std::size_t SelStart = 0;
  std::size_t SelLength = 0;
};

// Whether the box takes the printable character Typed: a digit always; "+" or "-" only as the
// first character (the selection starting at 0) while the text holds no sign, or while text is
// selected, so the sign typed may take the place of one. Every other printable character is
// refused; editing keys are not characters and are not asked about.
bool WholeNumberAcceptsChar(const TEditBoxState& Box, char Typed);

// What of Pasted the box takes in place of its selection: the characters it would take were
// they typed one after the other, the first in place of the selection. Everything else is left
// out, line breaks and other control characters included.
std::string WholeNumberPastedPart(const TEditBoxState& Box, std::string_view Pasted);

// The number the box's text stands for: an optional sign and decimal digits within the 32-bit
// integers; any other text (empty, a lone sign, out of range) stands for 0.
int WholeNumberValue(std::string_view Text);

// Where an up-down arrow moves Current by Delta within Min to Max. A number outside the range
// is first brought into it. Beyond an end the number stops there, or, with Wrap, jumps to the
// other end.
int UpDownPosition(int Current, int Delta, int Min, int Max, bool Wrap);

}  // namespace wrenly
