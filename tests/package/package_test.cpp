#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"
#include "virtual_screen.h"
#include "wrenly_version.h"

// What `make install` and the Debian package put on a machine, checked where the fixtures of
// CMakeLists.txt left them: the layout, the desktop's validators, and the installed programs.
namespace wrenly::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kAppId = WRENLY_APP_ID;

struct TreeCase {
  const char* Name;
  const char* Root;    // where the fixture put the tree, in WRENLY_TREES
  const char* Prefix;  // the prefix the tree was installed for
};

void PrintTo(const TreeCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

// Every file and link under Dir, as "path" or "path -> target", relative to Dir and sorted.
std::vector<std::string> TreeEntries(const fs::path& Dir) {
  std::vector<std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Dir)) {
    const std::string path = entry.path().lexically_relative(Dir).string();
    if (entry.is_symlink()) {
      entries.push_back(path + " -> " + fs::read_symlink(entry.path()).string());
    } else if (!entry.is_directory()) {
      entries.push_back(path);
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A command's exit code and everything it wrote, standard error included.
CommandResult RunShell(const std::string& Script, const std::vector<std::string>& Args = {},
                       std::vector<std::string> Env = Environment({}, {})) {
  std::vector<std::string> argv = {"sh", "-c", Script + " 2>&1", "sh"};
  argv.insert(argv.end(), Args.begin(), Args.end());
  return RunCommand({argv, std::move(Env)}, kScreenWait);
}

std::string ReadFile(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class InstalledTree : public ::testing::TestWithParam<TreeCase> {
 protected:
  fs::path Root() const { return fs::path(WRENLY_TREES) / GetParam().Root; }
  // Where the prefix lies in the tree.
  fs::path Prefix() const { return Root() / fs::path(GetParam().Prefix).relative_path(); }
  fs::path DesktopEntry() const { return Prefix() / "share/applications" / (kAppId + ".desktop"); }
  fs::path Metainfo() const { return Prefix() / "share/metainfo" / (kAppId + ".metainfo.xml"); }

  // The Exec line of the menu entry, its program in the tree rather than on the machine.
  std::vector<std::string> ExecLine() const {
    std::istringstream entry(ReadFile(DesktopEntry()));
    std::vector<std::string> words;
    for (std::string line; std::getline(entry, line);) {
      if (line.starts_with("Exec=")) {
        std::istringstream exec(line.substr(5));
        for (std::string word; exec >> word;) {
          words.push_back(word);
        }
      }
    }
    return words;
  }
};

TEST_P(InstalledTree, HoldsTheProgramsWithTheirFilesAndTheDesktopsFiles) {
  ASSERT_TRUE(fs::is_directory(Prefix())) << "the fixture made no tree at " << Prefix();
  std::vector<std::string> expected = {
      "bin/wrenly -> ../lib/wrenly/wrenly",
      "bin/wrenly-send -> ../lib/wrenly/wrenly-send",
      "lib/wrenly/EndUserLicenseAgreement.rtf",
      "lib/wrenly/installed",
      "lib/wrenly/wrenly",
      "lib/wrenly/wrenly-send",
      "share/applications/" + kAppId + ".desktop",
      "share/doc/wrenly/changelog.gz",
      "share/doc/wrenly/copyright",
      "share/icons/hicolor/scalable/apps/wrenly.svg",
      "share/man/man1/wrenly-send.1.gz",
      "share/man/man1/wrenly.1.gz",
      "share/metainfo/" + kAppId + ".metainfo.xml",
  };
  for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) {
    expected.push_back("share/icons/hicolor/" + std::string(size) + "x" + size +
                       "/apps/wrenly.png");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TreeEntries(Prefix()), expected);
  for (const char* program : {"lib/wrenly/wrenly", "lib/wrenly/wrenly-send"}) {
    EXPECT_EQ(fs::status(Prefix() / program).permissions() & fs::perms::others_exec,
              fs::perms::others_exec)
        << program << " cannot be run by every user";
  }
  EXPECT_EQ(fs::status(Prefix() / "lib/wrenly/installed").permissions() & fs::perms::others_read,
            fs::perms::others_read);
  // The menu entry names the program where the install puts it.
  const std::vector<std::string> exec = ExecLine();
  EXPECT_EQ(exec, (std::vector<std::string>{std::string(GetParam().Prefix) + "/bin/wrenly",
                                            "--xdg-data-home"}));
}

TEST_P(InstalledTree, PassesTheDesktopsValidators) {
  const CommandResult entry = RunShell("desktop-file-validate \"$1\"", {DesktopEntry().string()});
  EXPECT_EQ(entry.ExitCode, 0);
  EXPECT_EQ(entry.Output, "");

  // Only notes for information may remain (the example domain of the id, say): no error, no
  // warning, and no look-up on the network.
  const CommandResult metainfo =
      RunShell("appstreamcli validate --no-net --no-color \"$1\"", {Metainfo().string()});
  EXPECT_EQ(metainfo.ExitCode, 0) << metainfo.Output;
  EXPECT_EQ(metainfo.Output.find("\nE: "), std::string::npos) << metainfo.Output;
  EXPECT_EQ(metainfo.Output.find("\nW: "), std::string::npos) << metainfo.Output;
  EXPECT_FALSE(metainfo.Output.starts_with("E: ") || metainfo.Output.starts_with("W: "))
      << metainfo.Output;

  for (const char* page : {"wrenly.1.gz", "wrenly-send.1.gz"}) {
    const CommandResult man = RunShell("gzip -dc \"$1\" | groff -man -ww -z",
                                       {(Prefix() / "share/man/man1" / page).string()});
    EXPECT_EQ(man.ExitCode, 0) << page;
    EXPECT_EQ(man.Output, "") << page;
  }
}

// lintian is Debian's own check of a package: any error fails, warnings are listed for a reader.
TEST(DebianPackage, HasNoLintianError) {
  const fs::path dir = fs::path(WRENLY_TREES) / "package";
  std::vector<fs::path> packages;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".deb") {
      packages.push_back(entry.path());
    }
  }
  ASSERT_EQ(packages.size(), 1u) << "the fixture made no single package in " << dir;
  const CommandResult lintian =
      RunShell("lintian --no-tag-display-limit \"$1\"", {packages.front().string()});
  std::istringstream lines(lintian.Output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.starts_with("E: ")) << line;
    if (line.starts_with("W: ")) {
      std::cout << "lintian: " << line << "\n";
    }
  }
}

