/*
 * Implements the INI settings store. It picks the directory the file lives in and converts stored
 * texts to integers, lists, booleans, enumerations and sets. Each read runs SplitPath, then
 * LoadFile, which reads the whole file again, then looks the key up. Each write runs SplitPath,
 * checks read-only, reloads, changes one key and has SaveFile replace the whole file. Two pieces
 * of shared state steer this: the overrideDir pointer, set by ScopedSettingsDirectory, redirects
 * every later file name, and the deferredSyncs_ count, kept by TDeferredSync, decides whether a
 * save waits for the disk.
 */
#include "settings/app_storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_text.h"
#include "platform/program_path.h"
#include "platform/unicode_text.h"

namespace wrenly {
namespace {

// The newest ScopedSettingsDirectory's directory, if one exists.
const std::string* overrideDir = nullptr;

[[noreturn]] void RaiseSectionUndefined() {
  throw EAppStorageError("TAppIniFileStorage.ReadValue: Section undefined");
}

[[noreturn]] void RaiseNotAnInteger(std::string_view Text) {
  throw EAppStorageError("'" + std::string(Text) + "' is not a valid integer value");
}

// The elements of Path joined by single backslashes, empty ones dropped.
std::string NormalisedPath(std::string_view Path) {
  // Example: "\\MainFrm\\\\ShowCmd\\" becomes "MainFrm\\ShowCmd"; the leading, doubled and
  // trailing separators all yield empty elements, which are skipped.
  std::string normal;
  while (!Path.empty()) {
    const std::size_t slash = Path.find('\\');
    const std::string_view element = Path.substr(0, slash);
    if (!element.empty()) {
      if (!normal.empty()) {
        normal += '\\';
      }
      normal.append(element);
    }
    // With no backslash left, the element was the whole rest, so removing it all ends the loop.
    Path.remove_prefix(slash == std::string_view::npos ? Path.size() : slash + 1);
  }
  return normal;
}

void CheckSection(std::string_view Section) {
  if (Section.empty() || Section.front() == '.') {
    RaiseSectionUndefined();
  }
}

std::string WithoutTrailingSlashes(std::string Dir) {
  // The size check keeps a lone "/" so the root never becomes empty; "/home/u//" becomes
  // "/home/u".
  while (Dir.size() > 1 && Dir.back() == '/') {
    Dir.pop_back();
  }
  return Dir;
}

}  // namespace

std::string SettingsDirectoryFor(std::string_view AppDir, bool AppDirWritable,
                                 const char* ConfigHome, const char* Home) {
  // A writable program directory wins whatever the variables hold. Otherwise XDG_CONFIG_HOME "/x/"
  // gives "/x/wrenly/", while a relative one such as "cfg" falls through to HOME.
  if (!AppDirWritable) {
    if (ConfigHome != nullptr && ConfigHome[0] == '/') {
      return WithoutTrailingSlashes(ConfigHome) + "/wrenly/";
    }
    if (Home != nullptr && Home[0] != '\0') {
      return WithoutTrailingSlashes(Home) + "/.config/wrenly/";
    }
  }
  return std::string(AppDir);
}

std::string SettingsDirectory() {
  // The override is checked first, so while a scope exists the real directory is never consulted.
  if (overrideDir != nullptr) {
    return *overrideDir;
  }
  const std::string appDir = AppDir();
  // The file is replaced through a new copy beside it, so the directory itself must be
  // writable, not only an existing file. An installed program's directory is the install's,
  // even for root, who can write it: a file left there would outlive the program's removal.
  const bool writable =
      !appDir.empty() && !ProgramIsInstalled() && ::access(appDir.c_str(), W_OK | X_OK) == 0;
  return SettingsDirectoryFor(appDir, writable, std::getenv("XDG_CONFIG_HOME"),
                              std::getenv("HOME"));
}

ScopedSettingsDirectory::ScopedSettingsDirectory(std::string Dir)
    : dir_(std::move(Dir)), previous_(overrideDir) {
  // The slash lets SetFileName append the name directly. An empty Dir stays empty, so the file
  // name is then taken relative to the working directory.
  if (!dir_.empty() && dir_.back() != '/') {
    dir_ += '/';
  }
  overrideDir = &dir_;
}

ScopedSettingsDirectory::~ScopedSettingsDirectory() {
  overrideDir = previous_;
}

// Examples: " -$1F" gives -31; "-2147483648" reaches exactly the negative limit and gives the
// minimum int32; "$FF000005" keeps all 32 bits and so comes back negative. Blanks alone, a bare
// "-", a bare "0x" and trailing blanks all raise.
std::int32_t StoredTextToInt(std::string_view Text) {
  if (Text.empty()) {
    return 0;
  }
  std::string_view rest = Text;
  while (!rest.empty() && rest.front() == ' ') {
    rest.remove_prefix(1);
  }
  const bool negative = !rest.empty() && rest.front() == '-';
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    rest.remove_prefix(1);
  }
  unsigned base = 10;
  if (rest.starts_with("$")) {
    base = 16;
    rest.remove_prefix(1);
  } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    rest.remove_prefix(2);
  }
  if (rest.empty()) {
    RaiseNotAnInteger(Text);
  }
  // A hexadecimal number may use all 32 bits, as colours do; a decimal one must fit the sign.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  std::uint64_t value = 0;
  for (char c : rest) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      RaiseNotAnInteger(Text);
    }
    value = value * base + digit;
    // Checking after every digit keeps value at most limit*16+15, far inside 64 bits, so the loop
    // never overflows.
    if (value > limit) {
      RaiseNotAnInteger(Text);
    }
  }
  const auto bits = static_cast<std::uint32_t>(value);
  // The negation is done in unsigned arithmetic, so the minimum int32 does not overflow; the cast
  // back to int32 is then modulo 2^32.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

