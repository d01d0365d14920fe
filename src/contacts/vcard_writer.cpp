#include "contacts/contact_import.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/sms_text.h"

namespace wrenly {

namespace {

// The longest line of the file in octets, its CR LF not counted.
constexpr std::size_t kMaxLineOctets = 75;

// A text value: backslash, semicolon and comma escaped, every line break one "\n".
std::string Escaped(std::string_view Text) {
  std::string escaped;
  escaped.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\\' || c == ';' || c == ',') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\r' || c == '\n') {
      escaped += "\\n";
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
        ++i;
      }
    } else {
      escaped += c;
    }
  }
  return escaped;
}

bool IsUtf8Continuation(char C) {
  return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

// Appends Line with its CR LF, folded into parts of at most kMaxLineOctets, every part after
// the first beginning with a blank. A part ends before a UTF-8 character rather than inside it.
void AppendFolded(std::string& Out, std::string_view Line) {
  std::size_t room = kMaxLineOctets;
  while (Line.size() > room) {
    std::size_t cut = room;
    // A UTF-8 character is at most four bytes: three steps back reach its first.
    for (int step = 0; step < 3 && cut > 1 && IsUtf8Continuation(Line[cut]); ++step) {
      --cut;
    }
    Out.append(Line.substr(0, cut));
    Out += "\r\n ";
    Line.remove_prefix(cut);
    room = kMaxLineOctets - 1;
  }
  Out.append(Line);
  Out += "\r\n";
}

std::string_view TrimmedBlanks(std::string_view Text) {
  const std::size_t begin = Text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) {
    return {};
  }
  return Text.substr(begin, Text.find_last_not_of(" \t") - begin + 1);
}

// The number as a phone should read it: international, "+" and the digits, as the address book
// holds numbers for the gateways (with or without "+" or "00"); a national one, beginning with a
// single "0", stays national, digits only, since no country code begins with 0; anything the
// gateways would not take as stored, so that nothing the user wrote is lost.
std::string ExportedNumber(const std::string& Number) {
  try {
    // Normalising drops a leading "+" or "00": digits still beginning with 0 were national.
    const std::string digits = NormalizeNumber(Number);
    return digits.starts_with('0') ? digits : "+" + digits;
  } catch (const std::invalid_argument&) {
    return Escaped(Number);
  }
}

std::string FormattedName(const TExportContact& Contact) {
  if (!TrimmedBlanks(Contact.FullName).empty()) {
    return Contact.FullName;
  }
  std::string name;
  for (const std::string* part : {&Contact.FirstName, &Contact.MiddleName, &Contact.LastName}) {
    if (!part->empty()) {
      if (!name.empty()) {
        name += ' ';
      }
      name += *part;
    }
  }
  return name;
}

}  // namespace

std::string WriteVCards(const std::vector<TExportContact>& Contacts) {
  std::string out;
  for (const TExportContact& contact : Contacts) {
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    AppendFolded(out, "N:" + Escaped(contact.LastName) + ";" + Escaped(contact.FirstName) + ";" +
                          Escaped(contact.MiddleName) + ";;");
    AppendFolded(out, "FN:" + Escaped(FormattedName(contact)));
    for (const std::string& number : contact.Numbers) {
      if (TrimmedBlanks(number).empty()) {
        continue;
      }
      AppendFolded(out, "TEL;TYPE=CELL:" + ExportedNumber(number));
    }
    out += "END:VCARD\r\n";
  }
  return out;
}

}  // namespace wrenly
