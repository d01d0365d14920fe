#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/program.h"
#include "platform/application.h"
#include "platform/data_directory.h"
#include "platform/single_instance.h"
#include "wrenly_version.h"

namespace {

constexpr const char* kUsage =
    "Usage: wrenly [--xdg-data-home]\n"
    "Send one SMS at a time through a Clickatell or Kapow gateway account, in a window.\n"
    "The address book and the accounts (contacts.csv, gateways.csv, defgway.csv) are kept in the\n"
    "current directory.\n"
    "\n"
    "  --xdg-data-home  keep them in $XDG_DATA_HOME/wrenly/ instead (by default\n"
    "                   ~/.local/share/wrenly/), made for you alone where it is missing; the\n"
    "                   desktop's menu starts Wrenly so\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n";

// What the command line asks for. The program takes no file or other argument: the window is
// where the user says what to do.
struct TProgramArguments {
  bool Help = false;
  bool Version = false;
  bool UserDataDirectory = false;
  std::string Unknown;  // the first argument that is none of the above
};

TProgramArguments ParseArguments(int Argc, char* Argv[]) {
  TProgramArguments parsed;
  for (int i = 1; i < Argc && parsed.Unknown.empty(); ++i) {
    const std::string_view arg = Argv[i];
    if (arg == "--help") {
      parsed.Help = true;
    } else if (arg == "--version") {
      parsed.Version = true;
    } else if (arg == "--xdg-data-home") {
      parsed.UserDataDirectory = true;
    } else {
      parsed.Unknown = arg;
    }
  }
  return parsed;
}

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
  // Before anything else, so that --help, --version and a mistyped option need no display.
  const TProgramArguments args = ParseArguments(argc, argv);
  if (!args.Unknown.empty()) {
    std::fprintf(stderr, "wrenly: unknown argument '%s' (see wrenly --help)\n",
                 args.Unknown.c_str());
    return 2;
  }
  if (args.Help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.Version) {
    std::printf("wrenly %s\n", std::string(wrenly::kWrenlyVersion).c_str());
    return 0;
  }
  if (!HasDisplay()) {
    std::fputs(
        "wrenly: no display found (DISPLAY is not set); start it in a desktop session, or on a "
        "virtual screen with: xvfb-run -a wrenly\n",
        stderr);
    return 1;
  }
  wrenly::TApplication app(argc, argv);
  // An error while the windows are made (a settings file that exists but cannot be read), or a
  // data directory that cannot be used, leaves no program to run: it is shown, and the program
  // ends with a failure. The data directory is entered first: the tables open their files by
  // their bare names when the main window first shows.
  std::unique_ptr<wrenly::TSingleInstance> instance;
  std::unique_ptr<wrenly::TProgram> program;
  try {
    if (args.UserDataDirectory) {
      wrenly::EnterUserDataDirectory();
    }
    // A second Wrenly on the same files would overwrite the first one's changes: it brings the
    // first to the front instead.
    instance = std::make_unique<wrenly::TSingleInstance>(std::filesystem::current_path().string());
    if (!instance->Claim()) {
      if (!instance->Reached()) {
        std::fputs("wrenly: another Wrenly has these files open but does not answer\n", stderr);
        return 1;
      }
      return 0;
    }
    program = std::make_unique<wrenly::TProgram>();
    instance->OnActivate = [&program] { program->BringToFront(); };
  } catch (...) {
    wrenly::TApplication::HandleException();
    return 1;
  }
  return program->Run();
}
