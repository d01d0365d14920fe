#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "temp_dir.h"

namespace wrenly::testing {

// A desktop of a test's own making: for its life, XDG_DATA_HOME and XDG_DATA_DIRS name two
// folders of a temporary directory ("home" and "system"), so the program sees only the
// applications a test puts there, and the system's MIME database. The variables are restored at
// the end.
class FakeDesktop {
 public:
  FakeDesktop();
  ~FakeDesktop();
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

  // Writes a desktop entry file applications/<Name> below "home" or "system"; Name may hold
  // folders.
  void AddEntry(std::string_view Name, std::string_view Text, bool InHome = false) const;

  // An application entry with these fields; MimeTypes as written after "MimeType=", none when
  // empty.
  static std::string Entry(std::string_view Name, std::string_view Exec,
                           std::string_view MimeTypes = {});

  TempDir Dir;

 private:
  std::optional<std::string> savedHome_;
  std::optional<std::string> savedDirs_;
};

}  // namespace wrenly::testing
