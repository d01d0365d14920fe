#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_io.h"
#include "platform/file_text.h"
#include "table/csv_text.h"
#include "table/dataset.h"

namespace wrenly {

// Which version goes into the file when another program changed the same records as this one
// did; the other version is kept beside it, so that nothing is lost either way.
enum class TConflictChoice { OursInFile, TheirsInFile };

// A table kept in a CSV file: read whole when it opens, written whole when it closes (or is
// destroyed while open) after a change, and only then. The file is written back in the encoding
// it was read in (platform/file_text.h); the records hold UTF-8. Each record is held as its line,
// so a record that is never written keeps its text exactly.
class TCsvDataSet : public TDataSet {
 public:
  TCsvDataSet();
  ~TCsvDataSet() override;

  // The file. A name beginning with "./" is taken from the directory that was current when the
  // table was created; any other relative name from the current directory at open.
  std::string FileName;
  // The column names, separated by Separator; each stored field is bound to the column of its
  // name, ignoring letter case.
  std::string CsvFieldDef;
  char Separator = ',';
  bool HasHeaderRow = true;
  // Columns are found by the header's names; otherwise the header line is not examined at all
  // and values belong to the columns in definition order.
  bool ValidateHeaderRow = true;
  // Read the file when the table opens; otherwise it opens empty.
  bool LoadsFromFile = true;
  // Write the file when the table closes after a change. A table that does not save leaves the
  // file and its directory exactly as they were, whatever is done to its records.
  bool SavesChanges = true;
  // Asked, with the file's path, when the file changed on disk since it was read and both this
  // table and the other program changed the same records, or the file's header changed. Without
  // it, this table's version goes into the file. Either way the other version is kept beside
  // the file, as "<name> (changed elsewhere <time>).csv" or "<name> (not saved <time>).csv".
  std::function<TConflictChoice(const std::string& FilePath)> OnConflict;
  // Key comparisons ignore letter case. No table declares key columns, so nothing reads it.
  bool CaseInsensitive = false;

  // The full path that reading and writing use, fixed when the table opens; empty while
  // closed.
  const std::string& FilePath() const { return path_; }

 protected:
  void InternalOpen() override;
  void InternalSave() override;
  void InternalRelease() override;
  std::string_view ReadValue(const TRecordLine& Line, int Column,
                             std::string& Scratch) const override;
  void WriteValue(TRecordLine& Line, int Column, std::string_view Text) override;
  TRecordLine NewRecordLine() const override;
  void RecordReadFailed(int RecordIndex) override;

 private:
  std::string ResolvePath() const;
  bool ChangedOnDisk(const TFileStamp& Now) const;
  void SaveOver(const std::string& TheirText);
  // Writes the table's file text to Path in the file's encoding (see encoding_).
  void WriteOurs(const std::string& Path);
  // Whether Text lies in the text read from the file (a line never written).
  bool InStore(std::string_view Text) const;
  // A line's text as UTF-8, whichever encoding it is held in.
  std::string LineUtf8(std::string_view Text) const;
  std::string HeaderLine() const;

  std::filesystem::path creationDir_;
  std::string path_;
  std::vector<std::string> columns_;
  // The file as it was read, to tell whether another program wrote it since.
  TFileStamp stamp_;
  std::int64_t readAtNs_ = 0;
  // The file's encoding as read; a new file is UTF-8. The text read is kept in it: in a
  // Windows-1252 file, the lines never written hold Windows-1252, those written UTF-8.
  TFileEncoding encoding_ = TFileEncoding::Utf8;
  // The file began with a UTF-8 byte-order mark, kept out of the text read and written back.
  bool bom_ = false;
  TCsvFormat format_;
  TCsvLayout layout_;
  // What the records read from the file point into; released after them.
  std::unique_ptr<const TCsvStore> store_;
};

}  // namespace wrenly
