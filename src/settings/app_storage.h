#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_text.h"
#include "platform/graphics.h"
#include "settings/ini_file.h"

// The settings store: named values in an INI file that people also edit by hand. The file on
// disk is the only copy: every operation reads it again first, and every value written is
// written back at once, so a change another program makes between two operations is seen.
namespace wrenly {

// An error of the settings store: a path without a section, or a stored text that does not
// convert to its kind. what() is the text the user sees.
class EAppStorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The directory that holds the program's settings, ending in "/": the program's own directory
// where it can be written and the program is not installed (ProgramIsInstalled()), and
// otherwise "wrenly/" in the user's configuration directory ($XDG_CONFIG_HOME, else ~/.config).
std::string SettingsDirectory();

// The rule behind SettingsDirectory(), for given facts: AppDir and whether it can be written,
// and the values of XDG_CONFIG_HOME and HOME (null when unset). A relative XDG_CONFIG_HOME is
// ignored, as the desktop's rules say; with neither variable the program's directory stays.
std::string SettingsDirectoryFor(std::string_view AppDir, bool AppDirWritable,
                                 const char* ConfigHome, const char* Home);

// While one exists, SettingsDirectory() is Dir; the newest one counts. Tests use it so that
// no test reads or writes the settings beside the test program.
class ScopedSettingsDirectory {
 public:
  explicit ScopedSettingsDirectory(std::string Dir);
  ~ScopedSettingsDirectory();
  ScopedSettingsDirectory(const ScopedSettingsDirectory&) = delete;
  ScopedSettingsDirectory& operator=(const ScopedSettingsDirectory&) = delete;

 private:
  std::string dir_;
  const std::string* previous_;
};

// A set of the values of an enumeration: bit n holds the value of ordinal n.
using TOrdinalSet = std::uint32_t;

// The store on one INI file. A value is addressed by a path of backslash-separated elements;
// empty elements are dropped, the section is the path up to its last backslash and the key the
// element after it, so "MainFrm\\ShowCmd" is key ShowCmd of section MainFrm. A path without a
// section, or whose section begins with ".", raises
// "TAppIniFileStorage.ReadValue: Section undefined".
//
// Every read returns its Default when the value does not exist; a stored text that does not
// convert raises "'<text>' is not a valid integer value". A file that exists and cannot be
// read raises EFOpenError 'Cannot open file "<path>". <reason>' from any operation. Writes
// never raise for the file: one that cannot be written loses the value silently, and the old
// file stays whole, since it is replaced only by a complete new copy.
class TAppIniFileStorage {
 public:
  TAppIniFileStorage() = default;
  // Writes the document once more, as a store that flushes when it goes (see SaveFile).
  ~TAppIniFileStorage();
  TAppIniFileStorage(const TAppIniFileStorage&) = delete;
  TAppIniFileStorage& operator=(const TAppIniFileStorage&) = delete;

  // Only the name part of Name counts (the text after its last "/", "\\" or ":"); the file is
  // that name in SettingsDirectory(). Reads nothing.
  void SetFileName(std::string_view Name);
  const std::string& FileName() const { return fileName_; }
  const std::string& FullFileName() const { return fullFileName_; }

  // When true, every write is skipped.
  bool ReadOnly = false;
  // ReadOnly, or the file exists and may not be written: the running user lacks the permission,
  // or no one has it (a file marked read-only stays so even for the administrator).
  bool IsReadOnly() const { return ReadOnly || fileReadOnly_; }

  // The texts read as true and as false, separated by commas and blanks; the first of each is
  // the one written.
  std::string BooleanTrueValues = "TRUE, YES, Y";
  std::string BooleanFalseValues = "FALSE, NO, N";

  // Whether the section of Path holds its key.
  bool HasValue(std::string_view Path);
  // Whether a section named by the whole of Path exists and holds a line.
  bool HasFolder(std::string_view Path);

