#pragma once

#include <QObject>
#include <functional>
#include <string>

class QLocalServer;

// One program per data directory: a second one started on the same directory (the same real
// path, however it was reached) hands over to the first, which comes to the front, and ends.
// Two programs would each write back what they read and one's changes would be lost.
//
// The first holds an exclusive lock (flock) on a lock file named after the user and the
// directory's real path for as long as it runs; the system releases it when the program ends in
// any way, even killed, so nothing stale stops the next start. Whoever holds the lock listens on
// a local socket of the same name, and a later start that cannot take the lock asks it there to
// come forward.
namespace wrenly {

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  // Dir is the data directory; its real path names the lock. RuntimeDir holds the lock and the
  // socket: $XDG_RUNTIME_DIR where the session has one, else the system's temporary directory.
  explicit TSingleInstance(const std::string& Dir, const std::string& RuntimeDir = {});
  ~TSingleInstance() override;
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this is the first program on the directory: it then holds the lock and listens.
  // False when another holds it; that one has been asked to come forward, or could not be
  // reached within a few seconds (Reached() tells).
  bool Claim();
  bool Reached() const { return reached_; }

  // Called in the first program each time a later start asks it to come forward.
  std::function<void()> OnActivate;

  // The lock file's and the socket's path, without their endings.
  const std::string& Name() const { return name_; }

 private:
  void Listen();

  std::string name_;
  int lockFd_ = -1;
  bool reached_ = false;
  QLocalServer* server_ = nullptr;
};

}  // namespace wrenly
