#include "contacts/contact_import.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "gateway/sms_text.h"
#include "platform/cp1252.h"
#include "platform/file_text.h"
#include "platform/unicode_text.h"

namespace wrenly {

namespace {

// An imported contact holds at most as many numbers as a record of the address book.
constexpr std::size_t kMaxNumbers = 3;

// ---------------------------------------------------------------------------------------------
// Text

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) {
    Text.remove_prefix(1);
  }
  while (!Text.empty() && IsBlank(Text.back())) {
    Text.remove_suffix(1);
  }
  return Text;
}

bool SameAsciiText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) {
    return false;
  }
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (AsciiUpperChar(A[i]) != AsciiUpperChar(B[i])) {
      return false;
    }
  }
  return true;
}

bool StartsWithAscii(std::string_view Text, std::string_view Prefix) {
  return Text.size() >= Prefix.size() && SameAsciiText(Text.substr(0, Prefix.size()), Prefix);
}

bool ContainsAscii(std::string_view Text, std::string_view Word) {
  for (std::size_t i = 0; i + Word.size() <= Text.size(); ++i) {
    if (SameAsciiText(Text.substr(i, Word.size()), Word)) {
      return true;
    }
  }
  return false;
}

std::string AsciiUpper(std::string_view Text) {
  std::string upper(Text);
  std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpperChar);
  return upper;
}

// A line that holds nothing but blanks and control characters (a NUL padding, a DOS end-of-file
// mark) is no content.
bool IsBlankLine(std::string_view Line) {
  return std::all_of(Line.begin(), Line.end(),
                     [](char C) { return static_cast<unsigned char>(C) <= 0x20; });
}

