#include "loopback_gateway.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace wrenly::testing {

namespace {

// Casts to unsigned char before tolower, because a negative char is not a valid argument to it.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) {
    return {};
  }
  std::size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

// Example: "GET /a b HTTP/1.1" gives Method "GET" and Target "/a b", because the target runs from
// the first space to the last. A line with a single space leaves both empty, and header lines
// without a colon are skipped.
RecordedRequest ParseHead(const std::string& head) {
  RecordedRequest request;
  std::size_t lineEnd = head.find("\r\n");
  request.RequestLine = head.substr(0, lineEnd);
  std::size_t space1 = request.RequestLine.find(' ');
  std::size_t space2 = request.RequestLine.rfind(' ');
  if (space1 != std::string::npos && space2 > space1) {
    request.Method = request.RequestLine.substr(0, space1);
    request.Target = request.RequestLine.substr(space1 + 1, space2 - space1 - 1);
  }
  std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    std::size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) {
      end = head.size();
    }
    std::string_view line(head.data() + pos, end - pos);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      request.Headers.emplace_back(std::string(line.substr(0, colon)),
                                   Trim(line.substr(colon + 1)));
    }
    // Skips the CRLF; on the last line end equals the size, so pos passes the size and the loop
    // ends.
    pos = end + 2;
  }
  return request;
}

// Any status not listed gets the generic phrase "Status".
std::string ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Waits until Fd has one of Events (or an error or hang-up to report); false when the wake pipe
// says the gateway is stopping, or on time-out.
bool WaitFor(int Fd, short Events, int Wake, int TimeoutMs = -1) {
  pollfd fds[2] = {{Fd, Events, 0}, {Wake, POLLIN, 0}};
  int ready = poll(fds, 2, TimeoutMs);
  // A readable wake pipe wins even when Fd is ready. Nothing ever reads that pipe, so after the
  // destructor's write every later wait returns false.
  return ready > 0 && (fds[1].revents & POLLIN) == 0 && fds[0].revents != 0;
}

}  // namespace

