#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Opening an address or a document with the user's default program for it, as the desktop
// does: the program is started and not waited for, with no terminal and none of its output
// reaching ours. Tests put a ShellRecorder in place, so no test ever starts a browser.
namespace wrenly {

// Opens Url with the default program for its scheme: the web browser for "https://...". True
// when that program could be started; what it makes of the address is its own affair.
bool ShellOpenUrl(const QString& Url);

// Opens the file at Path (a file-system path, relative ones taken from the current directory)
// with the program associated with its type. True when that program could be started.
bool ShellOpenFile(const QString& Path);

// Starts Command (a program, looked up in PATH unless it holds a "/", and its arguments, each
// passed as it is, blanks and all) and does not wait for it. True when the program started.
bool ShellStartProgram(const QStringList& Command);

struct ShellRequest {
  QString Target;  // the address, the path as it was given, or the program started
  bool IsFile = false;
  QStringList Arguments;  // a started program's arguments
};

// While one exists, requests are recorded here instead of handed to the system; the newest
// recorder gets them. Each is answered with Started(), true unless set otherwise.
class ShellRecorder {
 public:
  ShellRecorder();
  ~ShellRecorder();
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  bool Started() const { return started_; }
  void SetStarted(bool Value) { started_ = Value; }
  const std::vector<ShellRequest>& Requests() const { return requests_; }

 private:
  friend bool ShellOpenUrl(const QString&);
  friend bool ShellOpenFile(const QString&);
  friend bool ShellStartProgram(const QStringList&);
  bool Record(ShellRequest Request);

  bool started_ = true;
  std::vector<ShellRequest> requests_;
  ShellRecorder* previous_;
};

}  // namespace wrenly