// Example: "10,20, 30 40" gives 10, 20, 30 and 40; ", \t" gives none. The words are views into
// List, so its text must outlive them.
std::vector<std::string_view> ListWords(std::string_view List) {
  std::vector<std::string_view> words;
  while (!List.empty()) {
    const std::size_t start = List.find_first_not_of(", \t");
    if (start == std::string_view::npos) {
      break;
    }
    List.remove_prefix(start);
    const std::size_t end = List.find_first_of(", \t");
    words.push_back(List.substr(0, end));
    List.remove_prefix(end == std::string_view::npos ? List.size() : end);
  }
  return words;
}

TAppIniFileStorage::~TAppIniFileStorage() {
  SaveFile();
}

void TAppIniFileStorage::SetFileName(std::string_view Name) {
  fileName_ = std::string(Name);
  // ':' counts as a separator too, so "C:app.ini" gives "app.ini". A Name ending in a separator
  // gives an empty full name: every load is then an empty document and every save is skipped.
  const std::size_t separator = Name.find_last_of("/\\:");
  const std::string_view namePart =
      separator == std::string_view::npos ? Name : Name.substr(separator + 1);
  fullFileName_ = namePart.empty() ? std::string() : SettingsDirectory() + std::string(namePart);
  // Clearing swept_ makes the first load of the new file sweep its own leftover copies.
  swept_ = false;
  RecomputeReadOnly();
}

