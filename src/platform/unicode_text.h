#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program's text is UTF-8. These are the rules that look at it as characters rather than
// bytes: validity, length in characters, and comparison ignoring letter case and Unicode normal
// form, by libutf8proc's case folding and normalisation.
namespace wrenly {

// Whether Text is well-formed UTF-8 (no overlong forms, no encoded surrogates, nothing above
// U+10FFFF). ASCII is checked 8 bytes at a time.
bool IsValidUtf8(std::string_view Text);

// Whether every byte of Text is ASCII.
bool IsAscii(std::string_view Text);

// Appends Character in UTF-8; a value that is no Unicode character (a surrogate, or above
// U+10FFFF) as U+FFFD.
void AppendUtf8(std::string& Out, char32_t Character);

// How many characters (code points) Text holds; a byte that is not UTF-8 counts as one.
std::size_t CharacterCount(std::string_view Text);

// The first Count characters of Text, never cutting a character in two.
std::string_view FirstCharacters(std::string_view Text, std::size_t Count);

// Text in Unicode's composed normal form (NFC), and case-folded when Fold: two texts that a
// reader takes for the same name, "Łukasz" and "ŁUKASZ", or a precomposed "é" and "e" with a
// combining accent, give the same key. Text that is not UTF-8 is returned as it is.
std::string ComparisonKey(std::string_view Text, bool Fold);

// True when A and B are the same text apart from letter case and normal form.
bool SameText(std::string_view A, std::string_view B);

// True when Text begins with Prefix, apart from letter case (when IgnoreCase) and normal form.
bool StartsWithText(std::string_view Text, std::string_view Prefix, bool IgnoreCase);

// The capital of a to z only; every other byte stays.
inline char AsciiUpperChar(char C) {
  return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

}  // namespace wrenly
