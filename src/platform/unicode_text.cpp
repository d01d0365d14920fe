/*
 * Classifies, measures and compares UTF-8 text. IsAscii and IsValidUtf8 test the top bit of eight
 * bytes at once; CharacterCount and FirstCharacters tell lead bytes from continuation bytes only.
 * Comparison goes through ComparisonKey, which hands non-ASCII text to utf8proc for NFC and case
 * folding, while text that is all ASCII is compared byte by byte without building keys.
 */
#include "platform/unicode_text.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace wrenly {

namespace {

// A byte matches when equal or when both capitalise to the same letter: 'q' and 'Q' both give 'Q'.
bool AsciiSameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) {
    return false;
  }
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (A[i] != B[i] && AsciiUpperChar(A[i]) != AsciiUpperChar(B[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsAscii(std::string_view Text) {
  std::size_t i = 0;
  for (; i + 8 <= Text.size(); i += 8) {
    std::uint64_t word = 0;
    // memcpy reads the eight bytes whatever their alignment; the mask keeps each byte's high bit,
    // which only a non-ASCII byte sets.
    std::memcpy(&word, Text.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) {
      return false;
    }
  }
  // The last 0 to 7 bytes, one at a time.
  for (; i < Text.size(); ++i) {
    if ((static_cast<unsigned char>(Text[i]) & 0x80) != 0) {
      return false;
    }
  }
  return true;
}

bool IsValidUtf8(std::string_view Text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(Text.data());
  std::size_t i = 0;
  while (i < Text.size()) {
    // Runs of ASCII, the bulk of most files, skip the decoder.
    if (i + 8 <= Text.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    utf8proc_int32_t character = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(Text.size() - i), &character);
    // utf8proc gives a negative length for a malformed, truncated or out-of-range sequence.
    if (length <= 0 || character < 0) {
      return false;
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}

void AppendUtf8(std::string& Out, char32_t Character) {
  const auto value = static_cast<utf8proc_int32_t>(Character);
  utf8proc_uint8_t bytes[4];
  const utf8proc_ssize_t length =
      utf8proc_encode_char(utf8proc_codepoint_valid(value) ? value : 0xFFFD, bytes);
  Out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::size_t CharacterCount(std::string_view Text) {
  std::size_t count = 0;
  for (char byte : Text) {
    // Every byte but a continuation byte begins a character; a stray one counts on its own.
    count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

std::string_view FirstCharacters(std::string_view Text, std::size_t Count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // For "aé" (61 C3 A9) and Count 1, the lead byte C3 is met with seen == 1, so the view ends
    // before it: "a".
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) {
      if (seen == Count) {
        return Text.substr(0, i);
      }
      ++seen;
    }
  }
  return Text;
}

std::string ComparisonKey(std::string_view Text, bool Fold) {
  // ASCII is already in NFC, so only A to Z need folding.
  if (IsAscii(Text)) {
    std::string key(Text);
    if (Fold) {
      for (char& c : key) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      }
    }
    return key;
  }
  utf8proc_uint8_t* mapped = nullptr;
  const int options = UTF8PROC_STABLE | UTF8PROC_COMPOSE | (Fold ? UTF8PROC_CASEFOLD : 0);
  const utf8proc_ssize_t length = utf8proc_map(
      reinterpret_cast<const utf8proc_uint8_t*>(Text.data()),
      static_cast<utf8proc_ssize_t>(Text.size()), &mapped, static_cast<utf8proc_option_t>(options));
  if (length < 0) {
    return std::string(Text);
  }
  // utf8proc allocated the mapped text with malloc; it is freed once copied into the string.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
  return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

bool SameText(std::string_view A, std::string_view B) {
  if (IsAscii(A) && IsAscii(B)) {
    return AsciiSameText(A, B);
  }
  return ComparisonKey(A, true) == ComparisonKey(B, true);
}

bool StartsWithText(std::string_view Text, std::string_view Prefix, bool IgnoreCase) {
  if (IsAscii(Text) && IsAscii(Prefix)) {
    if (Text.size() < Prefix.size()) {
      return false;
    }
    Text = Text.substr(0, Prefix.size());
    return IgnoreCase ? AsciiSameText(Text, Prefix) : Text == Prefix;
  }
  // Keys rather than raw bytes let a composed prefix match decomposed text; with IgnoreCase false
  // the keys are only normalised.
  return ComparisonKey(Text, IgnoreCase).starts_with(ComparisonKey(Prefix, IgnoreCase));
}

}  // namespace wrenly