TEST_P(InstalledTree, TheCommandRunsFromItsLink) {
  const CommandResult version =
      RunShell("\"$1\" --version", {(Prefix() / "bin/wrenly-send").string()});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Output, "wrenly-send " + std::string(kWrenlyVersion) + "\n");
}

// The menu entry's command, as the desktop runs it: in the home directory, with no XDG variable
// of the test's. The tables land in ~/.local/share/wrenly/, made for the user alone, and the
// settings in ~/.config/wrenly/, even for root, who could write beside the installed program.
TEST_P(InstalledTree, TheMenuEntryStartsWrenlyWithTheUsersFilesInTheUsersDirectories) {
  ScreenSession screen(1024, 768);
  if (!screen.Unavailable().empty()) {
    return SkipOrFailInCi(screen.Unavailable());
  }
  std::vector<std::string> exec = ExecLine();
  ASSERT_FALSE(exec.empty()) << "the menu entry has no Exec line";
  exec[0] = (Root() / fs::path(exec[0]).relative_path()).string();
  const std::vector<std::string> programDir = TreeEntries(Prefix() / "lib/wrenly");
  TempDir home;
  ChildProcess wrenly({exec,
                       screen.Environment({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"},
                                          {"HOME=" + home.Path().string()}),
                       home.Path(),
                       {}});

  const std::string window = screen.FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(window.empty()) << "the main window did not appear";
  // Options, Provider Setup; a letter in the selector chooses CLICKATELL; its account; OK.
  screen.Xdotool({"mousemove", "--window", window, "10", "8", "click", "1"});
  screen.Xdotool({"key", "--delay", "100", "Right", "Return"});
  ASSERT_FALSE(screen.FocusWindow("^SMS Service Providers$").empty())
      << "Provider Setup did not open";
  screen.Xdotool({"key", "--delay", "100", "Tab", "c"});
  for (const char* text : {"user", "\t", "secret", "\t", "3456789"}) {
    screen.Xdotool({"type", "--delay", "30", text});
  }
  screen.Xdotool({"key", "Return"});
  // From the recipient lookup to Exit.
  ASSERT_FALSE(screen.FocusWindow("^HARWICKDALE-Wrenly$").empty());
  screen.Xdotool({"key", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"});
  const std::optional<int> exitCode = wrenly.Wait(kScreenWait);
  ASSERT_TRUE(exitCode.has_value()) << "the program did not end after Exit";
  EXPECT_EQ(*exitCode, 0);

  const fs::path data = home / ".local/share/wrenly";
  EXPECT_EQ(Entries(data), (std::vector<std::string>{"defgway.csv", "gateways.csv"}));
  struct stat status {};
  ASSERT_EQ(::stat(data.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(home.Read(".local/share/wrenly/defgway.csv"), "GATEWATY\r\nCLICKATELL\r\n");
  EXPECT_NE(home.Read(".local/share/wrenly/gateways.csv").find("\r\nCLICKATELL,user,secret,"),
            std::string::npos);
  EXPECT_TRUE(home.Exists(".config/wrenly/wrenly.ini"));
  EXPECT_EQ(Entries(home.Path()), (std::vector<std::string>{".config", ".local"}));
  EXPECT_EQ(TreeEntries(Prefix() / "lib/wrenly"), programDir);
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledTree,
                         ::testing::Values(TreeCase{"MakeInstall", "install", "/usr/local"},
                                           TreeCase{"DebianPackage", "package/root", "/usr"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// `make uninstall` removes every file of every install to the destination and each directory
// the installs made, and leaves what was there before, even where it is empty or shared.
TEST(Uninstall, RemovesWhatTheInstallsPutAndLeavesWhatWasThere) {
  TempDir root;
  fs::create_directories(root / "usr/local/share/man");
  fs::create_directories(root / "usr/local/bin");
  root.Write("usr/local/bin/other", "#!/bin/sh\n");
  const std::vector<std::string> env =
      Environment({"DESTDIR"}, {"DESTDIR=" + root.Path().string()});
  const std::string install = "\"$1\" --install \"$2\" --prefix /usr/local >/dev/null";
  // A second install over the first, as after a rebuild: the record keeps the first's directories.
  for (int i = 0; i < 2; ++i) {
    const CommandResult installed = RunShell(install, {WRENLY_CMAKE, WRENLY_BUILD_DIR}, env);
    ASSERT_EQ(installed.ExitCode, 0) << installed.Output;
  }
  ASSERT_TRUE(root.Exists("usr/local/lib/wrenly/wrenly"));
  const std::string uninstall =
      "\"$1\" -DWRENLY_INSTALL_RECORDS=\"$2\"/install-records -DCMAKE_INSTALL_PREFIX=/usr/local "
      "-P \"$3\"/cmake/Uninstall.cmake";
  const std::vector<std::string> args = {WRENLY_CMAKE, WRENLY_BUILD_DIR, WRENLY_SOURCE_DIR};
  const CommandResult removed = RunShell(uninstall, args, env);
  EXPECT_EQ(removed.ExitCode, 0) << removed.Output;

  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root.Path())) {
    left.push_back(entry.path().lexically_relative(root.Path()).string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"usr", "usr/local", "usr/local/bin", "usr/local/bin/other",
                                      "usr/local/share", "usr/local/share/man"}));
  // Its record went with it: a second uninstall has nothing to go by, and says so.
  const CommandResult again = RunShell(uninstall, args, env);
  EXPECT_NE(again.ExitCode, 0);
  EXPECT_NE(again.Output.find("Nothing was installed in " + root.Path().string() + "/usr/local"),
            std::string::npos)
      << again.Output;
}

}  // namespace
}  // namespace wrenly::testing
