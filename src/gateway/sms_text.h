#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a message costs and how it goes on the wire. Text is UTF-8; a byte that is not part of a
// well-formed UTF-8 character (an overlong form, an encoded surrogate, a truncated sequence) is
// taken as one U+FFFD each, so a damaged message is counted and sent as Unicode rather than
// guessed at.
namespace wrenly {

// How a message travels: GSM 03.38 septets, or UCS-2 (UTF-16 code units).
enum class TSmsEncoding { Gsm7, Ucs2 };

// Which characters an account sends without Unicode: the GSM 03.38 alphabet (basic table plus
// the extension table reached by escape), or only those of it that ISO-8859-1 also holds (a
// gateway interface that takes its plain text as ISO-8859-1).
enum class TPlainAlphabet { Gsm, Latin1Gsm };

struct TSmsCount {
  TSmsEncoding Encoding = TSmsEncoding::Gsm7;
  // Septets (an extension character two) or UTF-16 units (a character outside the BMP two).
  std::size_t Units = 0;
  // SMS a gateway bills: 160 septets / 70 units in one; beyond that 153 / 67 per part, an escape
  // pair or a surrogate pair never split across parts; the empty message is one part.
  std::size_t Parts = 1;
  // 160 or 70: what one SMS holds in this encoding.
  std::size_t PerSms = 160;
  // The distinct characters, in order of first appearance, that made the message UCS-2 (empty
  // for GSM-7).
  std::u32string UnicodeCharacters;
};

// The message counted in the encoding it travels in: GSM-7 when every character is plain in
// Alphabet, UCS-2 as soon as one is not.
TSmsCount CountSms(std::string_view Utf8, TPlainAlphabet Alphabet);

// Septets a character takes in GSM 03.38: 1 for the basic table, 2 for the extension table
// (€ [ ] { } ~ ^ \ | and form feed), 0 when it is not in the alphabet.
int GsmSeptets(char32_t Character);

// Whether Character travels as plain text in Alphabet.
bool IsPlainCharacter(char32_t Character, TPlainAlphabet Alphabet);

// Text with typographic characters that have a plain GSM equivalent replaced: ‘ ’ ‚ ‛ → ',
// “ ” „ → ", – — → -, … → ..., no-break space → space, • → -. Everything else, bytes that are
// not UTF-8 included, is left as it was.
std::string PlainCharacters(std::string_view Utf8);

// The text as the hexadecimal digits (upper case) of its UTF-16 big-endian code units, four per
// unit, as gateways take Unicode messages.
std::string Utf16BeHex(std::string_view Utf8);

// The number as gateways take it: blanks (space, tab, no-break space), "-", ".", "/", "(" and
// ")" removed, and a leading "+" or "00" removed; "+44 (7700) 900-123" gives "447700900123".
// Raises std::invalid_argument with the message
// 'Please enter a valid recipient number: "<number as given>"' when anything else is left that
// is not a digit 0-9, or nothing is left.
std::string NormalizeNumber(std::string_view Number);

// A character for a message: "ł" (U+0142) — the character itself in double quotes and its code
// point, used in messages to the user. A value that is no Unicode scalar value (a surrogate, or
// above U+10FFFF) shows U+FFFD between the quotes and its own value as the code point.
std::string DescribeCharacter(char32_t Character);

// Why Added does not fit after Message in one SMS, for the user: the first character of Added
// that would make a plain message Unicode ('"ł" (U+0142) makes the message Unicode, where one
// SMS holds 70 characters'), or else that one SMS is full ('One SMS holds 160 characters').
std::string WhyItDoesNotFit(std::string_view Message, std::string_view Added,
                            TPlainAlphabet Alphabet);

// "(Unicode: ł ’)": the characters that make Count Unicode, for the counter's description;
// empty for a plain message.
std::string UnicodeNote(const TSmsCount& Count);

}  // namespace wrenly