// The text of a UTF-16 file as UTF-8, or nothing when Bytes are not UTF-16. Without a
// byte-order mark, UTF-16 is recognised by its first character being ASCII: a NUL as the
// second byte (little-endian) or the first (big-endian) is in no text of another encoding.
// A unit that cannot be decoded (an unpaired surrogate, an odd last byte) becomes U+FFFD.
std::optional<std::string> Utf16Text(std::string_view Bytes) {
  const auto byte = [&Bytes](std::size_t I) { return static_cast<unsigned char>(Bytes[I]); };
  bool bigEndian = false;
  std::size_t i = 0;
  if (Bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
    i = 2;
  } else if (Bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
    bigEndian = true;
    i = 2;
  } else if (Bytes.size() >= 2 && byte(0) != 0 && byte(0) < 0x80 && byte(1) == 0) {
  } else if (Bytes.size() >= 2 && byte(0) == 0 && byte(1) != 0 && byte(1) < 0x80) {
    bigEndian = true;
  } else {
    return std::nullopt;
  }
  const auto unit = [&](std::size_t At) -> char32_t {
    return bigEndian ? (char32_t{byte(At)} << 8) | byte(At + 1)
                     : (char32_t{byte(At + 1)} << 8) | byte(At);
  };
  std::string text;
  text.reserve(Bytes.size());
  for (; i + 1 < Bytes.size(); i += 2) {
    const char32_t first = unit(i);
    if (first >= 0xD800 && first <= 0xDBFF && i + 3 < Bytes.size()) {
      const char32_t second = unit(i + 2);
      if (second >= 0xDC00 && second <= 0xDFFF) {
        AppendUtf8(text, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(text, first >= 0xD800 && first <= 0xDFFF ? char32_t{0xFFFD} : first);
  }
  if (i < Bytes.size()) {
    AppendUtf8(text, 0xFFFD);
  }
  return text;
}

std::string_view WithoutUtf8ByteOrderMark(std::string_view Text) {
  if (Text.starts_with(kUtf8ByteOrderMark)) {
    Text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  return Text;
}

// The lines of a text, numbered from 1. A line ends at LF, or at a run of CRs with the LF after
// it if there is one: exports that write "\r\r\n" mean one line end, and a blank line in
// between would break the folding of the line before.
class TLineReader {
 public:
  explicit TLineReader(std::string_view Text) : text_(Text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  // Where the next line begins.
  std::size_t Offset() const { return pos_; }
  // The number of the line Next returned last; 0 before the first.
  std::size_t Number() const { return number_; }

  std::string_view Peek() {
    Scan();
    return text_.substr(pos_, lineEnd_ - pos_);
  }

  std::string_view Next() {
    Scan();
    const std::string_view line = text_.substr(pos_, lineEnd_ - pos_);
    pos_ = nextStart_;
    ++number_;
    return line;
  }

 private:
  void Scan() {
    if (scannedFrom_ == pos_) {
      return;
    }
    scannedFrom_ = pos_;
    std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) {
      lineEnd_ = nextStart_ = text_.size();
      return;
    }
    lineEnd_ = end;
    while (end < text_.size() && text_[end] == '\r') {
      ++end;
    }
    if (end < text_.size() && text_[end] == '\n') {
      ++end;
    }
    nextStart_ = end;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
  std::size_t scannedFrom_ = std::string_view::npos;
  std::size_t lineEnd_ = 0;
  std::size_t nextStart_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Names and numbers

// A name as the address book holds it: a run of control characters (a line break from an
// escaped "\n" or a quoted CSV value, a tab, a NUL) becomes one blank, and blanks at either end
// go.
std::string CleanName(std::string_view Text) {
  std::string name;
  name.reserve(Text.size());
  bool inControls = false;
  for (char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    const bool control = u < 0x20 || u == 0x7F;
    if (!control) {
      name += c;
    } else if (!inControls) {
      name += ' ';
    }
    inControls = control;
  }
  const std::size_t begin = name.find_first_not_of(' ');
  if (begin == std::string::npos) {
    return {};
  }
  return name.substr(begin, name.find_last_not_of(' ') - begin + 1);
}

bool HasNoName(const TImportedContact& Contact) {
  return Contact.FirstName.empty() && Contact.MiddleName.empty() && Contact.LastName.empty();
}

// A formatted name (a clean one) split into words: the first is the first name, the last the
// last name, and those between the middle name.
void SplitFullName(std::string_view Name, TImportedContact& Contact) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < Name.size()) {
    const std::size_t end = std::min(Name.find(' ', i), Name.size());
    if (end > i) {
      words.push_back(Name.substr(i, end - i));
    }
    i = end + 1;
  }
  if (words.empty()) {
    return;
  }
  Contact.FirstName = words.front();
  if (words.size() >= 2) {
    Contact.LastName = words.back();
  }
  for (std::size_t w = 1; w + 1 < words.size(); ++w) {
    if (!Contact.MiddleName.empty()) {
      Contact.MiddleName += ' ';
    }
    Contact.MiddleName += words[w];
  }
}

// The numbers of one contact: distinct, at most kMaxNumbers, in the order added.
class TNumberList {
 public:
  bool Full() const { return numbers_.size() == kMaxNumbers; }

  void Add(std::string Number) {
    if (!Full() && std::find(numbers_.begin(), numbers_.end(), Number) == numbers_.end()) {
      numbers_.push_back(std::move(Number));
    }
  }

  void AddText(std::string_view Text) {
    if (std::optional<std::string> number = ImportedNumber(Text)) {
      Add(std::move(*number));
    }
  }

  std::vector<std::string> Take() { return std::move(numbers_); }

 private:
  std::vector<std::string> numbers_;
};

// ---------------------------------------------------------------------------------------------
// Charsets

// Only names of letters, digits and the punctuation of charset names reach the C library's
// converter, which looks them up among its modules.
bool IsPlausibleCharsetName(std::string_view Name) {
  return !Name.empty() && Name.size() <= 40 && std::all_of(Name.begin(), Name.end(), [](char C) {
    return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
           std::string_view("-_.:").find(C) != std::string_view::npos;
  });
}

// The charset name without its punctuation: "ISO-8859-1", "ISO_8859-1" and "ISO8859-1" alike.
std::string CharsetKey(std::string_view Upper) {
  std::string key;
  for (char c : Upper) {
    if (c != '-' && c != '_' && c != ' ') {
      key += c;
    }
  }
  return key;
}

// Converts text of the charsets the program has no code for of its own, through iconv; one
// converter per charset for a whole file.
class TCharsetConverter {
 public:
  TCharsetConverter() = default;
  TCharsetConverter(const TCharsetConverter&) = delete;
  TCharsetConverter& operator=(const TCharsetConverter&) = delete;
  ~TCharsetConverter() {
    for (const auto& [name, converter] : converters_) {
      if (converter != Failed()) {
        iconv_close(converter);
      }
    }
  }

  // Bytes in Charset (upper case) as UTF-8, or nothing when the charset is unknown or the bytes
  // are not text of it.
  std::optional<std::string> ToUtf8(std::string_view Bytes, const std::string& Charset) {
    if (!IsPlausibleCharsetName(Charset)) {
      return std::nullopt;
    }
    auto found = converters_.find(Charset);
    if (found == converters_.end()) {
      found = converters_.emplace(Charset, iconv_open("UTF-8", Charset.c_str())).first;
    }
    const iconv_t converter = found->second;
    if (converter == Failed()) {
      return std::nullopt;
    }
    // Back to the initial shift state, whatever the last value left it in.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out(Bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(Bytes.data());
    std::size_t inLeft = Bytes.size();
    std::size_t used = 0;
    for (;;) {
      char* outPos = out.data() + used;
      std::size_t outLeft = out.size() - used;
      const std::size_t result = iconv(converter, &in, &inLeft, &outPos, &outLeft);
      used = static_cast<std::size_t>(outPos - out.data());
      if (result != static_cast<std::size_t>(-1)) {
        break;
      }
      if (errno != E2BIG) {
        return std::nullopt;
      }
      out.resize(out.size() * 2);
    }
    out.resize(used);
    if (!IsValidUtf8(out)) {
      return std::nullopt;
    }
    return out;
  }

 private:
  static iconv_t Failed() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

  std::map<std::string, iconv_t> converters_;
};

// How bytes without a charset of their own are read.
enum class TDefaultText {
  Utf8IfValid,  // UTF-8 when they are valid UTF-8, else Windows-1252
  Windows1252,
};

// Bytes of a value as UTF-8, from their CHARSET (upper case) or the default.
std::string DecodeValue(std::string_view Bytes, const std::string& Charset, TDefaultText Default,
                        TCharsetConverter& Converter) {
  const std::string key = CharsetKey(Charset);
  if (key == "UTF8") {
    Default = TDefaultText::Utf8IfValid;
  } else if (key == "ISO88591" || key == "LATIN1" || key == "L1" || key == "WINDOWS1252" ||
             key == "CP1252") {
    Default = TDefaultText::Windows1252;
  } else if (!key.empty() && key != "USASCII" && key != "ASCII") {
    if (std::optional<std::string> converted = Converter.ToUtf8(Bytes, Charset)) {
      return std::move(*converted);
    }
    Default = TDefaultText::Utf8IfValid;
  }
  if (Default == TDefaultText::Utf8IfValid && IsValidUtf8(Bytes)) {
    return std::string(Bytes);
  }
  return Cp1252ToUtf8(Bytes);
}

// ---------------------------------------------------------------------------------------------
// vCard

int HexValue(char C) {
  if (C >= '0' && C <= '9') {
    return C - '0';
  }
  if (C >= 'A' && C <= 'F') {
    return C - 'A' + 10;
  }
  if (C >= 'a' && C <= 'f') {
    return C - 'a' + 10;
  }
  return -1;
}

// A QUOTED-PRINTABLE value whose soft line breaks are already joined: "=XX" is the byte XX;
// an "=" that starts no such pair stays, but one at the very end was a soft break with nothing
// after it.
std::string DecodeQuotedPrintable(std::string_view Text) {
  std::string bytes;
  bytes.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '=') {
      if (i + 1 == Text.size()) {
        break;
      }
      if (i + 2 < Text.size() && HexValue(Text[i + 1]) >= 0 && HexValue(Text[i + 2]) >= 0) {
        bytes.push_back(static_cast<char>(HexValue(Text[i + 1]) * 16 + HexValue(Text[i + 2])));
        i += 2;
        continue;
      }
    }
    bytes.push_back(Text[i]);
  }
  return bytes;
}

// Text with its backslash escapes resolved.
std::string Unescape(std::string_view Text) {
  std::string text;
  text.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\\' && i + 1 < Text.size()) {
      const char next = Text[i + 1];
      if (next == '\\' || next == ',' || next == ';' || next == ':') {
        text.push_back(next);
        ++i;
        continue;
      }
      if (next == 'n' || next == 'N') {
        text.push_back('\n');
        ++i;
        continue;
      }
    }
    text.push_back(Text[i]);
  }
  return text;
}

