/*
 * Checks where the user's data directory is placed from the data-home and home values. Also checks
 * that entering it makes missing directories for the owner alone, leaves an existing one
 * untouched, and reports a file in the way without moving. Each filesystem test runs in a fresh
 * temporary directory that stays the current directory until the test ends.
 */
#include "platform/data_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::ScopedCurrentDir;
using testing::TempDir;

// One row of the placement table: a null pointer stands for an unset variable, and an empty
// Expected for no directory at all.
struct LocationCase {
  const char* Name;
  const char* DataHome;
  const char* Home;
  const char* Expected;
};

class UserDataLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(UserDataLocation, FollowsTheDesktopsRules) {
  const LocationCase& c = GetParam();
  EXPECT_EQ(UserDataDirectoryFor(c.DataHome, c.Home), c.Expected);
}

// Trailing slashes of the data home collapse to one before the program's folder is added. A
// relative data home falls back to home plus .local/share. A relative home with no data home gives
// the empty result.
INSTANTIATE_TEST_SUITE_P(
    Rules, UserDataLocation,
    ::testing::Values(
        LocationCase{"DataHome", "/home/u/.data//", "/home/u", "/home/u/.data/wrenly/"},
        LocationCase{"RelativeDataHomeIsIgnored", "data", "/home/u",
                     "/home/u/.local/share/wrenly/"},
        LocationCase{"EmptyDataHome", "", "/home/u/", "/home/u/.local/share/wrenly/"},
        LocationCase{"NoDataHome", nullptr, "/home/u", "/home/u/.local/share/wrenly/"},
        LocationCase{"RelativeHomeIsNoHome", nullptr, "home/u", ""},
        LocationCase{"NeitherVariable", nullptr, nullptr, ""}),
    [](const ::testing::TestParamInfo<LocationCase>& Info) { return Info.param.Name; });

mode_t ModeOf(const std::filesystem::path& Path) {
  struct stat status {};
  EXPECT_EQ(::stat(Path.c_str(), &status), 0) << Path;
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits, so the result compares with plain octal modes.
  return status.st_mode & 07777;
}

// The tables hold passwords: what is made for them is the user's alone, whatever the umask.
TEST(EnterDataDirectory, MakesWhatIsMissingForTheUserAloneAndEntersIt) {
  TempDir dir;
  ScopedCurrentDir stay(dir.Path());
  // With a zero umask any mode the code asks for gets through, so 0700 below shows the code chose
  // it; the old mask goes back right after the call.
  const mode_t umask = ::umask(0);
  EnterDataDirectory((dir / "share/wrenly/").string());
  ::umask(umask);
  EXPECT_EQ(std::filesystem::current_path(), dir / "share/wrenly");
  EXPECT_EQ(ModeOf(dir / "share"), 0700u);
  EXPECT_EQ(ModeOf(dir / "share/wrenly"), 0700u);
}

TEST(EnterDataDirectory, LeavesAnExistingDirectoryAsItIs) {
  TempDir dir;
  ScopedCurrentDir stay(dir.Path());
  std::filesystem::create_directory(dir / "wrenly");
  ::chmod((dir / "wrenly").c_str(), 0750);
  dir.Write("wrenly/contacts.csv", "FIRSTNAME\r\nAnn\r\n");
  EnterDataDirectory((dir / "wrenly").string());
  EXPECT_EQ(std::filesystem::current_path(), dir / "wrenly");
  EXPECT_EQ(ModeOf(dir / "wrenly"), 0750u);
  EXPECT_EQ(dir.Read("wrenly/contacts.csv"), "FIRSTNAME\r\nAnn\r\n");
}

TEST(EnterDataDirectory, AFileInTheWayIsAnErrorThatNamesTheDirectory) {
  TempDir dir;
  ScopedCurrentDir stay(dir.Path());
  dir.Write("share", "not a directory");
  const std::string wanted = (dir / "share/wrenly/").string();
  try {
    EnterDataDirectory(wanted);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot keep your files in \"" + wanted + "\". Not a directory");
  }
  // The failed call leaves the current directory and the blocking file as they were.
  EXPECT_EQ(std::filesystem::current_path(), dir.Path());
  EXPECT_EQ(dir.Read("share"), "not a directory");
}

}  // namespace
}  // namespace wrenly
