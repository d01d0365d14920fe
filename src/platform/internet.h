#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The internet client: one synchronous HTTPS GET at a time on the caller's thread, in four
// operations (open a session, open a URL, read its body once, close). Failures never raise:
// an open that fails gives a null handle, a read that fails gives zero bytes, and every
// operation accepts a null handle. Only https URLs are opened, since they carry passwords; the
// server's certificate must verify (chain and host name) against the system's trusted
// authorities, or against the file CURL_CA_BUNDLE names when it is set. The proxy comes from
// the standard environment (https_proxy or HTTPS_PROXY, reached with CONNECT; no_proxy).
// Nothing here logs, because URLs carry passwords.
namespace wrenly {

// The most body bytes a request keeps, and so the most one read can return. What the server
// sends beyond it is not waited for.
inline constexpr std::size_t kMaxReplyBytes = 1024;

struct InternetTimeouts {
  std::chrono::milliseconds Connect{20'000};  // to reach the server (or the proxy)
  std::chrono::milliseconds Total{60'000};    // the whole exchange, redirects included
};

// Loads and starts the HTTP library, once however often it is called and from whichever thread;
// raises std::runtime_error when it cannot. InternetOpen() does it at its first call, so a run
// that sends nothing never pays for it.
void InitInternet();

// The time-outs of sessions opened from now on. The program keeps the defaults; tests shorten them.
void SetInternetTimeouts(InternetTimeouts Timeouts);
InternetTimeouts GetInternetTimeouts();

class InternetHandle;
class RequestHandle;
struct InternetHandleCloser {
  void operator()(InternetHandle* Handle) const;
};
struct RequestHandleCloser {
  void operator()(RequestHandle* Handle) const;
};
// Closing a handle is destroying it; a null handle closes as nothing.
using InternetPtr = std::unique_ptr<InternetHandle, InternetHandleCloser>;
using RequestPtr = std::unique_ptr<RequestHandle, RequestHandleCloser>;

// A session sending Agent as its user agent, or null; raises std::runtime_error when the HTTP
// library cannot be loaded.
InternetPtr InternetOpen(const std::string& Agent);

// Sends one GET of Url and waits for the response; null when there is no session or no response
// arrived (not https, no connection, unknown host, refused, timed out, unusable proxy, a
// certificate that does not verify). Redirects are followed to https only. The HTTP status is
// not judged: an error page is a response like any. Headers ("Name: value") are sent with the
// request only.
RequestPtr InternetOpenUrl(InternetHandle* Internet, const std::string& Url,
                           const std::vector<std::string>& Headers = {});

// Copies up to Size bytes of the response body into Buffer and returns how many; 0 for a null
// handle or a response whose body could not be received.
std::size_t InternetReadFile(RequestHandle* Request, char* Buffer, std::size_t Size);

// Url with every byte that a URL cannot carry as it is written as "%" and two upper-case hex
// digits: bytes below 0x21, 0x7F and above, and " # < > \ ^ ` { | }. Everything else, "%" "&"
// "=" included, stays, so a blank or "#" in an unencoded value still reaches the server
// inside the query.
std::string EscapeUrlForTransport(std::string_view Url);

}  // namespace wrenly
