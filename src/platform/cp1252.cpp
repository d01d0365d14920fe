/*
 * Converts single characters between Windows-1252 bytes and Unicode code points, and whole strings
 * between that code page and UTF-8. Only bytes 0x80 to 0x9F need the kHighControls table; all
 * other bytes share their value with their code point. Utf8ToCp1252 walks its input one character
 * at a time: DecodeUtf8 reads a character, UnicodeToCp1252 maps it, and the first failure raises
 * ECodePageError with the character's position.
 */
#include "platform/cp1252.h"

#include <array>
#include <cstdio>
#include "platform/unicode_text.h"

namespace wrenly {
namespace {

// 0x80 to 0x9F, the only range where the code page differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// The character UTF-8 encodes at the start of Text and how many bytes it takes, or nothing
// when those bytes are no well-formed UTF-8.
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view Text) {
  // Precondition: Text is not empty; the loop in Utf8ToCp1252 calls this only while input remains.
  const auto lead = static_cast<unsigned char>(Text[0]);
  if (lead < 0x80) {
    return std::pair{char32_t{lead}, std::size_t{1}};
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  // The lead byte's high bits give the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx four.
  // A continuation byte (10xxxxxx) or a byte from 0xF8 up cannot start a character and fails here.
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the loop reads the continuation bytes, so a character cut off at the end fails
  // instead of reading past Text.
  if (Text.size() < length) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(Text[i]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    // Example: 0xC3 0xA9 starts with value 0x03, then (0x03 << 6) | 0x29 gives 0xE9.
    value = (value << 6) | (next & 0x3F);
  }
  // least rejects overlong forms: 0xC1 0x81 decodes to 0x41, below 0x80, so it fails although its
  // bytes are well shaped.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return std::pair{value, length};
}

std::string CodePoint(char32_t Character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(Character));
  return text;
}

std::string ByteValue(unsigned char Byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", Byte);
  return text;
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char Byte) {
  return Byte >= 0x80 && Byte < 0xA0 ? kHighControls[Byte - 0x80] : char32_t{Byte};
}

std::optional<unsigned char> UnicodeToCp1252(char32_t Character) {
  // ASCII and 0xA0 to 0xFF map to themselves. Anything else is found by a linear search of the 32
  // table entries, which gives the byte as 0x80 plus its index.
  if (Character < 0x80 || (Character >= 0xA0 && Character <= 0xFF)) {
    return static_cast<unsigned char>(Character);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == Character) {
      return static_cast<unsigned char>(0x80 + i);
    }
  }
  return std::nullopt;
}

std::string Utf8ToCp1252(std::string_view Utf8) {
  std::string text;
  text.reserve(Utf8.size());
  // Counts characters, not bytes, from 1, so a two-byte character advances it by one.
  std::size_t position = 1;
  while (!Utf8.empty()) {
    const auto decoded = DecodeUtf8(Utf8);
    if (!decoded) {
      throw ECodePageError("character " + std::to_string(position) + " is not UTF-8 (byte " +
                               ByteValue(static_cast<unsigned char>(Utf8[0])) + ")",
                           position);
    }
    const auto [character, length] = *decoded;
    const std::optional<unsigned char> byte = UnicodeToCp1252(character);
    if (!byte) {
      // Controls are named by their code alone: written out they would upset the terminal.
      const bool printable = character >= 0xA0;
      throw ECodePageError(
          "character " + std::to_string(position) + ", " +
              (printable ? "\"" + std::string(Utf8.substr(0, length)) + "\" " : std::string()) +
              "(" + CodePoint(character) + "), is not in the Windows-1252 code page",
          position);
    }
    text.push_back(static_cast<char>(*byte));
    // Drops exactly the bytes of the character just converted, so the next DecodeUtf8 starts at a
    // lead byte.
    Utf8.remove_prefix(length);
    ++position;
  }
  return text;
}

std::string Cp1252ToUtf8(std::string_view Text) {
  std::string utf8;
  utf8.reserve(Text.size());
  for (const char c : Text) {
    // Every byte yields one character, so this conversion cannot fail, and the reserved size is
    // only a lower bound.
    AppendUtf8(utf8, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  }
  return utf8;
}

}  // namespace wrenly
