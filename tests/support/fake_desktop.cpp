/*
 * Points XDG_DATA_HOME and XDG_DATA_DIRS at folders of a temporary directory for the life of a
 * FakeDesktop, and writes desktop entry files there. The former values are saved in the
 * initialiser list and restored by the destructor.
 */
#include "fake_desktop.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace wrenly::testing {
namespace {

// Returns nothing for an unset variable, so that Restore unsets it again rather than setting it
// empty.
std::optional<std::string> Save(const char* Name) {
  const char* value = std::getenv(Name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void Restore(const char* Name, const std::optional<std::string>& Value) {
  if (Value) {
    setenv(Name, Value->c_str(), 1);
  } else {
    unsetenv(Name);
  }
}

}  // namespace

FakeDesktop::FakeDesktop() : savedHome_(Save("XDG_DATA_HOME")), savedDirs_(Save("XDG_DATA_DIRS")) {
  std::filesystem::create_directories(Dir / "home/applications");
  std::filesystem::create_directories(Dir / "system/applications");
  // The desktop's MIME database lives in the same data folders; without it no document type is
  // known, so the fake desktop lends the system's.
  std::error_code ignored;
  // The error_code overloads keep a missing folder or a failed link from throwing; the desktop
  // then simply has no MIME data.
  if (std::filesystem::is_directory("/usr/share/mime", ignored)) {
    std::filesystem::create_directory_symlink("/usr/share/mime", Dir / "system/mime", ignored);
  }
  setenv("XDG_DATA_HOME", (Dir / "home").c_str(), 1);
  setenv("XDG_DATA_DIRS", (Dir / "system").c_str(), 1);
}

FakeDesktop::~FakeDesktop() {
  Restore("XDG_DATA_HOME", savedHome_);
  Restore("XDG_DATA_DIRS", savedDirs_);
}

void FakeDesktop::AddEntry(std::string_view Name, std::string_view Text, bool InHome) const {
  const std::filesystem::path file =
      std::filesystem::path(InHome ? "home" : "system") / "applications" / Name;
  // Name may hold folders, so its parent folder is made first.
  std::filesystem::create_directories((Dir / file.string()).parent_path());
  Dir.Write(file.string(), Text);
}

std::string FakeDesktop::Entry(std::string_view Name, std::string_view Exec,
                               std::string_view MimeTypes) {
  std::string text = "[Desktop Entry]\nType=Application\nName=" + std::string(Name) +
                     "\nExec=" + std::string(Exec) + "\n";
  if (!MimeTypes.empty()) {
    text += "MimeType=" + std::string(MimeTypes) + "\n";
  }
  return text;
}

}  // namespace wrenly::testing
