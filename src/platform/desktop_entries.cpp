/*
 * Finds the desktop entry files of the XDG data directories, parses each into a
 * TDesktopApplication, and builds the command line that opens a file with one. ApplicationDirs
 * gives the folders in precedence order. LoadApplications walks them, keeps the first file of each
 * ID, and parses it with ParseDesktopEntry, which uses Unescape and SplitList. ChooseApplications
 * splits the loaded list for a set of MIME types. CommandFor turns an Exec value into an argument
 * vector, splitting it with SplitExec and replacing field codes.
 */
#include "platform/desktop_entries.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>
#include <utility>

namespace wrenly {
namespace {

namespace fs = std::filesystem;

// A desktop entry is a few kilobytes; anything far larger is no entry, and is not read.
constexpr std::uintmax_t kMaxEntrySize = 1 << 20;

// Gives the empty string for an unset variable, so callers treat unset and empty alike.
std::string Environment(const char* Name) {
  const char* value = std::getenv(Name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string_view Trim(std::string_view Text) {
  const auto first = Text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  // Example: "  Name = x \t" becomes "Name = x". Inner blanks stay.
  return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

// The escapes of a string value. A backslash before any other character stays, with it, for
// the rules of the key that reads the value (the quoting of Exec, the ";" of a list).
std::string Unescape(std::string_view Value) {
  std::string text;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    // A lone backslash at the very end is kept as it is.
    if (Value[i] != '\\' || i + 1 == Value.size()) {
      text += Value[i];
      continue;
    }
    // Example: "a\;b" keeps its "\;" so SplitList can still tell it from a separator.
    switch (Value[++i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      default:
        text += '\\';
        text += Value[i];
    }
  }
  return text;
}

// A list value: entries separated by ";", "\;" standing for a ";" inside one.
std::vector<std::string> SplitList(std::string_view Value) {
  std::vector<std::string> items;
  std::string item;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    // Example: "a\;b;text/plain;" gives "a;b" and "text/plain".
    if (Value[i] == '\\' && i + 1 < Value.size() && Value[i + 1] == ';') {
      item += ';';
      ++i;
    } else if (Value[i] == ';') {
      items.push_back(std::move(item));
      item.clear();
    } else {
      item += Value[i];
    }
  }
  items.push_back(std::move(item));
  // Drops empty items, so a trailing ";" or ";;" adds nothing.
  std::erase_if(items, [](const std::string& Item) { return Item.empty(); });
  return items;
}

// Exec split into its words by the quoting rules: blanks separate words; inside double quotes
// a backslash makes the next character plain; single quotes and backslashes outside quotes work
// as in a shell, as many entries rely on it.
std::optional<std::vector<std::string>> SplitExec(std::string_view Exec) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < Exec.size(); ++i) {
    const char c = Exec[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) {
        words.push_back(std::move(word));
        word.clear();
        inWord = false;
      }
      continue;
    }
    inWord = true;
    if (c == '"') {
      for (++i; i < Exec.size() && Exec[i] != '"'; ++i) {
        if (Exec[i] == '\\' && i + 1 < Exec.size()) {
          ++i;
        }
        word += Exec[i];
      }
      // The loop ended without a closing quote.
      if (i == Exec.size()) {
        return std::nullopt;
      }
    } else if (c == '\'') {
      const auto end = Exec.find('\'', i + 1);
      if (end == std::string_view::npos) {
        return std::nullopt;
      }
      // Inside single quotes every character is literal, backslashes included.
      word += Exec.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '\\') {
      // A backslash as the last character has nothing to escape.
      if (++i == Exec.size()) {
        return std::nullopt;
      }
      word += Exec[i];
    } else {
      word += c;
    }
  }
  if (inWord) {
    words.push_back(std::move(word));
  }
  return words;
}

// Names in one order whatever their letter case; the ID settles equal names.
bool NameBefore(const TDesktopApplication& A, const TDesktopApplication& B) {
  const auto folded = [](std::string Name) {
    for (char& c : Name) {
      // Folds ASCII letters only; bytes of multibyte UTF-8 characters are compared unchanged.
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return Name;
  };
  const std::string nameA = folded(A.Name);
  const std::string nameB = folded(B.Name);
  // Comparing the Id as well makes the order total, so sorting gives the same result on every run.
  return std::tie(nameA, A.Id) < std::tie(nameB, B.Id);
}

std::optional<std::string> ReadEntryFile(const fs::path& File) {
  std::error_code error;
  // A failure of either filesystem call leaves error set, which also rejects the file.
  if (!fs::is_regular_file(File, error) || fs::file_size(File, error) > kMaxEntrySize || error) {
    return std::nullopt;
  }
  std::ifstream in(File, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

}  // namespace

std::vector<fs::path> ApplicationDirs() {
  std::vector<fs::path> dirs;
  std::string home = Environment("XDG_DATA_HOME");
  // Uses HOME only when XDG_DATA_HOME is unset or empty; with neither set, no user folder is
  // listed.
  if (home.empty() && !Environment("HOME").empty()) {
    home = Environment("HOME") + "/.local/share";
  }
  if (!home.empty()) {
    dirs.push_back(fs::path(home) / "applications");
  }
  std::string dataDirs = Environment("XDG_DATA_DIRS");
  if (dataDirs.empty()) {
    dataDirs = "/usr/local/share:/usr/share";
  }
  std::istringstream list(dataDirs);
  // Empty fields, as in "a::b" or a trailing ":", add no folder.
  for (std::string dir; std::getline(list, dir, ':');) {
    if (!dir.empty()) {
      dirs.push_back(fs::path(dir) / "applications");
    }
  }
  return dirs;
}

std::optional<TDesktopApplication> ParseDesktopEntry(std::string_view Text, std::string Id) {
  TDesktopApplication app;
  app.Id = std::move(Id);
  bool inEntry = false;
  bool sawEntry = false;
  std::string type;
  bool hidden = false;
  std::istringstream lines{std::string(Text)};
  for (std::string line; std::getline(lines, line);) {
    // Accepts CRLF line ends.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') {
      continue;
    }
    if (trimmed.front() == '[') {
      // Only the first group may be the entry's own; later groups are actions and the like.
      inEntry = !sawEntry && trimmed == "[Desktop Entry]";
      sawEntry = true;
      continue;
    }
    const auto equals = trimmed.find('=');
    // Key lines before any group heading are ignored, since inEntry starts false.
    if (!inEntry || equals == std::string_view::npos) {
      continue;
    }
    const std::string_view key = Trim(trimmed.substr(0, equals));
    // Localised keys such as "Name[de]" match none of the names below and are skipped.
    const std::string value = Unescape(Trim(trimmed.substr(equals + 1)));
    if (key == "Type") {
      type = value;
    } else if (key == "Name") {
      app.Name = value;
    } else if (key == "Icon") {
      app.Icon = value;
    } else if (key == "Exec") {
      app.Exec = value;
    } else if (key == "MimeType") {
      app.MimeTypes = SplitList(value);
    } else if (key == "NoDisplay") {
      // Only the exact value "true" counts; "True" or "1" leave the flag false.
      app.NoDisplay = value == "true";
    } else if (key == "Terminal") {
      app.Terminal = value == "true";
    } else if (key == "Hidden") {
      hidden = value == "true";
    }
  }
  if (type != "Application" || hidden || app.Name.empty() || app.Exec.empty()) {
    return std::nullopt;
  }
  return app;
}

std::vector<TDesktopApplication> LoadApplications(const std::vector<fs::path>& Dirs) {
  std::vector<TDesktopApplication> apps;
  std::set<std::string> seen;
  for (const fs::path& dir : Dirs) {
    std::error_code error;
    // This constructor reports a missing or unreadable folder through error, and the loop below
    // then never runs.
    fs::recursive_directory_iterator entries(dir, fs::directory_options::skip_permission_denied,
                                             error);
    std::vector<fs::path> files;
    // An error midway stops this folder's walk but keeps the files already found.
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
      if (entries->path().extension() == ".desktop") {
        files.push_back(entries->path());
      }
    }
    // The same order on every run, whatever order the folder lists its files in.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      // Example: dir/kde/foo.desktop gets the ID "kde-foo.desktop".
      std::string id = file.lexically_relative(dir).generic_string();
      std::replace(id.begin(), id.end(), '/', '-');
      // The ID is claimed before the file is read, so an unreadable or non-application entry still
      // hides later entries with the same ID.
      if (!seen.insert(id).second) {
        continue;
      }
      if (const auto text = ReadEntryFile(file)) {
        if (auto app = ParseDesktopEntry(*text, std::move(id))) {
          apps.push_back(std::move(*app));
        }
      }
    }
  }
  std::sort(apps.begin(), apps.end(), NameBefore);
  return apps;
}

