#include "table/csv_dataset.h"

#include <algorithm>
#include <ctime>

#include "platform/file_io.h"
#include "platform/file_text.h"
#include "platform/unicode_text.h"
#include "table/csv_merge.h"
#include "table/db_errors.h"

namespace wrenly {

TCsvDataSet::TCsvDataSet() {
  std::error_code ignored;
  creationDir_ = std::filesystem::current_path(ignored);
}

TCsvDataSet::~TCsvDataSet() {
  CloseForDestruction();
}

std::string TCsvDataSet::ResolvePath() const {
  if (FileName.size() > 2 && FileName[0] == '.' && FileName[1] == '/') {
    return (creationDir_ / FileName).lexically_normal().string();
  }
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(FileName, ec);
  return ec ? FileName : full.lexically_normal().string();
}

void TCsvDataSet::InternalOpen() {
  format_ = {Separator, HasHeaderRow, ValidateHeaderRow};
  columns_ = ParseCsvFieldDef(CsvFieldDef, Separator);
  const std::vector<std::string>& columns = columns_;
  for (int i = 0; i < FieldCount(); ++i) {
    TField& field = Fields(i);
    if (field.Calculated()) {
      continue;
    }
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const std::string& c) {
      return SameText(c, field.FieldName());
    });
    if (column == columns.end()) {
      throw EDatabaseError(Name, "Field '" + field.FieldName() + "' not found");
    }
    BindField(field, static_cast<int>(column - columns.begin()));
  }
  path_ = ResolvePath();
  if (SavesChanges) {
    // Copies left by a program killed while writing would pile up, passwords and all. A table
    // that only reads leaves them to the next one that writes: it changes nothing in the
    // directory, even where it may not write.
    RemoveStaleTemporaryCopies(path_);
  }
  TCsvContent content;
  stamp_ = {};
  readAtNs_ = WallClockNs();
  encoding_ = TFileEncoding::Utf8;
  if (LoadsFromFile && FileExists(path_)) {
    TFileText text = DecodeFileText(ReadWholeFile(path_, &stamp_));
    encoding_ = text.Encoding;
    content = ReadCsvText(std::move(text.Utf8), columns, format_, FileName);
  } else {
    content.Layout = DefinitionLayout(columns);
  }
  layout_ = std::move(content.Layout);
  store_ = std::move(content.Store);
  Records() = std::move(content.Records);
}

namespace {

// "contacts (changed elsewhere 2026-12-13 10-02-07).csv" beside Path: a name that says what the
// copy is and when it was made, and that no file has yet.
std::string KeptCopyPath(const std::string& Path, std::string_view What) {
  const std::filesystem::path path(Path);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H-%M-%S", &local);
  const std::string stem = path.stem().string() + " (" + std::string(What) + " " + when;
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? ")" : " " + std::to_string(n) + ")";
    const std::filesystem::path candidate =
        path.parent_path() / (stem + suffix + path.extension().string());
    if (!FileExists(candidate.string())) {
      return candidate.string();
    }
  }
}

// The first line of a file's text, without its line break.
std::string_view FirstLine(std::string_view Text) {
  return Text.substr(0, std::min(Text.size(), Text.find_first_of("\r\n")));
}

std::string Joined(const std::vector<std::string_view>& Pieces) {
  std::string text;
  for (std::string_view piece : Pieces) {
    text += piece;
  }
  return text;
}

}  // namespace

bool TCsvDataSet::ChangedOnDisk(const TFileStamp& Now) const {
  if (!(Now == stamp_)) {
    return true;
  }
  // Written again within the clock's granularity, at the same size: only the bytes can tell.
  if (Now.Exists && StampInDoubt(Now, readAtNs_)) {
    const std::string_view read = store_ != nullptr ? std::string_view(store_->Text) : "";
    return DecodeFileText(ReadWholeFile(path_)).Utf8 != read;
  }
  return false;
}

