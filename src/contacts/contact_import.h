#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Contacts brought in from other address books and taken out to them: vCard files (as phones,
// mail programs and web address books export them) and the CSV exports of Google Contacts,
// Outlook and Thunderbird, read from memory into records of the contacts table's shape; and the
// address book written out as vCard 3.0. The disk, the table and the preview dialog are the
// caller's business.
//
// Text comes out as UTF-8 whatever the file's encoding. A name holds no control characters (a
// line break, a tab or any other becomes a blank) and no blanks at either end.
namespace wrenly {

// A contact as read from a file.
struct TImportedContact {
  std::string FirstName;
  std::string MiddleName;
  std::string LastName;
  // One to three numbers, each as ImportedNumber gives it and none twice: mobiles first, then
  // the other voice numbers, each group in the file's order.
  std::vector<std::string> Numbers;

  bool operator==(const TImportedContact&) const = default;
};

struct TImportStats {
  // Cards (or CSV rows that are not empty) read, with or without a number.
  int Records = 0;
  // Of those, the ones left out for having no number that normalises.
  int WithoutNumber = 0;
};

// A file that cannot be read. what() is "line N: " and what is wrong, N being the line (from 1)
// where reading stopped: 'line 12: the file ends inside the card that begins on line 9 (no
// END:VCARD)'. Nothing read before it is returned.
class EImportError : public std::runtime_error {
 public:
  EImportError(std::size_t Line, const std::string& What)
      : std::runtime_error("line " + std::to_string(Line) + ": " + What), line_(Line) {}
  std::size_t Line() const { return line_; }

