/*
 * Checks the shell functions that open an address or file with the desktop's opener or start a
 * program, each of which must return without waiting for the child. A fake opener script, alone on
 * PATH, records its arguments and keeps running, so a hang or a split argument would show. The
 * recorder test shows that a live recorder takes requests instead of starting anything, with the
 * innermost one answering.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "temp_dir.h"

namespace wrenly {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Stands in for the desktop's opener as the only program on PATH. It writes down its
// arguments, one a line, then waits until it is released or its directory goes (giving up
// after 20 s), so a caller that waited for it would be seen to hang.
class FakeOpener {
 public:
  FakeOpener() {
    const std::string dir = Dir.Path().string();
    // The arguments go to args.part and are then renamed to args, so Arguments never reads a
    // half-written list; the loop then waits at most 400 × 0.05 s = 20 s.
    Dir.Write("xdg-open",
              "#!/bin/sh\n"
              "printf '%s\\n' \"$@\" > '" +
                  dir +
                  "/args.part'\n"
                  "/bin/mv '" +
                  dir + "/args.part' '" + dir +
                  "/args'\n"
                  "i=0\n"
                  "while [ -d '" +
                  dir + "' ] && [ ! -e '" + dir +
                  "/release' ] &&\n"
                  "      [ $i -lt 400 ]; do\n"
                  "  /bin/sleep 0.05; i=$((i+1))\n"
                  "done\n");
    std::filesystem::permissions(Dir / "xdg-open", std::filesystem::perms::owner_all);
    if (const char* path = std::getenv("PATH")) {
      savedPath_ = path;
    }
    // PATH holds only this directory, so the opener found is always this script.
    setenv("PATH", dir.c_str(), 1);
  }
  ~FakeOpener() {
    // Releasing the script ends its wait, so it does not outlive the test by up to 20 s.
    Dir.Write("release", "");
    setenv("PATH", savedPath_.c_str(), 1);
  }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // The arguments the opener was started with, once it has written them down.
  std::optional<std::string> Arguments() const {
    // Polls every 20 ms for up to 10 s; no value means the script never started or never wrote its
    // list.
    for (auto waited = 0ms; waited < 10s; waited += 20ms) {
      if (Dir.Exists("args")) {
        return Dir.Read("args");
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  TempDir Dir;

 private:
  std::string savedPath_;
};

TEST(Shell, HandsTheTargetToTheDesktopsOpenerAndDoesNotWaitForIt) {
  const std::string here = std::filesystem::current_path().string();
  const struct {
    const char* Name;
    bool (*Open)(const QString&);
    QString Target;
    std::string Argument;
  } cases[] = {
      {"address", ShellOpenUrl, QStringLiteral("https://www.kapow.co.uk/?a=1&b=2"),
       "https://www.kapow.co.uk/?a=1&b=2"},
      {"absolute path", ShellOpenFile, QStringLiteral("/opt/my docs/Agreement.rtf"),
       "/opt/my docs/Agreement.rtf"},
      // Made absolute, so it cannot pass for an option either.
      {"relative path", ShellOpenFile, QStringLiteral("-x.rtf"), here + "/-x.rtf"},
  };
  for (const auto& c : cases) {
    FakeOpener opener;
    const auto start = std::chrono::steady_clock::now();
    // The call must return while the script is still waiting, and the recorded text must be the
    // target as one whole argument.
    EXPECT_TRUE(c.Open(c.Target)) << c.Name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << c.Name;
    EXPECT_EQ(opener.Arguments(), c.Argument + "\n") << c.Name;
  }
}

TEST(Shell, StartsAProgramWithEachArgumentWholeAndDoesNotWaitForIt) {
  FakeOpener program;
  const QString path = QString::fromStdString((program.Dir / "xdg-open").string());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(
      ShellStartProgram({path, QStringLiteral("--edit"), QStringLiteral("/my docs/a.rtf")}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(program.Arguments(), "--edit\n/my docs/a.rtf\n");
  // A missing program and an empty list each give false.
  EXPECT_FALSE(ShellStartProgram({path + QStringLiteral(".missing"), QStringLiteral("x")}));
  EXPECT_FALSE(ShellStartProgram({}));
}

TEST(Shell, SaysWhenNothingCouldBeStarted) {
  FakeOpener opener;
  // An address that the opener would take for an option, and nothing at all.
  EXPECT_FALSE(ShellOpenUrl(QStringLiteral("--help")));
  EXPECT_FALSE(ShellOpenUrl(QString()));
  EXPECT_FALSE(ShellOpenFile(QString()));
  // No opener on PATH.
  std::filesystem::remove(opener.Dir / "xdg-open");
  EXPECT_FALSE(ShellOpenUrl(QStringLiteral("https://www.kapow.co.uk/")));
  // With the script gone nothing ran, so no argument file exists.
  EXPECT_FALSE(opener.Dir.Exists("args"));
}

TEST(ShellRecorder, TakesTheRequestsInsteadOfTheSystemAndAnswersAsTold) {
  ShellRecorder outer;
  {
    // While inner lives it takes the requests in place of outer and answers false as told. For a
    // program, the first element becomes Target and the rest Arguments.
    ShellRecorder inner;
    inner.SetStarted(false);
    EXPECT_FALSE(ShellOpenUrl(QStringLiteral("https://www.clickatell.com/sign-up/")));
    EXPECT_FALSE(ShellOpenFile(QStringLiteral("EndUserLicenseAgreement.rtf")));
    EXPECT_FALSE(ShellStartProgram({QStringLiteral("viewer"), QStringLiteral("/my docs/a.rtf")}));
    ASSERT_EQ(inner.Requests().size(), 3u);
    EXPECT_EQ(inner.Requests()[0].Target, QStringLiteral("https://www.clickatell.com/sign-up/"));
    EXPECT_FALSE(inner.Requests()[0].IsFile);
    EXPECT_EQ(inner.Requests()[1].Target, QStringLiteral("EndUserLicenseAgreement.rtf"));
    EXPECT_TRUE(inner.Requests()[1].IsFile);
    EXPECT_EQ(inner.Requests()[2].Target, QStringLiteral("viewer"));
    EXPECT_EQ(inner.Requests()[2].Arguments, QStringList{QStringLiteral("/my docs/a.rtf")});
  }
  // Once inner is gone, outer takes requests again and, never told otherwise, answers true.
  EXPECT_TRUE(ShellOpenUrl(QStringLiteral("https://www.kapow.co.uk/")));
  ASSERT_EQ(outer.Requests().size(), 1u);
  EXPECT_EQ(outer.Requests()[0].Target, QStringLiteral("https://www.kapow.co.uk/"));
}

}  // namespace
}  // namespace wrenly
