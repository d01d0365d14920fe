#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/application.h"

namespace wrenly {

namespace {

constexpr int kReachMs = 5000;

std::string RuntimeDirectory(const std::string& Given) {
  if (!Given.empty()) {
    return Given;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && std::filesystem::is_directory(runtime)) {
    return runtime;
  }
  // The shared temporary directory: a folder of this user's alone in it, so that nobody else can
  // take the socket's name first. One that is not ours, or is open to others, is not used.
  std::error_code ignored;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ignored);
  if (temp.empty()) {
    temp = "/tmp";
  }
  const std::string own = (temp / ("wrenly-" + std::to_string(::getuid()))).string();
  ::mkdir(own.c_str(), 0700);
  struct stat status {};
  if (::lstat(own.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != ::getuid() || (status.st_mode & 077) != 0) {
    return {};
  }
  return own;
}

}  // namespace

TSingleInstance::TSingleInstance(const std::string& Dir, const std::string& RuntimeDir) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(Dir, ec);
  if (ec) {
    real = std::filesystem::absolute(Dir, ec).lexically_normal();
  }
  // The user is in the name as well as in the runtime directory, which may be shared (/tmp).
  const QByteArray key = QByteArray::number(static_cast<qulonglong>(::getuid())) + '\n' +
                         QByteArray::fromStdString(real.string());
  const QByteArray hash =
      QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
  const std::string runtime = RuntimeDirectory(RuntimeDir);
  if (!runtime.empty()) {
    name_ = runtime + "/wrenly-" + std::to_string(::getuid()) + "-" + hash.toStdString();
  }
}

TSingleInstance::~TSingleInstance() {
  if (server_ != nullptr) {
    server_->close();
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);
  }
}

bool TSingleInstance::Claim() {
  // Without a private place for the lock there is no telling: this program runs, as every
  // program did before there was a lock.
  if (name_.empty()) {
    return true;
  }
  const std::string lockPath = name_ + ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Without a lock file (a runtime directory that cannot be written) there is no telling: this
  // program runs, as every program did before there was a lock.
  if (lockFd_ < 0) {
    return true;
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
    Listen();
    return true;
  }
  ::close(lockFd_);
  lockFd_ = -1;
  // The first may still be starting and not yet listening: it is asked again until it answers.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kReachMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name_ + ".socket"));
    if (socket.waitForConnected(500)) {
      socket.write("activate\n");
      reached_ = socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      if (reached_) {
        return false;
      }
    }
    QThread::msleep(100);
  }
  return false;
}

void TSingleInstance::Listen() {
  const QString socketName = QString::fromStdString(name_ + ".socket");
  // A socket file a killed program left behind: the lock says nobody listens on it.
  QLocalServer::removeServer(socketName);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketName)) {
    return;
  }
  Connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (OnActivate) {
        OnActivate();
      }
    }
  });
}

}  // namespace wrenly