// Text cut at each Separator that no backslash escapes.
std::vector<std::string_view> SplitUnescaped(std::string_view Text, char Separator) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\\') {
      ++i;
    } else if (Text[i] == Separator) {
      parts.push_back(Text.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  parts.push_back(Text.substr(begin));
  return parts;
}

// What the types of a TEL say about the number.
enum TTelType : unsigned {
  kTelMobile = 1,    // CELL, MOBILE, IPHONE, TEXT (takes SMS)
  kTelVoice = 2,     // VOICE, MSG
  kTelNonVoice = 4,  // FAX, PAGER, MODEM, BBS
};

struct TParameters {
  bool QuotedPrintable = false;
  bool Base64 = false;
  std::string Charset;  // upper case; the first one given
  unsigned TelTypes = 0;
};

void ApplyType(std::string_view Type, TParameters& Parameters) {
  Type = TrimBlanks(Type);
  for (std::string_view mobile : {"CELL", "MOBILE", "IPHONE", "TEXT"}) {
    if (SameAsciiText(Type, mobile)) {
      Parameters.TelTypes |= kTelMobile;
    }
  }
  for (std::string_view voice : {"VOICE", "MSG"}) {
    if (SameAsciiText(Type, voice)) {
      Parameters.TelTypes |= kTelVoice;
    }
  }
  for (std::string_view other : {"FAX", "PAGER", "MODEM", "BBS"}) {
    if (SameAsciiText(Type, other)) {
      Parameters.TelTypes |= kTelNonVoice;
    }
  }
}

void ApplyEncoding(std::string_view Encoding, TParameters& Parameters) {
  Encoding = TrimBlanks(Encoding);
  if (SameAsciiText(Encoding, "QUOTED-PRINTABLE")) {
    Parameters.QuotedPrintable = true;
  } else if (SameAsciiText(Encoding, "B") || SameAsciiText(Encoding, "BASE64")) {
    Parameters.Base64 = true;
  }
}

void ApplyParameter(std::string_view Parameter, TParameters& Parameters) {
  const std::size_t equals = Parameter.find('=');
  if (equals == std::string_view::npos) {
    // A bare value, as version 2.1 writes them: a type or an encoding.
    ApplyEncoding(Parameter, Parameters);
    ApplyType(Parameter, Parameters);
    return;
  }
  const std::string_view name = TrimBlanks(Parameter.substr(0, equals));
  std::string value;
  for (char c : Parameter.substr(equals + 1)) {
    if (c != '"') {
      value += c;
    }
  }
  if (SameAsciiText(name, "TYPE")) {
    for (std::string_view type : SplitUnescaped(value, ',')) {
      ApplyType(type, Parameters);
    }
  } else if (SameAsciiText(name, "ENCODING")) {
    ApplyEncoding(value, Parameters);
  } else if (SameAsciiText(name, "CHARSET") && Parameters.Charset.empty()) {
    Parameters.Charset = AsciiUpper(TrimBlanks(value));
  }
}

// The colon that ends a property's name and parameters: the first one outside double quotes
// (a quoted parameter value may hold one), or the first of all when quotes are unbalanced.
std::size_t ValueColon(std::string_view Line) {
  bool quoted = false;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '"') {
      quoted = !quoted;
    } else if (Line[i] == ':' && !quoted) {
      return i;
    }
  }
  return Line.find(':');
}

struct TProperty {
  std::string_view Group;  // "item1" of "item1.TEL"; empty for none
  std::string_view Name;
  TParameters Parameters;
  std::string_view Value;  // raw: still escaped and encoded
};

// A line of a card, unfolded. A line without a colon is a property without a value.
TProperty ParseProperty(std::string_view Line) {
  TProperty property;
  const std::size_t colon = ValueColon(Line);
  const std::string_view head = Line.substr(0, colon);
  if (colon != std::string_view::npos) {
    property.Value = Line.substr(colon + 1);
  }
  std::size_t nameEnd = std::min(head.find(';'), head.size());
  const std::string_view name = TrimBlanks(head.substr(0, nameEnd));
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    property.Name = name;
  } else {
    property.Group = name.substr(0, dot);
    property.Name = name.substr(dot + 1);
  }
  // Parameters, each ending at a semicolon outside double quotes.
  bool quoted = false;
  std::size_t begin = nameEnd + 1;
  for (std::size_t i = begin; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') {
      quoted = !quoted;
    } else if (i == head.size() || (head[i] == ';' && !quoted)) {
      if (i > begin) {
        ApplyParameter(head.substr(begin, i - begin), property.Parameters);
      }
      begin = i + 1;
    }
  }
  return property;
}

