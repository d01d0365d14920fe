#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fake_stored_form.h"
#include "fuzz_files.h"
#include "platform/file_io.h"
#include "settings/app_storage.h"
#include "settings/form_storage.h"
#include "settings/ini_file.h"

// The settings file is one people write by hand, so any bytes may be in it. Whatever they are:
// - the canonical text of the parsed file parses to the same document and is its own canonical
//   text;
// - the store reads each value as the document holds it, every kind either converts or raises
//   the store's own error, and a value written back reads back as written, leaving every other
//   value as it was;
// - the main window restored from the file and saved, and restored and saved again, writes the
//   same file the second time as the third: a saved file restores in full, to the same window.
namespace {

using wrenly::EAppStorageError;
using wrenly::TAppIniFileStorage;
using wrenly::TMemIniFile;

constexpr std::size_t kMaxValuesTried = 16;

[[noreturn]] void Fail(const std::string& What) {
  wrenly::fuzz::Fail("settings file", What);
}

void WriteFile(std::string_view Bytes) {
  wrenly::fuzz::WriteFile(wrenly::fuzz::WorkDir() / "wrenly.ini", Bytes);
}

std::string ReadFile() {
  return wrenly::ReadWholeFile((wrenly::fuzz::WorkDir() / "wrenly.ini").string());
}

bool SameDocument(const TMemIniFile& A, const TMemIniFile& B) {
  if (A.Sections().size() != B.Sections().size()) {
    return false;
  }
  for (std::size_t s = 0; s < A.Sections().size(); ++s) {
    const auto& a = A.Sections()[s];
    const auto& b = B.Sections()[s];
    if (a.Name != b.Name || a.Lines.size() != b.Lines.size()) {
      return false;
    }
    for (std::size_t l = 0; l < a.Lines.size(); ++l) {
      if (a.Lines[l].Name != b.Lines[l].Name || a.Lines[l].Value != b.Lines[l].Value ||
          a.Lines[l].HasEquals != b.Lines[l].HasEquals) {
        return false;
      }
    }
  }
  return true;
}

// The paths of the values a path can name, "Section\Key", with the value each reads as: a path
// drops empty elements and the key is its last element, so a section with an empty element or
// beginning with ".", or a key that is empty or holds a backslash, has none.
std::map<std::string, std::string> Values(const TMemIniFile& Document) {
  std::map<std::string, std::string> values;
  for (const auto& section : Document.Sections()) {
    const std::string_view name = section.Name;
    if (name.empty() || name.front() == '.' || name.front() == '\\' || name.back() == '\\' ||
        name.find("\\\\") != std::string_view::npos) {
      continue;
    }
    for (const auto& line : section.Lines) {
      // A line of a section that a later one of the same name hides is out of reach too.
      if (line.HasEquals && !line.Name.empty() && line.Name.find('\\') == std::string::npos &&
          Document.ValueExists(section.Name, line.Name)) {
        values.emplace(section.Name + "\\" + line.Name,
                       Document.ReadString(section.Name, line.Name, {}));
      }
    }
  }
  return values;
}

// Runs Read; the store's conversion error is an answer, any other error a fault.
template <typename Read>
auto Converted(Read&& Body, const std::string& Path) -> std::optional<decltype(Body())> {
  try {
    return Body();
  } catch (const EAppStorageError&) {
    return std::nullopt;
  } catch (const std::exception& error) {
    Fail("undocumented error reading " + Path + ": " + error.what());
  }
}

void CheckValues(const TMemIniFile& Parsed) {
  const std::map<std::string, std::string> before = Values(Parsed);
  TAppIniFileStorage store;
  store.SetFileName("wrenly.ini");
  std::map<std::string, std::string> written;
  std::size_t tried = 0;
  for (const auto& entry : before) {
    // Named, not bound: a lambda cannot capture a structured binding before C++20's clang 16.
    const std::string& path = entry.first;
    const std::string& value = entry.second;
    if (tried++ == kMaxValuesTried) {
      break;
    }
    if (store.ReadTextValue(path, "(missing)") != value) {
      Fail(path + " does not read as the file holds it");
    }
    Converted([&] { return store.ReadBoolValue(path, false); }, path);
    Converted([&] { return store.ReadTypedIntValue(path, wrenly::kCharsetType, 1); }, path);
    Converted([&] { return store.ReadEnumValue(path, wrenly::kFontPitchNames, 0); }, path);
    Converted([&] { return store.ReadSetValue(path, wrenly::kFontStyleNames, 0); }, path);
    if (const auto number = Converted([&] { return store.ReadIntValue(path, 0); }, path)) {
      store.WriteIntValue(path, *number);
      if (store.ReadIntValue(path, ~*number) != *number) {
        Fail(path + " does not read back the integer written");
      }
    }
    if (const auto color =
            Converted([&] { return store.ReadTypedIntValue(path, wrenly::kColorType, 0); }, path)) {
      store.WriteTypedIntValue(path, wrenly::kColorType, *color);
      if (store.ReadTypedIntValue(path, wrenly::kColorType, ~*color) != *color) {
        Fail(path + " does not read back the colour written");
      }
    }
    store.WriteTextValue(path, value);
    written[path] = value;
  }
  TMemIniFile after;
  after.SetText(ReadFile());
  for (const auto& [path, value] : Values(after)) {
    const auto old = before.find(path);
    if (old != before.end() && !written.contains(path) && old->second != value) {
      Fail(path + " changed without being written");
    }
    if (written.contains(path) && written[path] != value) {
      Fail(path + " does not hold what was written last");
    }
  }
}

// Restores a new main window from the file and saves it; the file as saved. With Complete, the
// restore must run to its end.
std::string RestoreAndSave(bool Complete) {
  wrenly::testing::FakeStoredForm window;
  TAppIniFileStorage fileStorage;
  wrenly::TFormStorage formStorage(window);
  wrenly::ConfigureMainFrmStorage(fileStorage, formStorage);
  formStorage.Loaded();
  try {
    formStorage.RestoreWindowSettings();
  } catch (const EAppStorageError& error) {
    if (Complete) {
      Fail(std::string("a saved file does not restore: ") + error.what());
    }
  } catch (const std::exception& error) {
    Fail(std::string("undocumented error at restore: ") + error.what());
  }
  formStorage.SaveWindowSettings();
  return ReadFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view file(reinterpret_cast<const char*>(Data), Size);
  TMemIniFile parsed;
  parsed.SetText(file);
  const std::string canonical = parsed.Text();
  TMemIniFile again;
  again.SetText(canonical);
  if (!SameDocument(parsed, again) || again.Text() != canonical) {
    Fail("the canonical text does not parse to the same document");
  }

  const wrenly::ScopedSettingsDirectory inWorkDir(wrenly::fuzz::WorkDir().string());
  WriteFile(file);
  CheckValues(parsed);

  WriteFile(file);
  RestoreAndSave(false);
  const std::string saved = RestoreAndSave(true);
  if (RestoreAndSave(true) != saved) {
    Fail("a saved window does not save the same after a restore");
  }
  return 0;
}
