/*
 * Starts a private Xvfb server, learns its display number through a pipe, checks that xdotool
 * runs, and then drives windows by running xdotool as a child command with an environment built
 * for that screen. The constructor leaves unavailable_ non-empty on any failure so a test can call
 * SkipOrFailInCi; the other methods rely on Display() being set. Each single wait or command is
 * bounded by kScreenWait.
 */
#include "virtual_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

namespace wrenly::testing {

using namespace std::chrono_literals;

bool InCi() {
  const char* value = std::getenv("CI");
  std::string ci = value != nullptr ? value : "";
  // The comparison is made lower-cased, so FALSE or False also mean not in CI.
  std::transform(ci.begin(), ci.end(), ci.begin(), [](unsigned char c) { return std::tolower(c); });
  return !ci.empty() && ci != "0" && ci != "false";
}

void SkipOrFailInCi(const std::string& Why) {
  if (InCi()) {
    // GTEST_FAIL and GTEST_SKIP return only from this function, so the caller must return right
    // after it.
    GTEST_FAIL() << Why << "; CI is set, so the end-to-end test fails instead of skipping";
  }
  GTEST_SKIP() << Why;
}

ScreenSession::ScreenSession(int Width, int Height) {
  // Set first so that any early return reports a missing Xvfb; it is cleared only after every
  // check passes.
  unavailable_ = "Xvfb could not start a virtual screen (is the xvfb package installed?)";
  int report[2];
  // O_CLOEXEC keeps the pipe out of other children; the write end reaches the server only through
  // the kReportFd entry of its options.
  if (::pipe2(report, O_CLOEXEC) != 0) {
    return;
  }
  constexpr int kReportFd = 3;
  server_.emplace(ChildOptions{
      {"Xvfb", "-displayfd", std::to_string(kReportFd), "-screen", "0",
       std::to_string(Width) + "x" + std::to_string(Height) + "x24", "-nolisten", "tcp"},
      testing::Environment({}, {}),
      {},
      {{kReportFd, report[1]}}});
  ::close(report[1]);
  // The server writes its display number and a line break once it accepts clients.
  std::string number;
  // The parent closed its write end, so read returns 0 if the server dies, ending the loop early;
  // each byte waits at most what remains of the one deadline.
  const auto deadline = std::chrono::steady_clock::now() + kScreenWait;
  char c = 0;
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{report[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0 ||
        ::read(report[0], &c, 1) != 1) {
      break;
    }
    number += c;
  }
  ::close(report[0]);
  // No line break means a timeout, a poll error or end of file before the number was complete.
  if (number.find('\n') == std::string::npos) {
    return;
  }
  // For example, "1\n" from the server gives ":1".
  display_ = ":" + number.substr(0, number.find('\n'));
  // If xdotool fails or times out, the screen is reported unavailable even though Xvfb is running;
  // server_ lives on until the session is destroyed.
  if (RunCommand({{"xdotool", "version"}, XdotoolEnvironment()}, kScreenWait).ExitCode != 0) {
    unavailable_ = "xdotool cannot run (is the xdotool package installed?)";
    return;
  }
  unavailable_.clear();
}

const std::vector<std::string>& ScreenSession::Foreign() {
  static const std::vector<std::string> names = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  return names;
}

std::vector<std::string> ScreenSession::Environment(const std::vector<std::string>& Drop,
                                                    const std::vector<std::string>& Add) const {
  std::vector<std::string> drop = Foreign();
  drop.insert(drop.end(), Drop.begin(), Drop.end());
  // No session bus of the machine's: a program that finds none would start one (autolaunch),
  // which outlives the test and leaves ~/.dbus behind. A test that wants a bus gives its own.
  drop.push_back("DBUS_SESSION_BUS_ADDRESS");
  // DISPLAY names this session's server.
  std::vector<std::string> add = {"DISPLAY=" + display_, "DBUS_SESSION_BUS_ADDRESS=disabled:"};
  add.insert(add.end(), Add.begin(), Add.end());
  return testing::Environment(drop, add);
}

std::vector<std::string> ScreenSession::XdotoolEnvironment() const {
  // What it types is UTF-8.
  return Environment({}, {"LC_ALL=C.UTF-8"});
}

std::string ScreenSession::Xdotool(std::vector<std::string> Args) const {
  Args.insert(Args.begin(), "xdotool");
  const CommandResult result = RunCommand({Args, XdotoolEnvironment()}, kScreenWait);
  // Args[1] is the subcommand, since "xdotool" was put first.
  EXPECT_EQ(result.ExitCode, 0) << "xdotool " << Args[1] << " failed or did not end in time";
  return result.Output;
}

bool ScreenSession::Shows(const std::string& Title) const {
  // xdotool ends with 1 when it finds no window; an xdotool that fails otherwise proves nothing.
  return RunCommand({{"xdotool", "search", "--onlyvisible", "--name", Title}, XdotoolEnvironment()},
                    kScreenWait)
             .ExitCode != 1;
}

std::string ScreenSession::FocusWindow(const std::string& Title) const {
  const std::string found = Xdotool({"search", "--sync", "--onlyvisible", "--name", Title});
  // search may list several window ids, one per line; only the first is used.
  const std::string window = found.substr(0, found.find('\n'));
  if (!window.empty()) {
    // With --sync, xdotool waits until the window actually has the focus.
    Xdotool({"windowfocus", "--sync", window});
  }
  return window;
}

bool ScreenSession::WaitClosed(const std::string& Title) const {
  const auto deadline = std::chrono::steady_clock::now() + kScreenWait;
  // Checks every 50 ms; a single Shows call may itself take up to kScreenWait, so the whole wait
  // can run past the deadline.
  while (std::chrono::steady_clock::now() < deadline) {
    if (!Shows(Title)) {
      return true;
    }
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

}  // namespace wrenly::testing
