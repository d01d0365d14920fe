#include "table/csv_line.h"

#include <algorithm>
#include <utility>

#include "table/db_errors.h"

namespace wrenly {

namespace {

// The value starts of a line of one empty value.
constexpr std::uint16_t kFirstStart[] = {0};

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

// Scans Line from the left: a double quote switches between outside and inside quotes, two
// double quotes inside quotes stand for one, and a separator outside quotes starts the next
// value, whose start AtValue is given. Returns whether the line ends inside quotes.
template <typename Function>
bool ScanCsvValues(std::string_view Line, char Separator, Function AtValue) {
  const char* const begin = Line.data();
  const char* const end = begin + Line.size();
  bool inQuotes = false;
  for (const char* p = begin; p != end; ++p) {
    const char c = *p;
    if (c == '"') {
      if (inQuotes && p + 1 != end && p[1] == '"') {
        ++p;
      } else {
        inQuotes = !inQuotes;
      }
    } else if (c == Separator && !inQuotes) {
      AtValue(static_cast<std::size_t>(p - begin + 1));
    }
  }
  return inQuotes;
}

// Appends Text enclosed in double quotes, each double quote doubled and every other character
// given to Put.
template <typename Function>
void AppendQuoted(std::string& Out, std::string_view Text, Function Put) {
  Out.push_back('"');
  for (const char c : Text) {
    if (c == '"') {
      Out += "\"\"";
    } else {
      Put(Out, c);
    }
  }
  Out.push_back('"');
}

// The characters of a quoted value: CR and LF become backslash sequences so that the record
// stays on one line, a tab stays, and any other control character is dropped.
void PutQuotedChar(std::string& Out, char C) {
  switch (C) {
    case '\r':
      Out += "\\r";
      break;
    case '\n':
      Out += "\\n";
      break;
    case '\t':
      Out.push_back(C);
      break;
    default:
      if (static_cast<unsigned char>(C) >= 32) {
        Out.push_back(C);
      }
  }
}

std::string QuotedCsvValue(std::string_view Text) {
  std::string out;
  out.reserve(Text.size() + 2);
  AppendQuoted(out, Text, PutQuotedChar);
  return out;
}

}  // namespace

void RaiseTooManyColumns() {
  throw ERangeError("CsvData - Internal Limit of MAXCOLUMNS (" + std::to_string(kMaxCsvColumns) +
                    ") reached. CSV Data has too many columns");
}

void RaiseLineTooLong(std::string_view Line) {
  throw ECsvLineTooLong(Line);
}

int SplitCsvValues(std::string_view Line, char Separator, std::vector<std::uint16_t>& Starts) {
  Starts.push_back(0);
  int count = 1;
  ScanCsvValues(Line, Separator, [&](std::size_t Start) {
    if (count == kMaxCsvColumns) {
      RaiseTooManyColumns();
    }
    Starts.push_back(static_cast<std::uint16_t>(Start));
    ++count;
  });
  return count;
}

void AppendEmptyValues(std::string& Line, int Count, char Separator) {
  std::size_t last = 0;
  if (ScanCsvValues(Line, Separator, [&](std::size_t Start) { last = Start; })) {
    std::string scratch;
    const std::string value(DecodeCsvValue(std::string_view(Line).substr(last), scratch));
    Line.resize(last);
    // Every character kept as it is, control characters too: the value must read as before.
    AppendQuoted(Line, value, [](std::string& Out, char C) { Out.push_back(C); });
  }
  Line.append(static_cast<std::size_t>(Count), Separator);
}

TRecordLine::TRecordLine() : data_(""), size_(0), count_(1), starts_(kFirstStart) {}

TRecordLine::TRecordLine(std::string Text, char Separator)
    : owned_(std::make_unique<TOwned>(TOwned{std::move(Text), {}})) {
  count_ = static_cast<std::uint16_t>(SplitCsvValues(owned_->Text, Separator, owned_->Starts));
  PointAtOwned();
}

TRecordLine::TRecordLine(const TRecordLine& Other)
    : data_(Other.data_), size_(Other.size_), count_(Other.count_), starts_(Other.starts_) {
  if (Other.owned_) {
    owned_ = std::make_unique<TOwned>(*Other.owned_);
    PointAtOwned();
  }
}

TRecordLine& TRecordLine::operator=(const TRecordLine& Other) {
  if (this != &Other) {
    *this = TRecordLine(Other);
  }
  return *this;
}

void TRecordLine::PointAtOwned() {
  data_ = owned_->Text.data();
  size_ = static_cast<std::uint32_t>(owned_->Text.size());
  starts_ = owned_->Starts.data();
}

std::string_view TRecordLine::RawValue(int Position) const {
  const std::size_t begin = starts_[Position];
  const std::size_t end = Position + 1 < count_ ? starts_[Position + 1] - 1u : size_;
  return Text().substr(begin, end - begin);
}

std::string_view TRecordLine::Value(int Position, std::string& Scratch) const {
  if (Position < 0 || Position >= ValueCount()) {
    return {};
  }
  return DecodeCsvValue(RawValue(Position), Scratch);
}

std::string_view DecodeCsvValue(std::string_view Raw, std::string& Scratch) {
  std::string_view value = Raw;
  while (!value.empty() && IsBlank(value.front())) {
    value.remove_prefix(1);
  }
  while (!value.empty() && IsBlank(value.back())) {
    value.remove_suffix(1);
  }
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
    return value;
  }
  value = value.substr(1, value.size() - 2);
  if (value.find("\"\"") == std::string_view::npos) {
    return value;
  }
  Scratch.clear();
  for (std::size_t i = 0; i < value.size(); ++i) {
    Scratch.push_back(value[i]);
    if (value[i] == '"' && i + 1 < value.size() && value[i + 1] == '"') {
      ++i;
    }
  }
  return Scratch;
}

std::string TRecordLine::Value(int Position) const {
  std::string scratch;
  return std::string(Value(Position, scratch));
}

void TRecordLine::SetValue(int Position, std::string_view Text, char Separator) {
  std::string text(this->Text());
  if (Position >= ValueCount()) {
    AppendEmptyValues(text, Position - ValueCount() + 1, Separator);
  }
  const TRecordLine extended(std::move(text), Separator);
  const std::string_view old = extended.RawValue(Position);
  std::string changed(
      extended.Text().substr(0, static_cast<std::size_t>(old.data() - extended.data_)));
  // A line beginning with ">>" is a comment to the reader: the record would vanish.
  changed += Position == 0 && Text.starts_with(">>") ? QuotedCsvValue(Text)
                                                     : EncodeCsvValue(Text, Separator);
  changed +=
      extended.Text().substr(static_cast<std::size_t>(old.data() - extended.data_) + old.size());
  // Checked before anything changes: a longer line would make the whole file unreadable.
  if (changed.size() >= kCsvLineTooLong) {
    RaiseLineTooLong(changed);
  }
  *this = TRecordLine(std::move(changed), Separator);
}

std::string EncodeCsvValue(std::string_view Text, char Separator) {
  const bool quoted = std::any_of(Text.begin(), Text.end(), [Separator](char c) {
    return c == Separator || c == '\r' || c == '\n' || c == '"';
  });
  return quoted ? QuotedCsvValue(Text) : std::string(Text);
}

}  // namespace wrenly
