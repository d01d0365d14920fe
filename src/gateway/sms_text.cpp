#include "gateway/sms_text.h"

#include <utf8proc.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include "platform/unicode_text.h"

namespace wrenly {
namespace {

// The GSM 03.38 basic table, indexed by septet. Lower-case "ç" has no place in it: 0x09 is the
// capital "Ç", as the standard has it. Some gateways send a "ç" as 0x09 anyway, and the handset
// then shows a capital; counting "ç" as Unicode keeps the letter the user typed.
constexpr std::size_t kEscapeSeptet = 0x1B;  // leads into the extension table; no character
constexpr std::array<char32_t, 128> kBasicTable = {
    U'@', U'£', U'$',  U'¥',    U'è', U'é',  U'ù', U'ì',   // 0x00
    U'ò', U'Ç', U'\n', U'Ø',    U'ø', U'\r', U'Å', U'å',   // 0x08
    U'Δ', U'_', U'Φ',  U'Γ',    U'Λ', U'Ω',  U'Π', U'Ψ',   // 0x10
    U'Σ', U'Θ', U'Ξ',  U'\x1B', U'Æ', U'æ',  U'ß', U'É',   // 0x18
    U' ', U'!', U'"',  U'#',    U'¤', U'%',  U'&', U'\'',  // 0x20
    U'(', U')', U'*',  U'+',    U',', U'-',  U'.', U'/',   // 0x28
    U'0', U'1', U'2',  U'3',    U'4', U'5',  U'6', U'7',   // 0x30
    U'8', U'9', U':',  U';',    U'<', U'=',  U'>', U'?',   // 0x38
    U'¡', U'A', U'B',  U'C',    U'D', U'E',  U'F', U'G',   // 0x40
    U'H', U'I', U'J',  U'K',    U'L', U'M',  U'N', U'O',   // 0x48
    U'P', U'Q', U'R',  U'S',    U'T', U'U',  U'V', U'W',   // 0x50
    U'X', U'Y', U'Z',  U'Ä',    U'Ö', U'Ñ',  U'Ü', U'§',   // 0x58
    U'¿', U'a', U'b',  U'c',    U'd', U'e',  U'f', U'g',   // 0x60
    U'h', U'i', U'j',  U'k',    U'l', U'm',  U'n', U'o',   // 0x68
    U'p', U'q', U'r',  U's',    U't', U'u',  U'v', U'w',   // 0x70
    U'x', U'y', U'z',  U'ä',    U'ö', U'ñ',  U'ü', U'à',   // 0x78
};

// The characters of the extension table, each sent as the escape septet and its own septet.
constexpr std::array<char32_t, 10> kExtensionTable = {
    U'\f',  // 0x0A, form feed
    U'^',   // 0x14
    U'{',   // 0x28
    U'}',   // 0x29
    U'\\',  // 0x2F
    U'[',   // 0x3C
    U'~',   // 0x3D
    U']',   // 0x3E
    U'|',   // 0x40
    U'€',   // 0x65
};

constexpr std::size_t kGsmPerSms = 160;
constexpr std::size_t kGsmPerPart = 153;
constexpr std::size_t kUcs2PerSms = 70;
constexpr std::size_t kUcs2PerPart = 67;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Calls OnCharacter(Character, Bytes) for each character of Utf8 with the bytes it came from;
// a byte that starts no well-formed character is passed alone as U+FFFD.
template <typename Visit>
void ForEachCharacter(std::string_view Utf8, Visit OnCharacter) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(Utf8.data());
  std::size_t i = 0;
  while (i < Utf8.size()) {
    utf8proc_int32_t value = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(Utf8.size() - i), &value);
    if (length > 0) {
      const auto size = static_cast<std::size_t>(length);
      OnCharacter(static_cast<char32_t>(value), Utf8.substr(i, size));
      i += size;
    } else {
      OnCharacter(kReplacementCharacter, Utf8.substr(i, 1));
      ++i;
    }
  }
}

std::size_t Utf16Units(char32_t Character) {
  return Character > 0xFFFF ? 2 : 1;
}

// How many SMS a message of Widths takes when one SMS holds PerSms units and a part of a longer
// message PerPart: a character never straddles two parts, since the handset could not put an
// escape or surrogate pair that arrived split back together.
template <typename Width>
std::size_t CountParts(std::string_view Utf8, std::size_t Units, std::size_t PerSms,
                       std::size_t PerPart, Width WidthOf) {
  if (Units <= PerSms) {
    return 1;
  }
  std::size_t parts = 1;
  std::size_t filled = 0;
  ForEachCharacter(Utf8, [&](char32_t Character, std::string_view) {
    const std::size_t width = WidthOf(Character);
    if (filled + width > PerPart) {
      ++parts;
      filled = 0;
    }
    filled += width;
  });
  return parts;
}

// The plain replacement for a typographic character, or nothing when it has none.
std::string_view PlainReplacement(char32_t Character) {
  switch (Character) {
    case U'\u2018':  // ‘
    case U'\u2019':  // ’
    case U'\u201A':  // ‚
    case U'\u201B':  // ‛
      return "'";
    case U'\u201C':  // “
    case U'\u201D':  // ”
    case U'\u201E':  // „
      return "\"";
    case U'\u2013':  // –
    case U'\u2014':  // —
    case U'\u2022':  // •
      return "-";
    case U'\u2026':  // …
      return "...";
    case U'\u00A0':  // no-break space
      return " ";
    default:
      return {};
  }
}