bool IsCardBoundary(std::string_view Line) {
  const std::string_view line = TrimBlanks(Line);
  return SameAsciiText(line, "BEGIN:VCARD") || SameAsciiText(line, "END:VCARD");
}

// Whether the line (so far) is a QUOTED-PRINTABLE property, known once its value colon has
// been read. Remembers how far it looked, so that a long line is scanned once.
class TQuotedPrintableScan {
 public:
  bool Is(std::string_view Line) {
    if (!known_) {
      for (; pos_ < Line.size(); ++pos_) {
        if (Line[pos_] == '"') {
          quoted_ = !quoted_;
        } else if (Line[pos_] == ':' && !quoted_) {
          known_ = true;
          is_ = ParseProperty(Line.substr(0, pos_ + 1)).Parameters.QuotedPrintable;
          break;
        }
      }
    }
    return known_ && is_;
  }

 private:
  std::size_t pos_ = 0;
  bool quoted_ = false;
  bool known_ = false;
  bool is_ = false;
};

// Reads the next line of the file with its continuations into Line: lines that begin with a
// blank or tab (folding), and after a QUOTED-PRINTABLE line that ends in "=" the next line
// whatever it begins with (a soft line break), unless that one begins or ends a card. Returns
// the number of its first line.
std::size_t ReadUnfoldedLine(TLineReader& Lines, std::string& Line) {
  Line.assign(Lines.Next());
  const std::size_t number = Lines.Number();
  TQuotedPrintableScan quotedPrintable;
  while (!Lines.AtEnd()) {
    const std::string_view next = Lines.Peek();
    if (!Line.empty() && Line.back() == '=' && quotedPrintable.Is(Line) && !IsCardBoundary(next)) {
      Line.pop_back();
      Line.append(next);
    } else if (!next.empty() && IsBlank(next.front())) {
      Line.append(next.substr(1));
    } else {
      break;
    }
    Lines.Next();
  }
  return number;
}

// A value kept undecoded until the file's default text is known.
struct TRawValue {
  std::string Bytes;  // QUOTED-PRINTABLE already decoded
  std::string Charset;
  bool QuotedPrintable = false;
};

TRawValue RawValue(const TProperty& Property) {
  TRawValue value;
  value.QuotedPrintable = Property.Parameters.QuotedPrintable;
  value.Bytes =
      value.QuotedPrintable ? DecodeQuotedPrintable(Property.Value) : std::string(Property.Value);
  value.Charset = Property.Parameters.Charset;
  return value;
}

struct TTel {
  std::string Number;
  std::string Group;  // upper case
  unsigned Types = 0;
  std::size_t Order = 0;  // of the TEL in its card

  bool NonVoiceOnly() const { return (Types & kTelNonVoice) != 0 && (Types & kTelVoice) == 0; }
};

// A card being read: what it says, kept until its END:VCARD.
struct TCardDraft {
  std::size_t BeginLine = 0;
  bool Version21 = false;
  std::optional<TRawValue> Name;
  std::optional<TRawValue> FormattedName;
  std::optional<TRawValue> Organization;
  std::size_t TelCount = 0;
  // The first distinct numbers outside groups, mobiles and voice numbers: only those can make
  // the list, so a card of a million TELs holds six. Once there are three mobiles, later TELs
  // cannot make it at all.
  std::vector<TTel> Mobiles;
  std::vector<TTel> Voices;
  // TELs in a group, whose X-ABLabel may come after them.
  std::vector<TTel> Grouped;
  std::set<std::string> MobileGroups;
};

// A card with numbers, its names still to decode.
struct TReadCard {
  bool Version21 = false;
  std::optional<TRawValue> Name;
  std::optional<TRawValue> FormattedName;
  std::optional<TRawValue> Organization;
  std::vector<std::string> Numbers;
};

bool IsNamed(const TProperty& Property, std::string_view Name) {
  return SameAsciiText(Property.Name, Name);
}

void AddTel(const TProperty& Property, TCardDraft& Card, TCharsetConverter& Converter) {
  if (Card.Mobiles.size() == kMaxNumbers || Property.Parameters.Base64) {
    return;
  }
  const TRawValue raw = RawValue(Property);
  std::optional<std::string> number = ImportedNumber(
      Unescape(DecodeValue(raw.Bytes, raw.Charset, TDefaultText::Utf8IfValid, Converter)));
  if (!number) {
    return;
  }
  TTel tel{std::move(*number), AsciiUpper(Property.Group), Property.Parameters.TelTypes,
           Card.TelCount++};
  if (!tel.Group.empty()) {
    Card.Grouped.push_back(std::move(tel));
    return;
  }
  std::vector<TTel>* list = (tel.Types & kTelMobile) != 0 ? &Card.Mobiles
                            : tel.NonVoiceOnly()          ? nullptr
                                                          : &Card.Voices;
  if (list != nullptr && list->size() < kMaxNumbers &&
      std::none_of(list->begin(), list->end(),
                   [&tel](const TTel& Other) { return Other.Number == tel.Number; })) {
    list->push_back(std::move(tel));
  }
}