// One client's connection, plain or TLS, on a non-blocking socket: every wait also watches the
// wake pipe, so stopping the gateway never waits for a client.
class LoopbackGateway::Connection {
 public:
  // Non-blocking, so that recv, send and OpenSSL return EAGAIN or want-read/want-write instead of
  // blocking, and every wait goes through WaitFor.
  Connection(int Fd, int Wake) : fd_(Fd), wake_(Wake) {
    static_cast<void>(fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK));
  }
  ~Connection() {
    if (ssl_ != nullptr) {
      // close_notify is sent only after a completed handshake.
      if (secured_) {
        static_cast<void>(SSL_shutdown(ssl_));  // close_notify: the body ends here, not cut off
      }
      SSL_free(ssl_);
    }
    close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The first byte the client sent, left unread; none when it sent nothing.
  std::optional<unsigned char> Peek() {
    unsigned char byte = 0;
    while (true) {
      // MSG_PEEK leaves the byte in the socket, so the TLS handshake or the request head still
      // sees it.
      ssize_t got = recv(fd_, &byte, 1, MSG_PEEK);
      if (got == 1) {
        return byte;
      }
      // A return of 0 means the peer closed; any errno but EAGAIN is a failure.
      if (got == 0 || errno != EAGAIN || !WaitFor(fd_, POLLIN, wake_)) {
        return std::nullopt;
      }
    }
  }

  // The server's side of the handshake; false when the client refuses the certificate.
  bool StartTls(GatewayCertificate Certificate) {
    SslContextPtr context = ServerContext(Certificate);
    ssl_ = SSL_new(context.get());
    if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1) {
      return false;
    }
    // With partial writes, SSL_write may report fewer bytes than it was given, and WriteAll moves
    // on past them.
    SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    secured_ = Retry([&] { return SSL_accept(ssl_); }) == 1;
    return secured_;
  }

  // Some bytes into Buffer: their count, or 0 at the end of the stream, on a failure or when
  // the gateway stops.
  std::size_t Read(char* Buffer, std::size_t Size) {
    if (ssl_ != nullptr) {
      // Retry returns at most 0 on a close, an error or a stop, and all of these become 0 here.
      int got = Retry([&] { return SSL_read(ssl_, Buffer, static_cast<int>(Size)); });
      return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    while (true) {
      ssize_t got = recv(fd_, Buffer, Size, 0);
      if (got >= 0) {
        return static_cast<std::size_t>(got);
      }
      if (errno != EAGAIN || !WaitFor(fd_, POLLIN, wake_)) {
        return 0;
      }
    }
  }

  // The request head up to its blank line, which is left out; false when it did not come.
  bool ReadHead(std::string& Head) {
    char buffer[4096];
    Head.clear();
    // Bytes after the blank line are dropped by the resize. Example: "GET / HTTP/1.1\r\nHost:
    // h\r\n\r\nbody" keeps "GET / HTTP/1.1\r\nHost: h".
    while (Head.find("\r\n\r\n") == std::string::npos) {
      std::size_t got = Read(buffer, sizeof buffer);
      if (got == 0) {
        return false;
      }
      Head.append(buffer, got);
    }
    Head.resize(Head.find("\r\n\r\n"));
    return true;
  }

  bool WriteAll(std::string_view Bytes) {
    while (!Bytes.empty()) {
      std::size_t sent = 0;
      if (ssl_ != nullptr) {
        int wrote =
            Retry([&] { return SSL_write(ssl_, Bytes.data(), static_cast<int>(Bytes.size())); });
        if (wrote <= 0) {
          return false;
        }
        sent = static_cast<std::size_t>(wrote);
      } else {
        // MSG_NOSIGNAL turns a write to a closed plain socket into an error instead of SIGPIPE.
        ssize_t wrote = send(fd_, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
        // Retries only when the socket was full and became writable; a wake, a time-out or another
        // error ends the write with false.
        if (wrote < 0 && errno == EAGAIN && WaitFor(fd_, POLLOUT, wake_)) {
          continue;
        }
        if (wrote <= 0) {
          return false;
        }
        sent = static_cast<std::size_t>(wrote);
      }
      Bytes.remove_prefix(sent);
    }
    return true;
  }

 private:
  // Repeats one OpenSSL call while it only waits for the socket; its last result.
  template <typename Call>
  int Retry(Call Once) {
    while (true) {
      // SSL_get_error reads this thread's error queue, so stale entries from earlier calls would
      // give the wrong reason.
      ERR_clear_error();
      int result = Once();
      if (result > 0) {
        return result;
      }
      int error = SSL_get_error(ssl_, result);
      // Only want-read and want-write are waited on; any other reason, a clean close included,
      // ends the retries.
      short events = error == SSL_ERROR_WANT_READ    ? POLLIN
                     : error == SSL_ERROR_WANT_WRITE ? POLLOUT
                                                     : 0;
      if (events == 0 || !WaitFor(fd_, events, wake_)) {
        // A result of 0 becomes -1, so a failure always comes back as 0 or below. Example:
        // SSL_read on a closed stream returns 0, Retry returns -1, and Read gives 0.
        return result < 0 ? result : -1;
      }
    }
  }

  int fd_;
  int wake_;
  SSL* ssl_ = nullptr;
  bool secured_ = false;
};

// The first header of that name wins, whatever its case; later duplicates are ignored.
std::optional<std::string> RecordedRequest::Header(std::string_view Name) const {
  for (const auto& [name, value] : Headers) {
    if (SameLetters(name, Name)) {
      return value;
    }
  }
  return std::nullopt;
}

std::string RecordedRequest::Url() const {
  if (Target.empty() || Target.front() != '/') {
    return Target;
  }
  std::string authority = Tunnel;
  if (authority.empty()) {
    authority = Header("Host").value_or("");
  } else if (authority.ends_with(":443")) {
    authority.resize(authority.size() - 4);
  }
  return (Tls ? "https://" : "http://") + authority + Target;
}

LoopbackGateway::LoopbackGateway() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname below reads the chosen port back.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int pipeFds[2];
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(pipeFds, O_CLOEXEC) != 0) {
    if (listener_ >= 0) {
      close(listener_);
    }
    throw std::runtime_error("loopback gateway: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  // The thread starts last, once every member that Serve uses is set.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackGateway::~LoopbackGateway() {
  // join waits for the connection in progress, whose waits now all return false; the descriptors
  // are closed only after the thread has ended.
  static_cast<void>(write(wakeWrite_, "x", 1));
  thread_.join();
  close(listener_);
  close(wakeRead_);
  close(wakeWrite_);
}

std::string LoopbackGateway::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackGateway::SetReply(GatewayReply Reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(Reply);
}

// Queued replies are used once each, oldest first, before the default set by SetReply.
void LoopbackGateway::QueueReply(GatewayReply Reply) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(Reply));
}

void LoopbackGateway::SetCertificate(GatewayCertificate Certificate) {
  std::lock_guard lock(mutex_);
  certificate_ = Certificate;
}

std::vector<RecordedRequest> LoopbackGateway::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> LoopbackGateway::Tunnels() const {
  std::lock_guard lock(mutex_);
  return tunnels_;
}

bool LoopbackGateway::WaitForRequests(std::size_t Count, std::chrono::milliseconds Timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate guards against spurious wake-ups and returns true at once if enough requests
  // already came.
  return arrived_.wait_for(lock, Timeout, [&] { return requests_.size() >= Count; });
}

GatewayReply LoopbackGateway::NextReply() {
  std::lock_guard lock(mutex_);
  if (queued_.empty()) {
    // Returned as a copy, so the default serves every later request.
    return reply_;
  }
  GatewayReply reply = std::move(queued_.front());
  queued_.pop_front();
  return reply;
}

void LoopbackGateway::Serve() {
  // OpenSSL writes to the socket without MSG_NOSIGNAL: a client that has gone would raise
  // SIGPIPE, and end the test. Blocked in this thread alone, the write fails with EPIPE instead.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  // One connection is handled to its end before the next accept; the listen backlog of 16 holds
  // the others meanwhile.
  while (WaitFor(listener_, POLLIN, wakeRead_)) {
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) {
      Connection connection(client, wakeRead_);
      Handle(connection);
    }
  }
}

