/*
 * Gives the whole-number box its rules as pure functions over a snapshot of text and selection.
 * WholeNumberPastedPart replays a paste through WholeNumberAcceptsChar one character at a time on
 * a copy of the box. A sign is therefore kept only where typing would have kept it.
 */
#include "controls/whole_number_rules.h"

#include <algorithm>
#include <charconv>

namespace wrenly {
namespace {

bool IsSign(char C) {
  return C == '+' || C == '-';
}

bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}

}  // namespace

bool WholeNumberAcceptsChar(const TEditBoxState& Box, char Typed) {
  if (IsDigit(Typed)) {
    return true;
  }
  if (!IsSign(Typed) || Box.SelStart != 0) {
    return false;
  }
  // Example: with text "-5" and the caret at 0, "+" is refused; selecting the "-" (start 0, length
  // 1) lets "+" replace it.
  return Box.SelLength > 0 || std::none_of(Box.Text.begin(), Box.Text.end(), IsSign);
}

std::string WholeNumberPastedPart(const TEditBoxState& Box, std::string_view Pasted) {
  TEditBoxState typing = Box;
  std::string kept;
  for (const char c : Pasted) {
    if (!WholeNumberAcceptsChar(typing, c)) {
      continue;
    }
    // Clamped so that a start past the end appends instead of throwing.
    const std::size_t start = std::min(typing.SelStart, typing.Text.size());
    typing.Text.replace(start, typing.SelLength, 1, c);
    typing.SelStart = start + 1;
    typing.SelLength = 0;
    kept += c;
  }
  return kept;
}

int WholeNumberValue(std::string_view Text) {
  if (!Text.empty() && Text.front() == '+') {
    Text.remove_prefix(1);
    // A second sign after the first is not a number.
    if (!Text.empty() && IsSign(Text.front())) {
      return 0;
    }
  }
  int value = 0;
  // from_chars takes a leading "-" but not "+", which is why "+" is stripped above. Out-of-range
  // text sets an error and gives 0.
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (error != std::errc() || end != Text.data() + Text.size()) {
    return 0;
  }
  return value;
}

int UpDownPosition(int Current, int Delta, int Min, int Max, bool Wrap) {
  if (Max < Min) {
    std::swap(Min, Max);
  }
  // Widened so that from + Delta cannot overflow. Example: Current INT_MAX with Delta 1 gives
  // 2^31, which is above Max, not a wrapped negative.
  const long long from = std::clamp(Current, Min, Max);
  const long long to = from + Delta;
  if (to > Max) {
    return Wrap ? Min : Max;
  }
  if (to < Min) {
    return Wrap ? Max : Min;
  }
  return static_cast<int>(to);
}

}  // namespace wrenly
