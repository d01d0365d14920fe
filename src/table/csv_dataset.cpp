#include "table/csv_dataset.h"

#include <algorithm>
#include <ctime>

#include "platform/cp1252.h"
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
  bom_ = false;
  if (LoadsFromFile && FileExists(path_)) {
    // The text is kept as read: a Windows-1252 file's values are turned into UTF-8 one by one
    // as they are read (ReadValue), so the open costs no conversion of the whole file.
    std::string bytes = ReadWholeFile(path_, &stamp_);
    encoding_ = DetectFileEncoding(bytes);
    // A byte-order mark is no part of the header, even in a file that is UTF-8 but for a byte.
    bom_ = std::string_view(bytes).starts_with(kUtf8ByteOrderMark);
    if (bom_) {
      bytes.erase(0, kUtf8ByteOrderMark.size());
    }
    content = ReadCsvText(std::move(bytes), columns, format_, FileName);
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

}  // namespace

bool TCsvDataSet::ChangedOnDisk(const TFileStamp& Now) const {
  if (!(Now == stamp_)) {
    return true;
  }
  // Written again within the clock's granularity, at the same size: only the bytes can tell.
  if (Now.Exists && StampInDoubt(Now, readAtNs_)) {
    const std::string_view read = store_ != nullptr ? std::string_view(store_->Text) : "";
    std::string_view bytes;
    const std::string file = ReadWholeFile(path_);
    bytes = file;
    if (bom_ && bytes.starts_with(kUtf8ByteOrderMark)) {
      bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    return bytes != read;
  }
  return false;
}

bool TCsvDataSet::InStore(std::string_view Text) const {
  if (store_ == nullptr) {
    return false;
  }
  const std::less_equal<const char*> notAfter;
  const std::string_view stored = store_->Text;
  return notAfter(stored.data(), Text.data()) &&
         notAfter(Text.data() + Text.size(), stored.data() + stored.size());
}

std::string TCsvDataSet::LineUtf8(std::string_view Text) const {
  return encoding_ == TFileEncoding::Windows1252 && InStore(Text) ? Cp1252ToUtf8(Text)
                                                                  : std::string(Text);
}

std::string TCsvDataSet::HeaderLine() const {
  return CsvHeaderLine(layout_, format_.Separator);
}

void TCsvDataSet::WriteOurs(const std::string& Path) {
  if (encoding_ == TFileEncoding::Windows1252) {
    // Lines this table wrote hold UTF-8; they go back into the code page if it holds every
    // character, and the lines never written keep their bytes.
    std::vector<TRecordLine> lines;
    lines.reserve(Records().size());
    try {
      for (const TRecordLine& record : Records()) {
        lines.push_back(InStore(record.Text())
                            ? record
                            : TRecordLine(Utf8ToCp1252(record.Text()), format_.Separator));
      }
      const TCsvPieces pieces(layout_, lines, format_, store_.get());
      std::vector<std::string_view> bytes;
      if (bom_) {
        bytes.push_back(kUtf8ByteOrderMark);
      }
      bytes.insert(bytes.end(), pieces.Pieces().begin(), pieces.Pieces().end());
      ReplaceFileContents(Path, bytes);
      return;
    } catch (const ECodePageError&) {
      // A character the code page lacks: the whole file becomes UTF-8, nothing replaced.
      std::string text = bom_ ? std::string(kUtf8ByteOrderMark) : std::string();
      text += format_.HasHeaderRow ? HeaderLine() + "\r\n" : std::string();
      for (const TRecordLine& record : Records()) {
        text.append(LineUtf8(record.Text())).append("\r\n");
      }
      ReplaceFileContents(Path, text);
      encoding_ = bom_ ? TFileEncoding::Utf8WithBom : TFileEncoding::Utf8;
      return;
    }
  }
  // Records never written go to the file straight from the text read, without a copy.
  const TCsvPieces pieces(layout_, Records(), format_, store_.get());
  std::string unused;
  ReplaceFileContents(Path, EncodeFilePieces(pieces.Pieces(), encoding_, unused));
}

void TCsvDataSet::InternalSave() {
  if (!SavesChanges) {
    return;
  }
  const TFileStamp now = FileStampOf(path_);
  // A file removed meanwhile is written anew: whoever removed it still has nothing lost. What is
  // no regular file is left to the replacement, which refuses it with its usual error.
  if (!now.Exists || !now.Regular || !ChangedOnDisk(now)) {
    WriteOurs(path_);
    return;
  }
  SaveOver(ReadWholeFile(path_));
}

// The file changed since it was read: this table's changes go on top of the other program's
// where they touch different records; otherwise both versions are kept.
void TCsvDataSet::SaveOver(const std::string& TheirText) {
  // The three versions are compared as UTF-8 lines, whatever encoding each was read in.
  std::optional<std::vector<std::string_view>> merged;
  std::vector<std::string> held;
  TFileText theirText = DecodeFileText(TheirText);
  // The merged lines point into all three: they live until the file is written.
  TCsvContent theirs;
  TCsvContent base;
  try {
    const std::string baseText =
        store_ == nullptr ? std::string() : LineUtf8(std::string_view(store_->Text));
    base = store_ != nullptr ? ReadCsvText(baseText, columns_, format_, FileName)
                             : TCsvContent{layout_, nullptr, {}};
    theirs = ReadCsvText(theirText.Utf8, columns_, format_, FileName);
    // A header that is not examined must still be the one read: another means another table.
    const std::string ourHeader = HeaderLine();
    const std::string_view baseHeader = store_ != nullptr ? FirstLine(baseText) : ourHeader;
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
      held.reserve(Records().size());
      std::vector<std::string_view> ours;
      ours.reserve(Records().size());
      for (const TRecordLine& record : Records()) {
        ours.push_back(held.emplace_back(LineUtf8(record.Text())));
      }
      merged = MergeLines(texts(base.Records), ours, texts(theirs.Records));
    }
  } catch (const std::exception&) {
    // Not readable as this table any more: both versions are kept.
  }
  if (merged) {
    std::string text = format_.HasHeaderRow ? HeaderLine() + "\r\n" : std::string();
    for (std::string_view line : *merged) {
      text.append(line).append("\r\n");
    }
    // Written in the form the other program left the file in.
    ReplaceFileContents(path_, EncodeFileText(text, theirText.Encoding));
    return;
  }
  const TConflictChoice choice = OnConflict ? OnConflict(path_) : TConflictChoice::OursInFile;
  if (choice == TConflictChoice::OursInFile) {
    ReplaceFileContents(KeptCopyPath(path_, "changed elsewhere"), TheirText);
    WriteOurs(path_);
  } else {
    WriteOurs(KeptCopyPath(path_, "not saved"));
  }
}

void TCsvDataSet::InternalRelease() {
  path_.clear();
  layout_ = {};
  store_.reset();
}

std::string_view TCsvDataSet::ReadValue(const TRecordLine& Line, int Column,
                                        std::string& Scratch) const {
  const std::string_view value =
      Line.Value(layout_.Positions[static_cast<std::size_t>(Column)], Scratch);
  if (encoding_ == TFileEncoding::Windows1252 && !IsAscii(value) && InStore(Line.Text())) {
    Scratch = Cp1252ToUtf8(value);
    return Scratch;
  }
  return value;
}

void TCsvDataSet::WriteValue(TRecordLine& Line, int Column, std::string_view Text) {
  // A line this table writes holds UTF-8 from then on (see WriteOurs).
  if (encoding_ == TFileEncoding::Windows1252 && InStore(Line.Text())) {
    Line = TRecordLine(Cp1252ToUtf8(Line.Text()), format_.Separator);
  }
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