 private:
  std::size_t line_;
};

// The contacts of a vCard file (versions 2.1, 3.0 and 4.0, and cards without a version line),
// one per card that has a number, in the file's order; Stats is set to what was read.
//
// - Lines end at CR LF, LF or CR (a run of CRs before an LF is one end); a UTF-8 byte-order
//   mark at the start of a line (of files joined into one) is left out. A line that begins
//   with a blank or a tab continues the one before, without its break and that one character,
//   wherever the break fell, in a value or in a UTF-8 character. A QUOTED-PRINTABLE value whose
//   line ends in "=" continues on the next line, whatever that begins with, unless that line is
//   BEGIN:VCARD or END:VCARD.
// - Property and parameter names, and parameter values, are matched ignoring ASCII case; a
//   group before the name ("item1.TEL") is kept apart. Parameters may be NAME=VALUE, with
//   values listed by commas and in double quotes, or bare values ("TEL;CELL;VOICE").
// - A value is decoded from QUOTED-PRINTABLE, then from its CHARSET (UTF-8, ISO-8859-1 and
//   Windows-1252 as Windows-1252, or any other the C library converts). Without a CHARSET,
//   values are UTF-8 when every line of the file that has none is valid UTF-8, else
//   Windows-1252; a quoted-printable or telephone value is UTF-8 when its own bytes are. Bytes
//   that are not valid in the charset given are read as Windows-1252 too.
// - Backslash escapes: "\\", "\,", "\;", "\:" are the character, "\n" and "\N" a line break;
//   a backslash before anything else stays.
// - Names come from N (family;given;additional;...): first name = given, middle = additional,
//   last = family, several values of a component (in versions other than 2.1, split at
//   unescaped commas) joined by a blank. When those three are empty, from FN: its first word
//   is the first name, its last word (when there are two or more) the last name, the words
//   between the middle name. When FN is empty too, the first part of ORG is the first name.
//   The first N, FN and ORG of a card count.
// - Numbers come from TEL. Mobiles are those with the type CELL, MOBILE, IPHONE or TEXT, or in
//   a group whose X-ABLabel says Mobile, Cell or iPhone; every other TEL is a voice number
//   unless its types include FAX, PAGER, MODEM or BBS and none of VOICE, MSG or the mobile
//   ones. A "tel:" in front and everything from a dial pause (",", ";", "p", "w") on are cut,
//   and the rest must pass NormalizeNumber (see ImportedNumber); a value that does not is
//   skipped (a "sip:" address, an extension written "x12").
// - A BEGIN:VCARD inside a card (a version 2.1 AGENT) opens a card whose properties are not
//   the outer card's.
// Raises EImportError for a card that is not closed by the end of the file, an END:VCARD
// outside a card, text outside cards other than blank lines, or a file with no card.
std::vector<TImportedContact> ReadVCards(std::string_view Bytes, TImportStats& Stats);

// The contacts of a CSV export of Google Contacts (old and new column names), Outlook or
// Thunderbird, one per row that has a number; Stats is set to what was read.
//
// - Encodings: UTF-16 LE or BE (with a byte-order mark, or without one when the text begins
//   with an ASCII character), UTF-8 with or without a byte-order mark, else Windows-1252.
// - The first line that is not blank is the header; a line "sep=X" before it gives the
//   separator, otherwise the one of ",", ";" and tab that makes the most columns known. Values
//   are RFC 4180: in double quotes they may hold separators, line breaks and doubled quotes.
//   Rows with fewer values than the header lack the rest; empty rows are skipped.
// - Columns are found by name, ignoring ASCII case and blanks around it, never by position:
//   first name "First Name"/"Given Name", middle "Middle Name"/"Additional Name", last "Last
//   Name"/"Family Name", split from "Name"/"Display Name" as FN is when those are empty, else
//   the first name from "Company"/"Organization"/"Organization Name"/"Organization 1 - Name".
//   Mobiles: "Mobile Phone", "Mobile Number", and Google's "Phone N - Value" whose "Phone N -
//   Type" (or "- Label") says Mobile or Cell. Then voice numbers: "Primary Phone", "Home
//   Phone", "Home Phone 2", "Business Phone", "Business Phone 2", "Work Phone", "Company Main
//   Phone", "Other Phone", "Car Phone", "Radio Phone", "Callback", "Assistant's Phone", and the
//   other "Phone N - Value" columns whose type names no fax or pager. A value may hold several
//   numbers joined by ":::". Each number as for vCard.
// Raises EImportError when the header names fewer than two of these columns or none of the
// name columns, or when the file ends inside a quoted value.
std::vector<TImportedContact> ReadContactsCsv(std::string_view Bytes, TImportStats& Stats);

// The contacts of a vCard file or a CSV export, whichever Bytes are: vCard when the first line
// that is not blank (after a byte-order mark, in UTF-8 or UTF-16) is BEGIN:VCARD in any letter
// case. Raises EImportError as the reader does, for an empty file, and for a file that is
// neither: a CSV header that is not one of the three programs'.
std::vector<TImportedContact> ReadContactFile(std::string_view Bytes, TImportStats& Stats);

// The number as an imported contact holds it: Text with a leading "tel:" and everything from a
// dial pause on cut off, then NormalizeNumber; nothing when that refuses it, or when what it
// gives still begins with "00" (two international prefixes, "+0044..."). What it gives it gives
// again when given that.
std::optional<std::string> ImportedNumber(std::string_view Text);

// What the import will do, for the preview before anything is written.
struct TImportPlan {
  // The contacts to append, in the order read.
  std::vector<TImportedContact> ToAdd;
  // Read contacts left out because a contact of the address book, or one read before them,
  // has one of their numbers.
  int AlreadyThere = 0;
  // Contacts left out for having no number (from the reading's Stats).
  int WithoutNumber = 0;
};

// The plan for contacts Read from a file, against the numbers each existing contact holds (as
// stored). Numbers are compared as ImportedNumber gives them; one that it refuses matches
// nothing.
TImportPlan PlanImport(std::vector<TImportedContact> Read, const TImportStats& Stats,
                       const std::vector<std::vector<std::string>>& ExistingNumbers);

// A contact of the address book, for export.
struct TExportContact {
  std::string FirstName;
  std::string MiddleName;
  std::string LastName;
  // FN as the address book shows it; when it is empty or blank, FN is the non-empty names
  // joined by blanks.
  std::string FullName;
  // As stored; empty ones are left out.
  std::vector<std::string> Numbers;
};

// The contacts as a vCard 3.0 file in UTF-8 with CR LF line ends, in the given order: per
// contact BEGIN:VCARD, VERSION:3.0, N:Last;First;Middle;;, FN, one TEL;TYPE=CELL per number and
// END:VCARD. A number that NormalizeNumber takes is written as "+" and its digits, since the
// address book holds numbers in international form and a phone reads one without "+" as
// national; any other is written as stored. In values "\", ";" and "," are escaped with a
// backslash and a line break (CR LF, CR or LF) is "\n". Lines longer than 75 octets are folded,
// each further part beginning with a blank and never cutting a UTF-8 character. Reading the
// result gives each contact's names and normalised numbers back.
std::string WriteVCards(const std::vector<TExportContact>& Contacts);

}  // namespace wrenly