void TCsvDataSet::InternalSave() {
  if (!SavesChanges) {
    return;
  }
  // Records never written go to the file straight from the text read, without a copy.
  const TCsvPieces ours(layout_, Records(), format_, store_.get());
  const TFileStamp now = FileStampOf(path_);
  // A file removed meanwhile is written anew: whoever removed it still has nothing lost. What is
  // no regular file is left to the replacement, which refuses it with its usual error.
  if (!now.Exists || !now.Regular || !ChangedOnDisk(now)) {
    std::string converted;
    ReplaceFileContents(path_, EncodeFilePieces(ours.Pieces(), encoding_, converted));
    return;
  }
  SaveOver(ReadWholeFile(path_), ours.Pieces());
}

// The file changed since it was read: this table's changes go on top of the other program's
// where they touch different records; otherwise both versions are kept.
void TCsvDataSet::SaveOver(const std::string& TheirText,
                           const std::vector<std::string_view>& OurPieces) {
  std::optional<std::vector<std::string_view>> merged;
  TCsvContent base;
  TCsvContent theirs;
  TFileText theirText = DecodeFileText(TheirText);
  try {
    base = store_ != nullptr ? ReadCsvText(store_->Text, columns_, format_, FileName)
                             : TCsvContent{layout_, nullptr, {}};
    theirs = ReadCsvText(theirText.Utf8, columns_, format_, FileName);
    // A header that is not examined must still be the one read: another means another table.
    const std::string_view baseHeader =
        store_ != nullptr ? FirstLine(store_->Text) : FirstLine(OurPieces.front());
    const bool sameHeader = !format_.HasHeaderRow || FirstLine(theirText.Utf8) == baseHeader;
    if (sameHeader && theirs.Layout.Positions == layout_.Positions &&
        theirs.Layout.HeaderNames == layout_.HeaderNames) {
      const auto texts = [](const std::vector<TRecordLine>& Lines) {
        std::vector<std::string_view> result;
        result.reserve(Lines.size());
        for (const TRecordLine& line : Lines) {
          result.push_back(line.Text());
        }
        return result;
      };
      merged = MergeLines(texts(base.Records), texts(Records()), texts(theirs.Records));
    }
  } catch (const std::exception&) {
    // Not readable as this table any more: both versions are kept.
  }
  if (merged) {
    std::string text;
    if (format_.HasHeaderRow) {
      for (std::size_t i = 0; i < layout_.HeaderNames.size(); ++i) {
        text += i > 0 ? std::string(1, format_.Separator) : std::string();
        text += layout_.HeaderNames[i];
      }
      text += "\r\n";
    }
    for (std::string_view line : *merged) {
      text.append(line).append("\r\n");
    }
    // Written in the form the other program left the file in.
    ReplaceFileContents(path_, EncodeFileText(text, theirText.Encoding));
    return;
  }
  std::string converted;
  const std::vector<std::string_view> ourBytes = EncodeFilePieces(OurPieces, encoding_, converted);
  const TConflictChoice choice = OnConflict ? OnConflict(path_) : TConflictChoice::OursInFile;
  if (choice == TConflictChoice::OursInFile) {
    ReplaceFileContents(KeptCopyPath(path_, "changed elsewhere"), TheirText);
    ReplaceFileContents(path_, ourBytes);
  } else {
    ReplaceFileContents(KeptCopyPath(path_, "not saved"), Joined(ourBytes));
  }
}

void TCsvDataSet::InternalRelease() {
  path_.clear();
  layout_ = {};
  store_.reset();
}

std::string_view TCsvDataSet::ReadValue(const TRecordLine& Line, int Column,
                                        std::string& Scratch) const {
  return Line.Value(layout_.Positions[static_cast<std::size_t>(Column)], Scratch);
}

void TCsvDataSet::WriteValue(TRecordLine& Line, int Column, std::string_view Text) {
  Line.SetValue(layout_.Positions[static_cast<std::size_t>(Column)], Text, format_.Separator);
}

TRecordLine TCsvDataSet::NewRecordLine() const {
  const std::size_t values = std::max<std::size_t>(layout_.HeaderNames.size(), 1);
  return TRecordLine(std::string(values - 1, format_.Separator), format_.Separator);
}

void TCsvDataSet::RecordReadFailed(int RecordIndex) {
  try {
    throw;
  } catch (const ECsvDataSetError&) {
    throw;
  } catch (const std::exception& error) {
    throw ECsvDataSetError(
        FileName, "Problem reading row " + std::to_string(RecordIndex) + " " + error.what());
  }
}

}  // namespace wrenly
