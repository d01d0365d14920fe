#include "table_round_trip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_files.h"
#include "table/db_errors.h"

namespace wrenly::fuzz {

namespace {

namespace fs = std::filesystem;
using TValues = std::vector<std::string>;

constexpr std::size_t kMaxOperations = 256;
constexpr std::string_view kOperations = "flnpeiascdxw";
constexpr std::size_t kFieldSize = 80;

[[noreturn]] void Fail(const std::string& What) {
  fuzz::Fail("table round trip", What);
}

// Lets the harness see the record lines, to know which records a write leaves unreadable on
// purpose (an empty line is no record).
class TInspectedTable : public TCsvDataSet {
 public:
  using TDataSet::Records;
};

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

// What a field reads after Text was written into it: the field keeps Text up to a NUL and at
// most kFieldSize characters; a value needing quotes reads back with CR and LF as backslash
// sequences and other control characters dropped; one without reads back without its outer
// blanks. A first value beginning with ">>" is quoted too, and the harness does not know which
// value of the line a field is, so such a text may read either way.
std::vector<std::string> Readings(std::string_view Text, char Separator) {
  Text = Text.substr(0, Text.find('\0')).substr(0, kFieldSize);
  auto quoted = [&] {
    std::string out;
    for (const char c : Text) {
      if (c == '\r') {
        out += "\\r";
      } else if (c == '\n') {
        out += "\\n";
      } else if (c == '\t' || static_cast<unsigned char>(c) >= 32) {
        out.push_back(c);
      }
    }
    return out.substr(0, kFieldSize);
  };
  auto plain = [&] {
    std::string_view value = Text;
    while (!value.empty() && IsBlank(value.front())) {
      value.remove_prefix(1);
    }
    while (!value.empty() && IsBlank(value.back())) {
      value.remove_suffix(1);
    }
    return std::string(value);
  };
  if (Text.find_first_of(std::string{Separator, '\r', '\n', '"'}) != std::string_view::npos) {
    return {quoted()};
  }
  if (Text.starts_with(">>")) {
    return {plain(), quoted()};
  }
  return {plain()};
}

std::string Printable(std::string_view Text) {
  std::string out;
  for (const char c : Text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127 || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  return "\"" + out + "\"";
}

std::string Printable(const TValues& Values) {
  std::string out = "[";
  for (const std::string& value : Values) {
    out += (out.size() > 1 ? ", " : "") + Printable(value);
  }
  return out + "]";
}

class TRoundTrip {
 public:
  explicit TRoundTrip(void (&Configure)(TCsvDataSet&)) {
    Configure(table_);
    path_ = WorkDir() / table_.FileName;
    table_.FileName = path_.string();
    for (int i = 0; i < table_.FieldCount(); ++i) {
      if (!table_.Fields(i).Calculated()) {
        stored_.push_back(i);
      }
    }
  }

  // Reads File as the table's file; false when it raised one of the errors of a file that
  // cannot be read as a table.
  bool Open(std::string_view File) {
    WriteFile(path_, File);
    try {
      table_.Open();
    } catch (const ECsvDataSetError& error) {
      const std::string message = error.what();
      const std::string prefix = path_.string() + ": ";
      if (message.starts_with("CSV string is too long: ") ||
          message == prefix + "Error processing first line of CSV file" ||
          (message.starts_with(prefix + "ProcessCsvHeaderRow: Field ") &&
           message.ends_with(" found in file, but not in field definitions"))) {
        return false;
      }
      Fail("undocumented error at open: " + message);
    } catch (const ERangeError& error) {
      CheckColumnLimit(error.what());
      return false;
    } catch (const std::exception& error) {
      Fail(std::string("undocumented error at open: ") + error.what());
    }
    model_ = AllRows();
    return true;
  }

  void Run(std::string_view Script) {
    std::size_t done = 0;
    while (!Script.empty() && done++ < kMaxOperations) {
      const char byte = Script.front();
      Script.remove_prefix(1);
      char operation = kOperations.find(byte) != std::string_view::npos
                           ? byte
                           : kOperations[static_cast<unsigned char>(byte) % kOperations.size()];
      std::size_t field = 0;
      std::string_view text;
      if (operation == 'w') {
        if (!Script.empty()) {
          const char pick = Script.front();
          field = (pick >= '0' && pick <= '9' ? static_cast<std::size_t>(pick - '0')
                                              : static_cast<unsigned char>(pick)) %
                  stored_.size();
          Script.remove_prefix(1);
        }
        const std::size_t end = std::min(Script.find('\0'), Script.size());
        text = Script.substr(0, end);
        Script.remove_prefix(std::min(end + 1, Script.size()));
      }
      Step(operation, field, text);
      CheckCurrent(std::string(1, operation));
    }
    Step('x', 0, {});
  }

 private:
  bool Editing() const { return table_.State() == dsEdit || table_.State() == dsInsert; }

  TValues Current() const {
    TValues values;
    for (const int i : stored_) {
      values.push_back(table_.Fields(i).AsString());
    }
    return values;
  }

  // Every record, walking the cursor from the first: only while browsing.
  std::vector<TValues> AllRows() {
    std::vector<TValues> rows;
    for (table_.First(); !table_.Eof(); table_.Next()) {
      rows.push_back(Current());
    }
    table_.First();
    return rows;
  }

  void CheckColumnLimit(const std::string& Message) {
    if (Message !=
        "CsvData - Internal Limit of MAXCOLUMNS (120) reached. CSV Data has too many "
        "columns") {
      Fail("undocumented range error: " + Message);
    }
  }

  // The table's own error for an operation of the model that the state does not allow.
  void CheckModelError(const std::exception& Error, std::string_view Expected) {
    if (Error.what() != table_.Name + ": " + std::string(Expected)) {
      Fail("unexpected error: " + std::string(Error.what()));
    }
  }

  void Settle(bool Editing, bool Modified, bool Inserting, int At, const TValues& Working) {
    if (!Editing || !Modified) {
      return;
    }
    if (Inserting) {
      model_.insert(model_.begin() + At, Working);
    } else {
      model_[static_cast<std::size_t>(At)] = Working;
    }
  }

  void Step(char Operation, std::size_t Field, std::string_view Text) {
    const bool editing = Editing();
    const bool inserting = table_.State() == dsInsert;
    const bool modified = table_.Modified();
    const int at = table_.RecNo();
    const TValues working = editing ? Current() : TValues{};
    try {
      switch (Operation) {
        case 'f':
        case 'l':
        case 'n':
        case 'p':
          if (Operation == 'f') {
            table_.First();
          } else if (Operation == 'l') {
            table_.Last();
          } else {
            table_.MoveBy(Operation == 'n' ? 1 : -1);
          }
          Settle(editing, modified, inserting, at, working);
          break;
        case 'e':
          table_.Edit();
          if (!editing) {
            CheckBegun();
          }
          break;
        case 'i':
        case 'a':
          Operation == 'i' ? table_.Insert() : table_.Append();
          Settle(editing, modified, inserting, at, working);
          CheckBegun();
          break;
        case 's':
          table_.Post();
          if (!editing) {
            Fail("posted while browsing");
          }
          Settle(true, true, inserting, at, working);
          break;
        case 'c':
          table_.Cancel();
          break;
        case 'd':
          table_.Delete();
          if (!inserting) {
            if (model_.empty()) {
              Fail("deleted from an empty table");
            }
            model_.erase(model_.begin() + at);
          }
          break;
        case 'w':
          Write(Field, Text, editing);
          break;
        case 'x':
          Reopen();
          break;
      }
    } catch (const EDatabaseError& error) {
      if (Operation == 's' && !editing) {
        CheckModelError(error, "Dataset not in edit or insert mode");
      } else if (Operation == 'd' && !editing && model_.empty()) {
        CheckModelError(error, "Cannot perform this operation on an empty dataset");
      } else {
        Fail(std::string("undocumented error at '") + Operation + "': " + error.what());
      }
    }
  }

  // An edit or insert just began: the working copy is the current record, or all empty.
  void CheckBegun() {
    if (!Editing()) {
      Fail("no edit began");
    }
    const TValues expected = table_.State() == dsInsert
                                 ? TValues(stored_.size())
                                 : model_[static_cast<std::size_t>(table_.RecNo())];
    if (Current() != expected) {
      Fail("the record being edited reads " + Printable(Current()) + ", not " +
           Printable(expected));
    }
  }

  void Write(std::size_t Field, std::string_view Text, bool Editing) {
    const TValues before = Current();
    TField& field = table_.Fields(stored_[Field]);
    // A write that would make the line too long to read, or give it too many values, is refused
    // and leaves the record as it was.
    bool refused = false;
    try {
      field.SetAsString(Text);
    } catch (const ECsvDataSetError& error) {
      if (!std::string_view(error.what()).starts_with("CSV string is too long: ")) {
        Fail(std::string("undocumented error at a write: ") + error.what());
      }
      refused = true;
    } catch (const ERangeError& error) {
      CheckColumnLimit(error.what());
      refused = true;
    } catch (const EDatabaseError& error) {
      if (Editing) {
        Fail(std::string("undocumented error at a write: ") + error.what());
      }
      CheckModelError(error, "Dataset not in edit or insert mode");
      return;
    }
    if (!Editing) {
      Fail("wrote while browsing");
    }
    TValues after = Current();
    const std::string written = after[Field];
    const std::vector<std::string> readings = Readings(Text, table_.Separator);
    if (refused ? written != before[Field]
                : std::find(readings.begin(), readings.end(), written) == readings.end()) {
      Fail(table_.Fields(stored_[Field]).FieldName() + " written as " + Printable(Text) +
           " reads " + Printable(written));
    }
    after[Field] = before[Field];
    if (after != before) {
      Fail("writing " + table_.Fields(stored_[Field]).FieldName() + " changed the record from " +
           Printable(before) + " to " + Printable(Current()));
    }
  }

  // Closing writes the records if they changed; opening reads back each one, except a record
  // whose line is empty, which is no record in a file.
  void Reopen() {
    table_.Cancel();
    std::vector<TValues> expected;
    for (std::size_t i = 0; i < model_.size(); ++i) {
      if (!table_.Records()[i].Text().empty()) {
        expected.push_back(model_[i]);
      }
    }
    try {
      table_.Close();
      table_.Open();
    } catch (const std::exception& error) {
      Fail(std::string("the table does not read back what it wrote: ") + error.what());
    }
    model_ = AllRows();
    if (model_ != expected) {
      std::string rows;
      for (std::size_t i = 0; i < std::max(model_.size(), expected.size()); ++i) {
        rows += "\n  read    " + (i < model_.size() ? Printable(model_[i]) : "-") + "\n  written " +
                (i < expected.size() ? Printable(expected[i]) : "-");
      }
      Fail("the records read back differ:" + rows);
    }
  }

  // After every operation: as many records as the model, and the current one reads as the
  // model says, or as the working copy while it is being edited.
  void CheckCurrent(const std::string& After) {
    if (table_.RecordCount() != static_cast<int>(model_.size())) {
      Fail("after '" + After + "': " + std::to_string(table_.RecordCount()) + " records, not " +
           std::to_string(model_.size()));
    }
    if (Editing() || table_.RecNo() < 0) {
      return;
    }
    const TValues& expected = model_[static_cast<std::size_t>(table_.RecNo())];
    if (Current() != expected) {
      Fail("after '" + After + "' record " + std::to_string(table_.RecNo()) + " reads " +
           Printable(Current()) + ", not " + Printable(expected));
    }
  }

  TInspectedTable table_;
  fs::path path_;
  std::vector<int> stored_;
  std::vector<TValues> model_;
};

}  // namespace

int RunTableRoundTrip(void (&Configure)(TCsvDataSet&), const std::uint8_t* Data, std::size_t Size) {
  const std::string_view input(reinterpret_cast<const char*>(Data), Size);
  const std::size_t end = std::min(input.find('\0'), input.size());
  TRoundTrip trip(Configure);
  if (trip.Open(input.substr(0, end))) {
    trip.Run(input.substr(std::min(end + 1, input.size())));
  }
  return 0;
}

}  // namespace wrenly::fuzz