void AddProperty(const TProperty& Property, TCardDraft& Card, TCharsetConverter& Converter) {
  const auto keep = [&Property](std::optional<TRawValue>& Slot) {
    if (!Slot && !Property.Parameters.Base64) {
      Slot = RawValue(Property);
    }
  };
  if (IsNamed(Property, "TEL")) {
    AddTel(Property, Card, Converter);
  } else if (IsNamed(Property, "N")) {
    keep(Card.Name);
  } else if (IsNamed(Property, "FN")) {
    keep(Card.FormattedName);
  } else if (IsNamed(Property, "ORG")) {
    keep(Card.Organization);
  } else if (IsNamed(Property, "VERSION")) {
    Card.Version21 = TrimBlanks(Property.Value) == "2.1";
  } else if (IsNamed(Property, "X-ABLABEL") && !Property.Group.empty()) {
    const std::string label = RawValue(Property).Bytes;
    if (ContainsAscii(label, "mobile") || ContainsAscii(label, "cell") ||
        ContainsAscii(label, "iphone")) {
      Card.MobileGroups.insert(AsciiUpper(Property.Group));
    }
  }
}

std::vector<std::string> CardNumbers(const TCardDraft& Card) {
  std::vector<const TTel*> mobiles;
  std::vector<const TTel*> voices;
  for (const TTel& tel : Card.Mobiles) {
    mobiles.push_back(&tel);
  }
  for (const TTel& tel : Card.Voices) {
    voices.push_back(&tel);
  }
  for (const TTel& tel : Card.Grouped) {
    if ((tel.Types & kTelMobile) != 0 || Card.MobileGroups.contains(tel.Group)) {
      mobiles.push_back(&tel);
    } else if (!tel.NonVoiceOnly()) {
      voices.push_back(&tel);
    }
  }
  TNumberList numbers;
  for (std::vector<const TTel*>* list : {&mobiles, &voices}) {
    std::sort(list->begin(), list->end(),
              [](const TTel* A, const TTel* B) { return A->Order < B->Order; });
    for (const TTel* tel : *list) {
      numbers.Add(tel->Number);
    }
  }
  return numbers.Take();
}

// One component of N: its values (split at unescaped commas, except in version 2.1, where a
// comma is a comma) joined by a blank.
std::string NameComponent(const std::vector<std::string_view>& Components, std::size_t Index,
                          bool Version21) {
  if (Index >= Components.size()) {
    return {};
  }
  if (Version21) {
    return CleanName(Unescape(Components[Index]));
  }
  std::string joined;
  for (std::string_view value : SplitUnescaped(Components[Index], ',')) {
    const std::string clean = CleanName(Unescape(value));
    if (!clean.empty()) {
      if (!joined.empty()) {
        joined += ' ';
      }
      joined += clean;
    }
  }
  return joined;
}

TImportedContact ContactOf(TReadCard& Card, TDefaultText Default, TCharsetConverter& Converter) {
  TImportedContact contact;
  const auto decode = [&](const TRawValue& Raw) {
    return DecodeValue(Raw.Bytes, Raw.Charset,
                       Raw.QuotedPrintable ? TDefaultText::Utf8IfValid : Default, Converter);
  };
  if (Card.Name) {
    const std::string text = decode(*Card.Name);
    const std::vector<std::string_view> components = SplitUnescaped(text, ';');
    contact.LastName = NameComponent(components, 0, Card.Version21);
    contact.FirstName = NameComponent(components, 1, Card.Version21);
    contact.MiddleName = NameComponent(components, 2, Card.Version21);
  }
  if (HasNoName(contact) && Card.FormattedName) {
    SplitFullName(CleanName(Unescape(decode(*Card.FormattedName))), contact);
  }
  if (HasNoName(contact) && Card.Organization) {
    const std::string text = decode(*Card.Organization);
    contact.FirstName = CleanName(Unescape(SplitUnescaped(text, ';').front()));
  }
  contact.Numbers = std::move(Card.Numbers);
  return contact;
}

bool IsCardLine(const TProperty& Property, std::string_view Keyword) {
  return Property.Group.empty() && IsNamed(Property, Keyword) &&
         SameAsciiText(TrimBlanks(Property.Value), "VCARD");
}