void TAppIniFileStorage::RecomputeReadOnly() {
  // Only an existing file can be read-only, so a missing file stays writable and the first write
  // creates it. The mode test catches a file with no write bit, which access() may allow for root.
  struct stat status {};
  fileReadOnly_ = !fullFileName_.empty() && ::stat(fullFileName_.c_str(), &status) == 0 &&
                  (::access(fullFileName_.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0);
}

void TAppIniFileStorage::LoadFile() {
  // This is recomputed on each load, so a permission change made by another program between
  // operations is seen.
  RecomputeReadOnly();
  // Clearing documentLoaded_ first means that if reading or decoding throws, it stays false and
  // SaveFile will not overwrite the file with the old document.
  documentLoaded_ = false;
  if (!swept_ && !fullFileName_.empty()) {
    // Copies left by a program killed while writing would pile up beside the file.
    RemoveStaleTemporaryCopies(fullFileName_);
    swept_ = true;
  }
  if (fullFileName_.empty() || !FileExists(fullFileName_)) {
    document_.Clear();
    encoding_ = TFileEncoding::Utf8;
  } else {
    TFileText text = DecodeFileText(ReadWholeFile(fullFileName_));
    encoding_ = text.Encoding;
    document_.SetText(text.Utf8);
  }
  documentLoaded_ = true;
}

void TAppIniFileStorage::SaveFile() {
  if (fullFileName_.empty() || IsReadOnly() || !documentLoaded_) {
    return;
  }
  try {
    // A write is deferred while any TDeferredSync lives.
    const bool deferred = deferredSyncs_ > 0;
    // Written back in the encoding it was read in; a new file is UTF-8.
    TFileEncoding encoding = encoding_;
    ReplaceFileContents(fullFileName_, EncodeFileText(document_.Text(), encoding), {},
                        deferred ? TDurability::Unsynced : TDurability::Synced);
    // unsynced_ is set only when the replacement succeeded, and stays set until the last
    // TDeferredSync syncs the file.
    unsynced_ = unsynced_ || deferred;
  } catch (const std::exception&) {
    // Settings are a convenience: a full disk or a locked directory must not stop the program.
    // The old file stays whole.
  }
}

TAppIniFileStorage::TDeferredSync::~TDeferredSync() {
  // With nested guards only the outermost one's end syncs, and only if a deferred write happened.
  if (--storage_.deferredSyncs_ == 0 && storage_.unsynced_) {
    storage_.unsynced_ = false;
    SyncFile(storage_.fullFileName_);
  }
}

// Examples: "A\\B\\C" gives section "A\\B" and key "C"; "ShowCmd" alone raises; "\\.x\\K" raises,
// as its section begins with ".".
TAppIniFileStorage::TKey TAppIniFileStorage::SplitPath(std::string_view Path) {
  std::string normal = NormalisedPath(Path);
  const std::size_t last = normal.rfind('\\');
  if (last == std::string::npos) {
    RaiseSectionUndefined();
  }
  TKey key{normal.substr(0, last), normal.substr(last + 1)};
  CheckSection(key.Section);
  return key;
}

std::optional<std::string> TAppIniFileStorage::ReadRaw(std::string_view Path) {
  // The path is checked before the disk is touched, so a bad path raises without reading.
  const TKey key = SplitPath(Path);
  LoadFile();
  if (!document_.ValueExists(key.Section, key.Name)) {
    return std::nullopt;
  }
  return document_.ReadString(key.Section, key.Name, {});
}

void TAppIniFileStorage::WriteRaw(std::string_view Path, std::string_view Value) {
  const TKey key = SplitPath(Path);
  // This uses the read-only state from the last load. A change since then is caught by LoadFile's
  // recompute, which SaveFile checks again.
  if (IsReadOnly()) {
    return;
  }
  // Reloading first keeps keys that another program changed since the last read, since the whole
  // document is then written back.
  LoadFile();
  document_.WriteString(key.Section, key.Name, Value);
  SaveFile();
}

bool TAppIniFileStorage::HasValue(std::string_view Path) {
  return ReadRaw(Path).has_value();
}

bool TAppIniFileStorage::HasFolder(std::string_view Path) {
  const std::string section = NormalisedPath(Path);
  CheckSection(section);
  LoadFile();
  return document_.SectionHasLines(section);
}

std::int32_t TAppIniFileStorage::ReadIntValue(std::string_view Path, std::int32_t Default) {
  const std::optional<std::string> text = ReadRaw(Path);
  // A stored empty text reads as 0, not as Default.
  return text ? StoredTextToInt(*text) : Default;
}

void TAppIniFileStorage::WriteIntValue(std::string_view Path, std::int32_t Value) {
  WriteRaw(Path, std::to_string(Value));
}

std::string TAppIniFileStorage::ReadTextValue(std::string_view Path, std::string_view Default) {
  std::optional<std::string> text = ReadRaw(Path);
  // An existing empty value returns "", not Default.
  return text ? std::move(*text) : std::string(Default);
}

void TAppIniFileStorage::WriteTextValue(std::string_view Path, std::string_view Value) {
  WriteRaw(Path, Value);
}

bool TAppIniFileStorage::ReadBoolText(const std::string& Text) const {
  for (std::string_view word : ListWords(BooleanTrueValues)) {
    if (SameText(word, Text)) {
      return true;
    }
  }
  for (std::string_view word : ListWords(BooleanFalseValues)) {
    if (SameText(word, Text)) {
      return false;
    }
  }
  // Neither list matched, so the text is read as a number: "2" is true, "0" is false, and "maybe"
  // raises the integer error.
  return StoredTextToInt(Text) != 0;
}

bool TAppIniFileStorage::ReadBoolValue(std::string_view Path, bool Default) {
  const std::optional<std::string> text = ReadRaw(Path);
  return text ? ReadBoolText(*text) : Default;
}

void TAppIniFileStorage::WriteBoolValue(std::string_view Path, bool Value) {
  const std::vector<std::string_view> words =
      ListWords(Value ? BooleanTrueValues : BooleanFalseValues);
  // With the default lists this writes "TRUE" or "FALSE"; if a list holds no words, "1" or "0" is
  // written instead.
  WriteRaw(Path, words.empty() ? std::string_view(Value ? "1" : "0") : words.front());
}

std::int32_t TAppIniFileStorage::ReadTypedIntValue(std::string_view Path, const TIntegerType& Type,
                                                   std::int32_t Default) {
  const std::optional<std::string> text = ReadRaw(Path);
  if (!text) {
    return Default;
  }
  // A matching name wins over reading the text as a number.
  if (const std::optional<std::int32_t> named = Type.ValueOf(*text)) {
    return *named;
  }
  return Type.Narrowed(StoredTextToInt(*text));
}

void TAppIniFileStorage::WriteTypedIntValue(std::string_view Path, const TIntegerType& Type,
                                            std::int32_t Value) {
  const std::optional<std::string_view> name = Type.IdentOf(Value);
  WriteRaw(Path, name ? std::string(*name) : std::to_string(Value));
}

int TAppIniFileStorage::ReadEnumValue(std::string_view Path,
                                      std::span<const std::string_view> Names, int Default) {
  const std::optional<std::string> text = ReadRaw(Path);
  if (!text) {
    return Default;
  }
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (SameText(Names[i], *text)) {
      return static_cast<int>(i);
    }
  }
  // A number in range is accepted as an ordinal: with three names, "2" gives 2 and "3" raises. A
  // text that is not a number raises the integer error instead.
  const std::int32_t ordinal = StoredTextToInt(*text);
  if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= Names.size()) {
    throw EAppStorageError("'" + *text + "' is not a value from " + std::string(Names.front()) +
                           " to " + std::string(Names.back()));
  }
  return ordinal;
}

