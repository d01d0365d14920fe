#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The Windows-1252 code page, the program's only 8-bit text encoding. Every byte has a
// character: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the C1 controls of the same value, so any byte string survives a round trip through
// Unicode unchanged.
namespace wrenly {

// The character a byte stands for.
char32_t Cp1252ToUnicode(unsigned char Byte);

// The byte that stands for a character, or nothing when the code page cannot hold it.
std::optional<unsigned char> UnicodeToCp1252(char32_t Character);

// UTF-8 text that cannot be written in the code page. what() names the first fault and where it
// is, counted in characters from 1: 'character 7, "ł" (U+0142), is not in the Windows-1252 code
// page', or 'character 7 is not UTF-8 (byte 0xE9)'.
class ECodePageError : public std::runtime_error {
 public:
  ECodePageError(const std::string& Message, std::size_t Position)
      : std::runtime_error(Message), position_(Position) {}
  std::size_t Position() const { return position_; }

 private:
  std::size_t position_;
};

// UTF-8 text (text from outside the program: a terminal, a script, a pipe) in the code page.
// Raises ECodePageError at the first character the code page cannot hold, or at the first bytes
// that are not UTF-8 (overlong forms and encoded surrogates included); nothing is replaced.
std::string Utf8ToCp1252(std::string_view Utf8);

// Code page text as UTF-8, for output to the world outside; every byte has its character.
std::string Cp1252ToUtf8(std::string_view Text);

}  // namespace wrenly