// Characters people and phones put between the digits of a number for readability.
bool IsNumberSeparator(char32_t Character) {
  switch (Character) {
    case U' ':
    case U'\t':
    case U'\u00A0':
    case U'-':
    case U'.':
    case U'/':
    case U'(':
    case U')':
      return true;
    default:
      return false;
  }
}

}  // namespace

int GsmSeptets(char32_t Character) {
  for (std::size_t septet = 0; septet < kBasicTable.size(); ++septet) {
    if (septet != kEscapeSeptet && kBasicTable[septet] == Character) {
      return 1;
    }
  }
  for (const char32_t extension : kExtensionTable) {
    if (extension == Character) {
      return 2;
    }
  }
  return 0;
}

bool IsPlainCharacter(char32_t Character, TPlainAlphabet Alphabet) {
  if (Alphabet == TPlainAlphabet::Latin1Gsm && Character > 0xFF) {
    return false;
  }
  return GsmSeptets(Character) > 0;
}

TSmsCount CountSms(std::string_view Utf8, TPlainAlphabet Alphabet) {
  TSmsCount count;
  std::size_t septets = 0;
  std::size_t utf16Units = 0;
  ForEachCharacter(Utf8, [&](char32_t Character, std::string_view) {
    septets += static_cast<std::size_t>(GsmSeptets(Character));
    utf16Units += Utf16Units(Character);
    if (!IsPlainCharacter(Character, Alphabet) &&
        count.UnicodeCharacters.find(Character) == std::u32string::npos) {
      count.UnicodeCharacters.push_back(Character);
    }
  });
  if (count.UnicodeCharacters.empty()) {
    count.Encoding = TSmsEncoding::Gsm7;
    count.Units = septets;
    count.PerSms = kGsmPerSms;
    count.Parts = CountParts(Utf8, septets, kGsmPerSms, kGsmPerPart, [](char32_t Character) {
      return static_cast<std::size_t>(GsmSeptets(Character));
    });
  } else {
    count.Encoding = TSmsEncoding::Ucs2;
    count.Units = utf16Units;
    count.PerSms = kUcs2PerSms;
    count.Parts = CountParts(Utf8, utf16Units, kUcs2PerSms, kUcs2PerPart, Utf16Units);
  }
  return count;
}

std::string PlainCharacters(std::string_view Utf8) {
  std::string text;
  text.reserve(Utf8.size());
  ForEachCharacter(Utf8, [&](char32_t Character, std::string_view Bytes) {
    const std::string_view replacement = PlainReplacement(Character);
    text.append(replacement.empty() ? Bytes : replacement);
  });
  return text;
}

std::string Utf16BeHex(std::string_view Utf8) {
  std::string hex;
  hex.reserve(Utf8.size() * 4);
  auto appendUnit = [&hex](unsigned Unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
      hex += kHex[(Unit >> shift) & 0xF];
    }
  };
  ForEachCharacter(Utf8, [&](char32_t Character, std::string_view) {
    const auto value = static_cast<unsigned>(Character);
    if (value > 0xFFFF) {
      const unsigned offset = value - 0x10000;
      appendUnit(0xD800 + (offset >> 10));
      appendUnit(0xDC00 + (offset & 0x3FF));
    } else {
      appendUnit(value);
    }
  });
  return hex;
}

std::string NormalizeNumber(std::string_view Number) {
  std::string digits;
  digits.reserve(Number.size());
  ForEachCharacter(Number, [&](char32_t Character, std::string_view Bytes) {
    if (!IsNumberSeparator(Character)) {
      digits.append(Bytes);
    }
  });
  // Gateways want the country code without an international prefix. Only one prefix goes:
  // "++44" is refused rather than guessed to mean "+44".
  std::string_view number = digits;
  if (number.starts_with('+')) {
    number.remove_prefix(1);
  } else if (number.starts_with("00")) {
    number.remove_prefix(2);
  }
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
    throw std::invalid_argument("Please enter a valid recipient number: \"" + std::string(Number) +
                                "\"");
  }
  return std::string(number);
}

std::string DescribeCharacter(char32_t Character) {
  std::string text = "\"";
  AppendUtf8(text, Character);
  char codePoint[16];
  std::snprintf(codePoint, sizeof codePoint, "\" (U+%04X)", static_cast<unsigned>(Character));
  return text + codePoint;
}

std::string WhyItDoesNotFit(std::string_view Message, std::string_view Added,
                            TPlainAlphabet Alphabet) {
  const TSmsCount before = CountSms(Message, Alphabet);
  if (before.Encoding == TSmsEncoding::Gsm7) {
    const TSmsCount after = CountSms(Added, Alphabet);
    if (!after.UnicodeCharacters.empty()) {
      return DescribeCharacter(after.UnicodeCharacters.front()) +
             " makes the message Unicode, where one SMS holds 70 characters";
    }
  }
  return "One SMS holds " + std::to_string(before.PerSms) + " characters";
}

std::string UnicodeNote(const TSmsCount& Count) {
  std::string note;
  for (char32_t character : Count.UnicodeCharacters) {
    note += note.empty() ? "" : " ";
    AppendUtf8(note, character);
  }
  return note;
}

}  // namespace wrenly