  std::int32_t ReadIntValue(std::string_view Path, std::int32_t Default);
  void WriteIntValue(std::string_view Path, std::int32_t Value);
  std::string ReadTextValue(std::string_view Path, std::string_view Default);
  void WriteTextValue(std::string_view Path, std::string_view Value);
  bool ReadBoolValue(std::string_view Path, bool Default);
  void WriteBoolValue(std::string_view Path, bool Value);
  // An integer of a type with named constants (a colour, a character set): written by its name
  // when it has one, read from a name in any letter case or from a number.
  std::int32_t ReadTypedIntValue(std::string_view Path, const TIntegerType& Type,
                                 std::int32_t Default);
  void WriteTypedIntValue(std::string_view Path, const TIntegerType& Type, std::int32_t Value);
  // An enumeration, Names in ordinal order: written by name, read from a name in any letter
  // case or from its ordinal.
  int ReadEnumValue(std::string_view Path, std::span<const std::string_view> Names, int Default);
  void WriteEnumValue(std::string_view Path, std::span<const std::string_view> Names, int Ordinal);
  // A set, written as a folder at Path: one boolean per value, named by it. Read from that
  // folder, or from a single value at Path listing names ("fsBold, fsItalic", brackets
  // allowed); with neither, Default.
  TOrdinalSet ReadSetValue(std::string_view Path, std::span<const std::string_view> Names,
                           TOrdinalSet Default);
  void WriteSetValue(std::string_view Path, std::span<const std::string_view> Names,
                     TOrdinalSet Value);

  // Reads the file again: a missing file is an empty document. The first read of a file name
  // also removes the temporary copies a program killed while writing it left behind.
  void LoadFile();
  // Writes the document to the file, unless the store is read-only or has no file name, and only
  // when the last LoadFile() succeeded: a document never read, or one kept from before a read
  // that failed, does not hold what the file holds and must not replace it. Never raises: a
  // failed write leaves the old file as it was.
  void SaveFile();

  const TMemIniFile& Document() const { return document_; }

  // While one exists, each write still replaces the whole file, safely, but does not wait for
  // the disk; when the last one goes, the file is synced once if anything was written. A save
  // of many values so costs one sync instead of one per value.
  class TDeferredSync {
   public:
    explicit TDeferredSync(TAppIniFileStorage& Storage) : storage_(Storage) {
      ++storage_.deferredSyncs_;
    }
    ~TDeferredSync();
    TDeferredSync(const TDeferredSync&) = delete;
    TDeferredSync& operator=(const TDeferredSync&) = delete;

   private:
    TAppIniFileStorage& storage_;
  };

 private:
  struct TKey {
    std::string Section;
    std::string Name;
  };
  static TKey SplitPath(std::string_view Path);
  std::optional<std::string> ReadRaw(std::string_view Path);
  void WriteRaw(std::string_view Path, std::string_view Value);
  bool ReadBoolText(const std::string& Text) const;
  void RecomputeReadOnly();

  std::string fileName_;
  std::string fullFileName_;
  bool fileReadOnly_ = false;
  bool documentLoaded_ = false;
  bool swept_ = false;
  int deferredSyncs_ = 0;
  bool unsynced_ = false;
  TMemIniFile document_;
  // The file's encoding as last read (platform/file_text.h).
  TFileEncoding encoding_ = TFileEncoding::Utf8;
};

// Converts a stored text as an integer: empty is 0; otherwise leading blanks, an optional sign,
// then decimal digits, or hexadecimal ones after "$" or "0x" (up to 32 bits, so "$FF000005" is
// a system colour). Raises EAppStorageError "'<text>' is not a valid integer value".
std::int32_t StoredTextToInt(std::string_view Text);

// The words of a stored list such as "TRUE, YES, Y" or "10,20, 30 40": split at commas and
// blanks, empty words dropped.
std::vector<std::string_view> ListWords(std::string_view List);

}  // namespace wrenly
