#include "platform/shell.h"

#include <QFileInfo>
#include <QProcess>

#include <utility>

namespace wrenly {
namespace {

ShellRecorder* currentRecorder = nullptr;

// Programs are started detached, so they outlive neither our wait nor our exit, and their
// output, a browser's chatter included, goes nowhere.
bool StartDetached(const QString& Program, const QStringList& Arguments) {
  QProcess process;
  process.setProgram(Program);
  process.setArguments(Arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  return process.startDetached();
}

// xdg-open picks the desktop's own choice of program, for addresses and files alike.
bool StartOpener(const QString& Target) {
  return StartDetached(QStringLiteral("xdg-open"), {Target});
}

}  // namespace

bool ShellOpenUrl(const QString& Url) {
  if (currentRecorder != nullptr) {
    return currentRecorder->Record({Url, false});
  }
  // The opener would read a leading "-" as one of its options.
  if (Url.isEmpty() || Url.startsWith(u'-')) {
    return false;
  }
  return StartOpener(Url);
}

bool ShellOpenFile(const QString& Path) {
  if (currentRecorder != nullptr) {
    return currentRecorder->Record({Path, true});
  }
  if (Path.isEmpty()) {
    return false;
  }
  // An absolute path begins with "/", so it cannot pass for an option, and it means the same
  // file whatever directory the opener starts in.
  return StartOpener(QFileInfo(Path).absoluteFilePath());
}

bool ShellStartProgram(const QStringList& Command) {
  if (Command.isEmpty() || Command.front().isEmpty()) {
    return false;
  }
  if (currentRecorder != nullptr) {
    return currentRecorder->Record({Command.front(), false, Command.mid(1)});
  }
  return StartDetached(Command.front(), Command.mid(1));
}

ShellRecorder::ShellRecorder() : previous_(currentRecorder) {
  currentRecorder = this;
}

ShellRecorder::~ShellRecorder() {
  currentRecorder = previous_;
}

bool ShellRecorder::Record(ShellRequest Request) {
  requests_.push_back(std::move(Request));
  return started_;
}

}  // namespace wrenly
