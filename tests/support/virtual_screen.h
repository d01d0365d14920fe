#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

// A real program on a virtual screen, driven as a user drives it: an Xvfb server of its own and
// xdotool to find windows and type.
namespace wrenly::testing {

// The most any one step on the screen may take.
inline constexpr std::chrono::seconds kScreenWait{20};

// Whether the tests run in CI, which sets CI (to "true", mostly); empty, "0" and "false" in any
// letter case say they do not.
bool InCi();

// On a developer's machine without Xvfb or xdotool the tests that need them skip with Why. In CI
// they are the only check of the real program, so there they fail: a green CI run must mean the
// program ran. Call it as `return SkipOrFailInCi(...)` from SetUp; the test body then does not
// run.
void SkipOrFailInCi(const std::string& Why);

class ScreenSession {
 public:
  // Starts Xvfb on a display number the server picks free itself, and checks that xdotool runs.
  ScreenSession(int Width, int Height);
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;

  // Empty when the screen and xdotool are ready; else what is missing, for SkipOrFailInCi.
  const std::string& Unavailable() const { return unavailable_; }
  // ":N".
  const std::string& Display() const { return display_; }
  // The variables a program on this screen must not take from the test's own environment:
  // another screen, or Qt's offscreen platform of the widget tests.
  static const std::vector<std::string>& Foreign();
  // This process's environment for a program on the screen: without Foreign(), with DISPLAY,
  // and with Add.
  std::vector<std::string> Environment(const std::vector<std::string>& Drop = {},
                                       const std::vector<std::string>& Add = {}) const;

  // Runs xdotool with Args and gives its output; a failure fails the test.
  std::string Xdotool(std::vector<std::string> Args) const;
  // Whether xdotool finds a visible window with this title now.
  bool Shows(const std::string& Title) const;
  // Waits for the window with this title and gives it the focus, as there is no window manager
  // to hand it over; the window's id, or empty when it did not appear.
  std::string FocusWindow(const std::string& Title) const;
  // Waits until no window with this title is shown; false when one still is after the wait.
  bool WaitClosed(const std::string& Title) const;

 private:
  std::vector<std::string> XdotoolEnvironment() const;

  std::optional<ChildProcess> server_;
  std::string display_;
  std::string unavailable_;
};

}  // namespace wrenly::testing
