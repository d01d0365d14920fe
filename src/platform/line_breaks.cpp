#include "platform/line_breaks.h"

namespace wrenly {
namespace {

// Calls OnBreak for each line break of Text and OnChar for every other byte.
template <typename Break, typename Char>
void ForEachPiece(std::string_view Text, Break OnBreak, Char OnChar) {
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') {
      if (i + 1 < Text.size() && Text[i + 1] == '\n') {
        ++i;
      }
      OnBreak();
    } else if (Text[i] == '\n') {
      OnBreak();
    } else {
      OnChar(Text[i]);
    }
  }
}

}  // namespace

std::string WithCrLfBreaks(std::string_view Text) {
  std::string text;
  text.reserve(Text.size());
  ForEachPiece(
      Text, [&] { text.append("\r\n"); }, [&](char C) { text.push_back(C); });
  return text;
}

std::size_t MessageLength(std::string_view Text) {
  std::size_t length = 0;
  ForEachPiece(
      Text, [&] { length += kLineBreakLength; },
      // A character is counted at its first byte: continuation bytes are not characters.
      [&](char C) { length += (static_cast<unsigned char>(C) & 0xC0) != 0x80 ? 1 : 0; });
  return length;
}

}  // namespace wrenly