void LoopbackGateway::Handle(Connection& Client) {
  // 0x16 is the TLS record type of a handshake, so a client speaking TLS directly skips the plain
  // head, and its tunnel stays empty.
  constexpr unsigned char kTlsHandshake = 0x16;
  std::optional<unsigned char> first = Client.Peek();
  if (!first) {
    return;
  }
  std::string tunnel;
  std::string head;
  if (*first != kTlsHandshake) {
    if (!Client.ReadHead(head)) {
      return;
    }
    RecordedRequest request = ParseHead(head);
    // A plain request other than CONNECT is answered without TLS, with Tls left false.
    if (request.Method != "CONNECT") {
      return Answer(Client, std::move(request));
    }
    tunnel = request.Target;
    {
      std::lock_guard lock(mutex_);
      // The tunnel is recorded before the handshake, so Tunnels also lists CONNECTs whose TLS then
      // fails.
      tunnels_.push_back(tunnel);
    }
    if (!Client.WriteAll("HTTP/1.1 200 Connection established\r\n\r\n")) {
      return;
    }
  }
  GatewayCertificate certificate;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock, so that SetCertificate from the test thread cannot change it
    // mid-handshake.
    certificate = certificate_;
  }
  if (!Client.StartTls(certificate) || !Client.ReadHead(head)) {
    return;
  }
  RecordedRequest request = ParseHead(head);
  request.Tunnel = tunnel;
  request.Tls = true;
  Answer(Client, std::move(request));
}

void LoopbackGateway::Answer(Connection& Client, RecordedRequest Request) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(Request));
  }
  // Notified after the lock is released, so WaitForRequests sees the new request as soon as it
  // wakes.
  arrived_.notify_all();

  GatewayReply reply = NextReply();
  if (reply.OnArrival) {
    // Runs on the server thread, after the request is recorded and before any byte of the reply.
    reply.OnArrival();
  }
  if (reply.NeverAnswer) {
    // Hold the connection until the client gives up (it closes: the stream ends).
    char buffer[4096];
    while (Client.Read(buffer, sizeof buffer) > 0) {
    }
    return;
  }
  if (reply.Delay.count() > 0) {
    pollfd wake{wakeRead_, POLLIN, 0};
    // poll returns nonzero only when the wake pipe is readable or fails, and then no reply is
    // sent.
    if (poll(&wake, 1, static_cast<int>(reply.Delay.count())) != 0) {
      return;
    }
  }
  std::string response =
      "HTTP/1.1 " + std::to_string(reply.Status) + " " + ReasonPhrase(reply.Status) + "\r\n";
  response += "Content-Type: text/plain\r\nConnection: close\r\n";
  // Without Content-Length, Connection: close and the end of the stream mark where the body ends.
  if (reply.KnownLength && !reply.Endless) {
    response += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
  }
  for (const auto& [name, value] : reply.Headers) {
    response += name + ": " + value + "\r\n";
  }
  response += "\r\n" + reply.Body;
  if (!Client.WriteAll(response)) {
    return;
  }
  const std::string more(4096, 'x');
  // An endless reply sends 4096-byte chunks until a write fails, either because the client left or
  // because the gateway is stopping.
  while (reply.Endless && Client.WriteAll(more)) {
  }
}

// Each old value is saved before it is changed. The destructor restores them in reverse order, so
// a name listed twice ends at its very first value: unset A with A=1 then A=2 listed ends unset
// again.
ScopedEnvironment::ScopedEnvironment(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& Values) {
  for (const auto& [name, value] : Values) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      unsetenv(it->first.c_str());
    }
  }
}

std::vector<std::pair<std::string, std::optional<std::string>>> ProxyEnvironment(
    const std::string& ProxyUrl, const std::string& NoProxy) {
  const auto proxy = ProxyUrl.empty() ? std::nullopt : std::optional<std::string>(ProxyUrl);
  // An empty ProxyUrl unsets both lowercase variables. The uppercase and all_proxy forms are
  // always unset, so only the lowercase settings apply.
  return {{"https_proxy", proxy},
          {"http_proxy", proxy},
          {"HTTPS_PROXY", std::nullopt},
          {"HTTP_PROXY", std::nullopt},
          {"all_proxy", std::nullopt},
          {"ALL_PROXY", std::nullopt},
          {"no_proxy", NoProxy.empty() ? std::nullopt : std::optional<std::string>(NoProxy)},
          {"NO_PROXY", std::nullopt},
          {"CURL_CA_BUNDLE", TestAuthorityFile().string()}};
}

ScopedProxy::ScopedProxy(const std::string& ProxyUrl, const std::string& NoProxy)
    : environment_(ProxyEnvironment(ProxyUrl, NoProxy)) {}

// Binding to port 0 on loopback makes the system choose the number, which getsockname reads back.
int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);  // bound but never listening: the port refuses, and is not handed out again at once
  return ntohs(address.sin_port);
}

}  // namespace wrenly::testing