std::vector<TImportedContact> ReadVCardText(std::string_view Text, TImportStats& Stats) {
  Stats = {};
  TLineReader lines(WithoutUtf8ByteOrderMark(Text));
  TCharsetConverter converter;
  std::vector<TReadCard> cards;
  TCardDraft card;
  // 0 outside cards, 1 in a card, more in a card inside it.
  std::size_t depth = 0;
  bool anyCard = false;
  // Whether every line without a CHARSET of its own is valid UTF-8, which makes the file's
  // default UTF-8 rather than Windows-1252. Lines are checked unfolded, so that a character
  // folded in two counts whole.
  bool allUtf8 = true;
  std::string line;
  while (!lines.AtEnd()) {
    const std::size_t number = ReadUnfoldedLine(lines, line);
    // Files joined into one keep the byte-order marks they began with.
    if (line.starts_with(kUtf8ByteOrderMark)) {
      line.erase(0, kUtf8ByteOrderMark.size());
    }
    const TProperty property = ParseProperty(line);
    if (allUtf8 && property.Parameters.Charset.empty() && !IsValidUtf8(line)) {
      allUtf8 = false;
    }
    if (IsCardLine(property, "BEGIN")) {
      if (depth == 0) {
        card = TCardDraft{};
        card.BeginLine = number;
        anyCard = true;
      }
      ++depth;
    } else if (IsCardLine(property, "END")) {
      if (depth == 0) {
        throw EImportError(number, "END:VCARD without a BEGIN:VCARD before it");
      }
      if (--depth == 0) {
        ++Stats.Records;
        std::vector<std::string> numbers = CardNumbers(card);
        if (numbers.empty()) {
          ++Stats.WithoutNumber;
        } else {
          cards.push_back(TReadCard{card.Version21, std::move(card.Name),
                                    std::move(card.FormattedName), std::move(card.Organization),
                                    std::move(numbers)});
        }
      }
    } else if (depth == 0) {
      if (!IsBlankLine(line)) {
        throw EImportError(number, "text outside a card (a card begins with BEGIN:VCARD)");
      }
    } else if (IsNamed(property, "AGENT") &&
               SameAsciiText(TrimBlanks(property.Value), "BEGIN:VCARD")) {
      // The agent's own card follows, up to its END:VCARD.
      ++depth;
    } else if (depth == 1) {
      AddProperty(property, card, converter);
    }
  }
  if (depth > 0) {
    throw EImportError(lines.Number(), "the file ends inside the card that begins on line " +
                                           std::to_string(card.BeginLine) + " (no END:VCARD)");
  }
  if (!anyCard) {
    throw EImportError(std::max<std::size_t>(lines.Number(), 1),
                       "the file holds no card (no BEGIN:VCARD line)");
  }
  const TDefaultText defaultText = allUtf8 ? TDefaultText::Utf8IfValid : TDefaultText::Windows1252;
  std::vector<TImportedContact> contacts;
  contacts.reserve(cards.size());
  for (TReadCard& read : cards) {
    contacts.push_back(ContactOf(read, defaultText, converter));
  }
  return contacts;
}

// ---------------------------------------------------------------------------------------------
// CSV

struct TCsvRow {
  std::vector<std::string> Values;
  std::size_t Line = 0;  // where the row begins

  bool Empty() const {
    return std::all_of(Values.begin(), Values.end(),
                       [](const std::string& Value) { return TrimBlanks(Value).empty(); });
  }
};

// The rows of CSV text (RFC 4180): values in double quotes may hold separators, line breaks and
// doubled quotes; text after a closing quote is kept with the value, and a quote inside an
// unquoted value is a quote. Lines end as TLineReader's do.
class TCsvReader {
 public:
  TCsvReader(std::string_view Text, char Separator, std::size_t FirstLine)
      : text_(Text), separator_(Separator), line_(FirstLine) {}

  bool Next(TCsvRow& Row) {
    if (pos_ >= text_.size()) {
      return false;
    }
    Row.Values.clear();
    Row.Line = line_;
    std::string value;
    for (;;) {
      if (pos_ < text_.size() && text_[pos_] == '"') {
        ReadQuoted(value);
      }
      while (pos_ < text_.size() && text_[pos_] != separator_ && text_[pos_] != '\r' &&
             text_[pos_] != '\n') {
        value += text_[pos_++];
      }
      Row.Values.push_back(std::move(value));
      value.clear();
      if (pos_ < text_.size() && text_[pos_] == separator_) {
        ++pos_;
        continue;
      }
      SkipLineEnd();
      return true;
    }
  }

 private:
  void ReadQuoted(std::string& Value) {
    const std::size_t beginLine = line_;
    ++pos_;
    for (;;) {
      const std::size_t quote = text_.find('"', pos_);
      if (quote == std::string_view::npos) {
        // Reading stopped on the last line; a line end at the very end starts no further one.
        std::string_view rest = text_.substr(pos_);
        if (rest.ends_with('\n')) {
          rest.remove_suffix(1);
        }
        while (rest.ends_with('\r')) {
          rest.remove_suffix(1);
        }
        CountLines(rest);
        throw EImportError(line_, "the file ends inside a quoted value that begins on line " +
                                      std::to_string(beginLine));
      }
      CountLines(text_.substr(pos_, quote - pos_));
      Value.append(text_.substr(pos_, quote - pos_));
      pos_ = quote + 1;
      if (pos_ < text_.size() && text_[pos_] == '"') {
        Value += '"';
        ++pos_;
      } else {
        return;
      }
    }
  }

  // Counts the line ends in Text, each as TLineReader sees one.
  void CountLines(std::string_view Text) {
    std::size_t i = 0;
    while (i < Text.size()) {
      if (Text[i] == '\r') {
        while (i < Text.size() && Text[i] == '\r') {
          ++i;
        }
        if (i < Text.size() && Text[i] == '\n') {
          ++i;
        }
        ++line_;
      } else {
        line_ += Text[i++] == '\n' ? 1 : 0;
      }
    }
  }

  void SkipLineEnd() {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && text_[pos_] == '\r') {
      ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '\n') {
      ++pos_;
    }
    if (pos_ > from) {
      ++line_;
    }
  }

  std::string_view text_;
  char separator_;
  std::size_t pos_ = 0;
  std::size_t line_;
};

// Where the columns the import uses sit in a row, found by name.
struct TCsvColumns {
  std::vector<std::size_t> First, Middle, Last, Full, Organization, Mobile, Voice;
  struct TPhone {
    std::optional<std::size_t> Type;
    std::optional<std::size_t> Value;
  };
  // Google's "Phone N - Type"/"- Label" and "Phone N - Value", by N.
  std::map<int, TPhone> Phones;
  int Known = 0;
  bool HasNameColumn = false;
};

