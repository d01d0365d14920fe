#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/program.h"
#include "platform/application.h"
#include "platform/internet.h"

namespace {

// Qt's own complaint about a missing display is a stack of warnings and an abort; one line
// saying what to do serves the user better.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!HasDisplay()) {
    std::fputs(
        "wrenly: no display found (DISPLAY is not set); start it in a desktop session, or on a "
        "virtual screen with: xvfb-run -a wrenly\n",
        stderr);
    return 1;
  }
  wrenly::InitInternet();
  wrenly::TApplication app(argc, argv);
  // An error while the windows are made (a settings file that exists but cannot be read) leaves
  // no program to run: it is shown, and the program ends with a failure.
  std::unique_ptr<wrenly::TProgram> program;
  try {
    program = std::make_unique<wrenly::TProgram>();
  } catch (...) {
    wrenly::TApplication::HandleException();
    return 1;
  }
  return program->Run();
}