void TAppIniFileStorage::WriteEnumValue(std::string_view Path,
                                        std::span<const std::string_view> Names, int Ordinal) {
  // An out-of-range ordinal is written as a number, which ReadEnumValue will later reject.
  const bool named = Ordinal >= 0 && static_cast<std::size_t>(Ordinal) < Names.size();
  WriteRaw(Path,
           named ? std::string(Names[static_cast<std::size_t>(Ordinal)]) : std::to_string(Ordinal));
}

TOrdinalSet TAppIniFileStorage::ReadSetValue(std::string_view Path,
                                             std::span<const std::string_view> Names,
                                             TOrdinalSet Default) {
  const std::string folder = NormalisedPath(Path);
  // The folder form is tried first, so when both forms exist the folder wins.
  if (HasFolder(folder)) {
    TOrdinalSet set = 0;
    for (std::size_t i = 0; i < Names.size(); ++i) {
      if (ReadBoolValue(folder + "\\" + std::string(Names[i]), false)) {
        set |= TOrdinalSet{1} << i;
      }
    }
    return set;
  }
  const std::optional<std::string> text = ReadRaw(Path);
  if (!text) {
    return Default;
  }
  // A hand-written "[fsBold, fsItalic]": the names of the values in the set.
  std::string_view list = *text;
  // Brackets are stripped only as a pair; "[a" keeps its "[" and then fails the name lookup.
  if (list.starts_with("[") && list.ends_with("]")) {
    list = list.substr(1, list.size() - 2);
  }
  // An empty text or "[]" gives the empty set, not Default.
  TOrdinalSet set = 0;
  for (std::string_view word : ListWords(list)) {
    std::size_t i = 0;
    while (i < Names.size() && !SameText(Names[i], word)) {
      ++i;
    }
    if (i == Names.size()) {
      throw EAppStorageError("'" + *text + "' is not a set of " + std::string(Names.front()) +
                             " to " + std::string(Names.back()));
    }
    set |= TOrdinalSet{1} << i;
  }
  return set;
}

void TAppIniFileStorage::WriteSetValue(std::string_view Path,
                                       std::span<const std::string_view> Names, TOrdinalSet Value) {
  const std::string folder = NormalisedPath(Path);
  // Each name costs one WriteRaw, and so one full rewrite of the file; a TDeferredSync around the
  // call turns one sync per value into one sync in all.
  for (std::size_t i = 0; i < Names.size(); ++i) {
    WriteBoolValue(folder + "\\" + std::string(Names[i]), (Value >> i & 1u) != 0);
  }
}

}  // namespace wrenly