// "Phone 3 - Value" as 3 and "Value".
std::optional<std::pair<int, std::string_view>> GooglePhoneColumn(std::string_view Name) {
  if (!StartsWithAscii(Name, "phone")) {
    return std::nullopt;
  }
  Name = TrimBlanks(Name.substr(5));
  int index = 0;
  std::size_t digits = 0;
  while (digits < Name.size() && digits < 6 && Name[digits] >= '0' && Name[digits] <= '9') {
    index = index * 10 + (Name[digits] - '0');
    ++digits;
  }
  Name = TrimBlanks(Name.substr(digits));
  if (digits == 0 || !Name.starts_with('-')) {
    return std::nullopt;
  }
  return std::pair{index, TrimBlanks(Name.substr(1))};
}

TCsvColumns FindColumns(const std::vector<std::string>& Header) {
  TCsvColumns columns;
  const auto find = [&](std::initializer_list<std::string_view> Names,
                        std::vector<std::size_t>& Found, bool NameColumn) {
    for (std::string_view name : Names) {
      for (std::size_t i = 0; i < Header.size(); ++i) {
        if (SameAsciiText(TrimBlanks(Header[i]), name)) {
          Found.push_back(i);
          ++columns.Known;
          columns.HasNameColumn = columns.HasNameColumn || NameColumn;
          break;
        }
      }
    }
  };
  find({"First Name", "Given Name"}, columns.First, true);
  find({"Middle Name", "Additional Name"}, columns.Middle, true);
  find({"Last Name", "Family Name"}, columns.Last, true);
  find({"Name", "Display Name"}, columns.Full, true);
  find({"Company", "Organization", "Organization Name", "Organization 1 - Name"},
       columns.Organization, false);
  find({"Mobile Phone", "Mobile Number"}, columns.Mobile, false);
  find({"Primary Phone", "Home Phone", "Home Phone 2", "Business Phone", "Business Phone 2",
        "Work Phone", "Company Main Phone", "Other Phone", "Car Phone", "Radio Phone", "Callback",
        "Assistant's Phone"},
       columns.Voice, false);
  for (std::size_t i = 0; i < Header.size(); ++i) {
    const auto phone = GooglePhoneColumn(TrimBlanks(Header[i]));
    if (!phone) {
      continue;
    }
    const auto [index, part] = *phone;
    if (SameAsciiText(part, "Value") && !columns.Phones[index].Value) {
      columns.Phones[index].Value = i;
      ++columns.Known;
    } else if (SameAsciiText(part, "Type") || SameAsciiText(part, "Label")) {
      columns.Phones[index].Type = i;
    }
  }
  // A type without its value column is no phone.
  std::erase_if(columns.Phones, [](const auto& Phone) { return !Phone.second.Value; });
  return columns;
}

std::string_view ValueAt(const TCsvRow& Row, std::size_t Column) {
  return Column < Row.Values.size() ? std::string_view(Row.Values[Column]) : std::string_view();
}

std::string FirstName(const TCsvRow& Row, const std::vector<std::size_t>& Columns) {
  for (std::size_t column : Columns) {
    std::string name = CleanName(ValueAt(Row, column));
    if (!name.empty()) {
      return name;
    }
  }
  return {};
}

// Google joins several numbers of one label with ":::".
void AddNumbers(std::string_view Cell, TNumberList& Numbers) {
  for (;;) {
    const std::size_t joint = Cell.find(":::");
    Numbers.AddText(Cell.substr(0, joint));
    if (joint == std::string_view::npos) {
      return;
    }
    Cell.remove_prefix(joint + 3);
  }
}

enum class TPhoneKind { Mobile, Voice, Other };

TPhoneKind GooglePhoneKind(std::string_view Label) {
  if (ContainsAscii(Label, "mobile") || ContainsAscii(Label, "cell")) {
    return TPhoneKind::Mobile;
  }
  if (ContainsAscii(Label, "fax") || ContainsAscii(Label, "pager")) {
    return TPhoneKind::Other;
  }
  return TPhoneKind::Voice;
}

TImportedContact CsvContact(const TCsvRow& Row, const TCsvColumns& Columns) {
  TImportedContact contact;
  contact.FirstName = FirstName(Row, Columns.First);
  contact.MiddleName = FirstName(Row, Columns.Middle);
  contact.LastName = FirstName(Row, Columns.Last);
  if (HasNoName(contact)) {
    SplitFullName(FirstName(Row, Columns.Full), contact);
  }
  if (HasNoName(contact)) {
    contact.FirstName = FirstName(Row, Columns.Organization);
  }
  TNumberList numbers;
  const auto addPhones = [&](TPhoneKind Kind) {
    for (const auto& [index, phone] : Columns.Phones) {
      const std::string_view label = phone.Type ? ValueAt(Row, *phone.Type) : std::string_view();
      if (GooglePhoneKind(label) == Kind) {
        AddNumbers(ValueAt(Row, *phone.Value), numbers);
      }
    }
  };
  for (std::size_t column : Columns.Mobile) {
    AddNumbers(ValueAt(Row, column), numbers);
  }
  addPhones(TPhoneKind::Mobile);
  for (std::size_t column : Columns.Voice) {
    AddNumbers(ValueAt(Row, column), numbers);
  }
  addPhones(TPhoneKind::Voice);
  contact.Numbers = numbers.Take();
  return contact;
}

// The first row of Text that is not empty, read with Separator.
std::optional<TCsvRow> HeaderRow(std::string_view Text, char Separator, std::size_t FirstLine) {
  TCsvReader reader(Text, Separator, FirstLine);
  TCsvRow row;
  while (reader.Next(row)) {
    if (!row.Empty()) {
      return row;
    }
  }
  return std::nullopt;
}

