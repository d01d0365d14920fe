#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "test_authority.h"

namespace wrenly::testing {

// One request as it arrived. Through the tunnel the target is the path and query, and the
// tunnel names the host; a plain proxy request (which the client must never make) carries the
// full URL as its target. Either way a test sees exactly what would have reached the provider.
struct RecordedRequest {
  std::string RequestLine;  // "GET /path?query HTTP/1.1"
  std::string Method;
  std::string Target;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Tunnel;  // the CONNECT target it came through, "host:443"; empty for none
  bool Tls = false;    // whether it arrived encrypted

  // The value of the first header of that name (letter case ignored), if any.
  std::optional<std::string> Header(std::string_view Name) const;
  // The URL the client asked for: "https://" when it arrived encrypted, the tunnel's host (its
  // port only when not 443) or else the Host header, then the target; a full URL target as is.
  std::string Url() const;
};

// How the gateway answers one request.
struct GatewayReply {
  int Status = 200;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;  // extra ones, e.g. Location
  std::chrono::milliseconds Delay{0};                        // wait this long before answering
  bool NeverAnswer = false;  // keep the connection open and say nothing
  bool KnownLength = true;   // send Content-Length; otherwise the end of the body is the close
  bool Endless = false;      // after Body, keep sending more until the client goes away
  // Runs on the gateway's thread once the request has arrived, before anything is answered:
  // the client is still waiting, so a test sees what the program shows while it waits.
  std::function<void()> OnArrival;
};

// A server on 127.0.0.1 (port chosen by the system) with a thread of its own, serving one
// connection at a time and closing each after its reply. Tests make it their proxy. It answers
// CONNECT by opening the tunnel and then speaking TLS in it itself, with a certificate of the
// test authority, as a TLS-inspecting proxy does, so it sees the request the gateway would. A
// connection that begins with TLS is served the same way, as a gateway reached without a proxy;
// a plain proxy request is recorded and answered in plain, so a request in clear shows.
class LoopbackGateway {
 public:
  LoopbackGateway();
  ~LoopbackGateway();
  LoopbackGateway(const LoopbackGateway&) = delete;
  LoopbackGateway& operator=(const LoopbackGateway&) = delete;

  int Port() const { return port_; }
  std::string Url() const;  // "http://127.0.0.1:<port>", the proxy's URL

  // The answer to every request from now on, unless a queued one comes first.
  void SetReply(GatewayReply Reply);
  // An answer for the next request only; queued answers are used in order.
  void QueueReply(GatewayReply Reply);
  // The certificate presented from now on; Valid unless set.
  void SetCertificate(GatewayCertificate Certificate);

  std::vector<RecordedRequest> Requests() const;
  // Every CONNECT target asked for, in order, whether or not a request came through it.
  std::vector<std::string> Tunnels() const;
  // Waits until at least Count requests have arrived; false on time-out.
  bool WaitForRequests(std::size_t Count, std::chrono::milliseconds Timeout) const;

 private:
  class Connection;

  void Serve();
  void Handle(Connection& Client);
  void Answer(Connection& Client, RecordedRequest Request);
  GatewayReply NextReply();

  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  GatewayReply reply_;
  std::deque<GatewayReply> queued_;
  GatewayCertificate certificate_ = GatewayCertificate::Valid;
  std::vector<RecordedRequest> requests_;
  std::vector<std::string> tunnels_;
  std::thread thread_;
};

// Sets (a value) or unsets (none) each variable of the environment for the life of the object,
// restoring what was there before.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(
      const std::vector<std::pair<std::string, std::optional<std::string>>>& Values);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The client's environment for talking to a loopback gateway: https_proxy and http_proxy are
// ProxyUrl (so a request in clear would reach the gateway too, and show, rather than the
// network), no_proxy is NoProxy, CURL_CA_BUNDLE names the test authority's file, and what could
// bypass or replace them (HTTPS_PROXY, HTTP_PROXY, all_proxy, NO_PROXY) is unset; all of it is
// restored afterwards. An empty ProxyUrl means no proxy at all.
class ScopedProxy {
 public:
  explicit ScopedProxy(const std::string& ProxyUrl, const std::string& NoProxy = "");

 private:
  ScopedEnvironment environment_;
};

// What ScopedProxy sets, each variable with its value or none when it is unset; a program the
// test starts is given the same.
std::vector<std::pair<std::string, std::optional<std::string>>> ProxyEnvironment(
    const std::string& ProxyUrl, const std::string& NoProxy = "");

// A local port on which nothing listens, for refused connections.
int UnusedPort();

}  // namespace wrenly::testing