bool OpensAnyOf(const TDesktopApplication& App, const std::vector<std::string>& MimeTypes) {
  return std::any_of(App.MimeTypes.begin(), App.MimeTypes.end(), [&](const std::string& Type) {
    return std::find(MimeTypes.begin(), MimeTypes.end(), Type) != MimeTypes.end();
  });
}

TApplicationChoice ChooseApplications(const std::vector<TDesktopApplication>& Apps,
                                      const std::vector<std::string>& MimeTypes) {
  TApplicationChoice choice;
  for (const TDesktopApplication& app : Apps) {
    // Terminal applications are left out even when they declare one of the types.
    if (app.Terminal) {
      continue;
    }
    if (OpensAnyOf(app, MimeTypes)) {
      choice.ForType.push_back(app);
    } else if (!app.NoDisplay) {
      choice.Others.push_back(app);
    }
  }
  return choice;
}

std::optional<std::vector<std::string>> CommandFor(std::string_view Exec, const std::string& Path) {
  auto words = SplitExec(Exec);
  if (!words) {
    return std::nullopt;
  }
  std::vector<std::string> command;
  bool placed = false;
  for (const std::string& word : *words) {
    std::string argument;
    bool hadCode = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] != '%') {
        argument += word[i];
        continue;
      }
      hadCode = true;
      // A "%" at the end of a word is dropped, and it still counts as a field code.
      if (++i == word.size()) {
        break;
      }
      switch (word[i]) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
          argument += Path;
          placed = true;
          break;
        case '%':
          argument += '%';
          break;
        // Other codes, such as "%i" or "%c", vanish without a trace.
        default:
          break;
      }
    }
    // Example: a word of only "%i" ends up empty and is dropped, while a quoted "" has no code and
    // stays as an empty argument.
    if (!hadCode || !argument.empty()) {
      command.push_back(std::move(argument));
    }
  }
  // An empty program name, or no words at all, leaves nothing to run.
  if (command.empty() || command.front().empty()) {
    return std::nullopt;
  }
  if (!placed) {
    // Example: Exec "viewer --new" gives "viewer", "--new", Path. Each of several "%f" codes
    // receives Path.
    command.push_back(Path);
  }
  return command;
}

}  // namespace wrenly