std::vector<TImportedContact> ReadCsvText(std::string_view Utf8, TImportStats& Stats,
                                          std::string_view NotKnown) {
  Stats = {};
  std::string_view text = Utf8;
  std::size_t firstLine = 1;
  std::optional<char> separator;
  // "sep=;" on the first line, as spreadsheets write it, names the separator.
  {
    TLineReader lines(text);
    const std::string_view first = lines.AtEnd() ? std::string_view() : TrimBlanks(lines.Next());
    if (first.size() == 5 && StartsWithAscii(first, "sep=")) {
      separator = first[4];
      text.remove_prefix(lines.Offset());
      firstLine = 2;
    }
  }
  std::optional<TCsvRow> header;
  TCsvColumns columns;
  for (char candidate : separator ? std::string(1, *separator) : std::string(",;\t")) {
    std::optional<TCsvRow> row = HeaderRow(text, candidate, firstLine);
    if (!row) {
      throw EImportError(1, "the file is empty");
    }
    TCsvColumns found = FindColumns(row->Values);
    if (!header || found.Known > columns.Known) {
      header = std::move(row);
      columns = std::move(found);
      separator = candidate;
    }
  }
  if (columns.Known < 2 || !columns.HasNameColumn) {
    throw EImportError(header->Line, std::string(NotKnown));
  }
  TCsvReader reader(text, *separator, firstLine);
  TCsvRow row;
  while (reader.Next(row) && row.Line < header->Line) {
  }
  std::vector<TImportedContact> contacts;
  while (reader.Next(row)) {
    if (row.Empty()) {
      continue;
    }
    ++Stats.Records;
    TImportedContact contact = CsvContact(row, columns);
    if (contact.Numbers.empty()) {
      ++Stats.WithoutNumber;
    } else {
      contacts.push_back(std::move(contact));
    }
  }
  return contacts;
}

const std::string_view kNotAnExport =
    "not a contacts export of Google Contacts, Outlook or Thunderbird: the header does not name "
    "their columns (\"First Name\", \"Last Name\", \"Mobile Phone\" and the like)";
const std::string_view kNeitherFormat =
    "neither a vCard file (which begins with BEGIN:VCARD) nor a contacts export of Google "
    "Contacts, Outlook or Thunderbird (whose header names columns such as \"First Name\", "
    "\"Last Name\" and \"Mobile Phone\")";

}  // namespace

std::optional<std::string> ImportedNumber(std::string_view Text) {
  std::string_view number = TrimBlanks(Text);
  if (StartsWithAscii(number, "tel:")) {
    number.remove_prefix(4);
  }
  number = number.substr(0, number.find_first_of(",;pPwW"));
  // Letters, "@" and the like can never pass; refusing them here spares an exception per
  // e-mail or SIP address in a large file.
  for (char c : number) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::string_view("0123456789+ \t-./()").find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  std::string normal;
  try {
    normal = NormalizeNumber(number);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  // What is left after one international prefix begins with no other: no country code begins
  // with 0. Such a number would change again each time it is normalised, when sent or exported.
  if (normal.starts_with("00")) {
    return std::nullopt;
  }
  return normal;
}

std::vector<TImportedContact> ReadVCards(std::string_view Bytes, TImportStats& Stats) {
  if (const std::optional<std::string> text = Utf16Text(Bytes)) {
    return ReadVCardText(*text, Stats);
  }
  return ReadVCardText(Bytes, Stats);
}

std::vector<TImportedContact> ReadContactsCsv(std::string_view Bytes, TImportStats& Stats) {
  const std::optional<std::string> utf16 = Utf16Text(Bytes);
  const std::string text = utf16 ? *utf16 : DecodeFileText(std::string(Bytes)).Utf8;
  return ReadCsvText(WithoutUtf8ByteOrderMark(text), Stats, kNotAnExport);
}

std::vector<TImportedContact> ReadContactFile(std::string_view Bytes, TImportStats& Stats) {
  const std::optional<std::string> utf16 = Utf16Text(Bytes);
  const std::string_view text = utf16 ? std::string_view(*utf16) : Bytes;
  TLineReader lines(WithoutUtf8ByteOrderMark(text));
  while (!lines.AtEnd()) {
    const std::string_view line = lines.Next();
    if (IsBlankLine(line)) {
      continue;
    }
    if (SameAsciiText(TrimBlanks(line), "BEGIN:VCARD")) {
      return ReadVCardText(text, Stats);
    }
    const std::string decoded = utf16 ? *utf16 : DecodeFileText(std::string(Bytes)).Utf8;
    return ReadCsvText(WithoutUtf8ByteOrderMark(decoded), Stats, kNeitherFormat);
  }
  throw EImportError(1, "the file is empty");
}

TImportPlan PlanImport(std::vector<TImportedContact> Read, const TImportStats& Stats,
                       const std::vector<std::vector<std::string>>& ExistingNumbers) {
  std::unordered_set<std::string> known;
  for (const std::vector<std::string>& numbers : ExistingNumbers) {
    for (const std::string& number : numbers) {
      if (std::optional<std::string> normal = ImportedNumber(number)) {
        known.insert(std::move(*normal));
      }
    }
  }
  TImportPlan plan;
  plan.WithoutNumber = Stats.WithoutNumber;
  for (TImportedContact& contact : Read) {
    std::vector<std::string> normal;
    for (const std::string& number : contact.Numbers) {
      if (std::optional<std::string> n = ImportedNumber(number)) {
        normal.push_back(std::move(*n));
      }
    }
    if (std::any_of(normal.begin(), normal.end(),
                    [&known](const std::string& Number) { return known.contains(Number); })) {
      ++plan.AlreadyThere;
      continue;
    }
    known.insert(normal.begin(), normal.end());
    plan.ToAdd.push_back(std::move(contact));
  }
  return plan;
}

}  // namespace wrenly
