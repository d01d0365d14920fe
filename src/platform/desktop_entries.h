#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The desktop's applications as its desktop entry files ("*.desktop" in the applications/
// folders of the XDG data directories) describe them: where those files are, what one says, and
// the command line that opens a file with one. Text here is the files' own UTF-8, like paths,
// not the Windows-1252 text of tables and messages.
namespace wrenly {

struct TDesktopApplication {
  std::string Id;    // the file's path below applications/, with "/" as "-": "org.x.Viewer.desktop"
  std::string Name;  // the unlocalised name
  std::string Icon;  // a theme icon's name or an absolute path; may be empty
  std::string Exec;  // the command line, field codes and quoting as written
  std::vector<std::string> MimeTypes;
  bool NoDisplay = false;  // kept out of menus, yet still a program for its types
  bool Terminal = false;   // runs only inside a terminal window
};

// The applications/ folders, the one that takes precedence first: that of $XDG_DATA_HOME
// (~/.local/share when unset), then those of $XDG_DATA_DIRS (/usr/local/share:/usr/share).
std::vector<std::filesystem::path> ApplicationDirs();

// The application that the text of a desktop entry file describes, or nothing when it
// describes none: no "Desktop Entry" group, a Type other than Application, Hidden, or no Name or
// Exec. Only the keys of that group count; "\s", "\n", "\t", "\r" and "\\" are unescaped.
std::optional<TDesktopApplication> ParseDesktopEntry(std::string_view Text, std::string Id);

// Every application of the folders Dirs, sorted by name. A file ID found in an earlier folder
// hides the same ID in later ones, even when the earlier entry describes no application (that
// is how a user hides a system one). Files that cannot be read, or are no regular files, are
// passed over.
std::vector<TDesktopApplication> LoadApplications(const std::vector<std::filesystem::path>& Dirs);

// Whether App declares that it opens one of MimeTypes.
bool OpensAnyOf(const TDesktopApplication& App, const std::vector<std::string>& MimeTypes);

// The applications that declare one of MimeTypes, then every other one that menus show. Those
// that run only in a terminal are left out: started from a window, they would show nothing.
struct TApplicationChoice {
  std::vector<TDesktopApplication> ForType;
  std::vector<TDesktopApplication> Others;
};
TApplicationChoice ChooseApplications(const std::vector<TDesktopApplication>& Apps,
                                      const std::vector<std::string>& MimeTypes);

// The command, program first, that opens the file at Path with an application whose command
// line is Exec: Exec is split by its quoting rules; "%f", "%F", "%u" and "%U" become Path as one
// argument, "%%" a "%", and every other field code is dropped (an argument that held only field
// codes goes with them). Path is added at the end when Exec has no place for it. Nothing when
// Exec is malformed: an unclosed quote, a stray backslash outside quotes, or nothing to run.
std::optional<std::vector<std::string>> CommandFor(std::string_view Exec, const std::string& Path);

}  // namespace wrenly
