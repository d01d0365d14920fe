/*
 * Tests the HTTPS fetch functions end to end against a loopback gateway that acts as both proxy
 * and server and records every CONNECT tunnel and request. Each test opens a session, opens one
 * URL and reads at most one reply buffer. Anything refused or unfinished must give an empty reply:
 * other schemes, redirects off https, timeouts, refused connections and cut bodies. Escaping and
 * proxy choice from environment variables are checked too.
 */
#include "platform/internet.h"

#include <gtest/gtest.h>

#include <chrono>

#include "loopback_gateway.h"
#include "short_timeouts.h"

namespace wrenly {
namespace {

using namespace std::chrono_literals;
using testing::GatewayReply;
using testing::LoopbackGateway;
using testing::ScopedEnvironment;
using testing::ScopedProxy;
using testing::ShortTimeouts;

// What one GET of Url gives through the four operations.
std::string Get(const std::string& Url) {
  InternetPtr internet = InternetOpen("test-agent");
  RequestPtr request = InternetOpenUrl(internet.get(), Url);
  // The buffer holds kMaxReplyBytes and is cut to the count actually read, so a longer body comes
  // back shortened and a failed read comes back empty.
  std::string reply(kMaxReplyBytes, '\0');
  reply.resize(InternetReadFile(request.get(), reply.data(), reply.size()));
  return reply;
}

// Names a test row after the scheme of its URL.
std::string SchemeOf(const ::testing::TestParamInfo<const char*>& Info) {
  const std::string url = Info.param;
  // Everything before the first ':' names the row, such as http or file.
  return url.substr(0, url.find(':'));
}

TEST(TransportEscape, EscapesExactlyTheBytesAUrlCannotHold) {
  for (int byte = 1; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    // A byte is escaped when it is a control byte or space, DEL or above, or one of the listed
    // marks. It is written as % and two upper-case hex digits, which with the NUL fill the
    // four-char buffer.
    const bool escaped = byte < 0x21 || byte >= 0x7F ||
                         std::string_view("\"#<>\\^`{|}").find(c) != std::string_view::npos;
    char expected[4];
    std::snprintf(expected, sizeof expected, "%%%02X", byte);
    EXPECT_EQ(EscapeUrlForTransport(std::string(1, c)),
              escaped ? std::string(expected) : std::string(1, c))
        << "byte " << byte;
  }
  // In a whole URL only the space and the '#' change; '%' is left alone, so the %41 already there
  // stays.
  EXPECT_EQ(EscapeUrlForTransport("http://h/p?a=1&b=x y#z%41"), "http://h/p?a=1&b=x%20y%23z%41");
}

TEST(Internet, NullHandlesFailQuietly) {
  EXPECT_EQ(InternetOpenUrl(nullptr, "https://example.invalid/"), nullptr);
  char buffer[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(InternetReadFile(nullptr, buffer, sizeof buffer), 0u);
  InternetPtr{};  // closing a null handle does nothing
}

class InternetExchange : public ::testing::Test {
 protected:
  // gateway is declared before proxy, so it already exists when proxy is built from its address.
  LoopbackGateway gateway;
  ScopedProxy proxy{gateway.Url()};
};

TEST_F(InternetExchange, SendsOneGetWithTheAgentAndTheEscapedUrlThroughATunnel) {
  gateway.SetReply({.Body = "ID: 42"});
  // The '#' is escaped rather than cut off as a fragment, so the gateway sees it inside the query.
  EXPECT_EQ(Get("https://gw.example/send?pw=a b#c&x=1"), "ID: 42");
  EXPECT_EQ(gateway.Tunnels(), std::vector<std::string>{"gw.example:443"});
  auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Tls);
  EXPECT_EQ(requests[0].Tunnel, "gw.example:443");
  EXPECT_EQ(requests[0].RequestLine, "GET /send?pw=a%20b%23c&x=1 HTTP/1.1");
  EXPECT_EQ(requests[0].Header("Host"), "gw.example");
  EXPECT_EQ(requests[0].Header("User-Agent"), "test-agent");
}

struct ReplyCase {
  const char* Name;
  GatewayReply Reply;
  std::string Expected;
};

// Makes test output show a case's name instead of its bytes.
void PrintTo(const ReplyCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class InternetReplies : public InternetExchange, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(InternetReplies, ReturnsTheFirstBytesOfTheBody) {
  gateway.SetReply(GetParam().Reply);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("https://gw.example/"), GetParam().Expected);
  // The bound catches a read that waits for an endless body to finish.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

// Counts 0,1,2,... until at least 3000 characters, then cuts to exactly 3000.
const std::string kLongBody = [] {
  std::string body;
  for (int i = 0; body.size() < 3000; ++i) {
    body += std::to_string(i) + ",";
  }
  return body.substr(0, 3000);
}();

// Every row expects at most the first 1024 bytes, whether the body ends by Content-Length or by
// the connection closing. A 500 status still returns its body, an endless body is read only as far
// as the buffer, and NUL, CR and LF bytes pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Bodies, InternetReplies,
    ::testing::Values(
        ReplyCase{"Short", {.Body = "OK"}, "OK"}, ReplyCase{"Empty", {.Body = ""}, ""},
        ReplyCase{"ErrorPage",
                  {.Status = 500, .Body = "ERR: 001, Authentication failed"},
                  "ERR: 001, Authentication failed"},
        ReplyCase{"LongWithLength", {.Body = kLongBody}, kLongBody.substr(0, 1024)},
        ReplyCase{
            "LongUntilClose", {.Body = kLongBody, .KnownLength = false}, kLongBody.substr(0, 1024)},
        ReplyCase{"EndlessIsNotWaitedFor", {.Body = "", .Endless = true}, std::string(1024, 'x')},
        ReplyCase{"Exactly1024", {.Body = std::string(1024, 'y')}, std::string(1024, 'y')},
        ReplyCase{"BinaryBytesKept",
                  {.Body = std::string("a\0\r\n\xE9", 5)},
                  std::string("a\0\r\n\xE9", 5)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InternetExchange, FollowsRedirectsToHttps) {
  gateway.QueueReply({.Status = 302, .Headers = {{"Location", "https://other.example/final"}}});
  gateway.SetReply({.Body = "landed"});
  EXPECT_EQ(Get("https://gw.example/start"), "landed");
  // The redirect opens a second tunnel, to the new host.
  EXPECT_EQ(gateway.Tunnels(), (std::vector<std::string>{"gw.example:443", "other.example:443"}));
  auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Url(), "https://other.example/final");
}

// A redirect to http would carry the password in clear text; to anything else, out of reach.
class InternetRedirectRefused : public InternetExchange,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(InternetRedirectRefused, GivesEmptyReplyAndGoesNowhere) {
  gateway.SetReply({.Status = 302, .Body = "moved", .Headers = {{"Location", GetParam()}}});
  // Neither the redirect's body nor any request to the new location comes through; the only
  // request is the first.
  EXPECT_EQ(Get("https://gw.example/start?password=secret"), "");
  auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Url(), "https://gw.example/start?password=secret");
}

INSTANTIATE_TEST_SUITE_P(Locations, InternetRedirectRefused,
                         ::testing::Values("http://gw.example/final", "file:///etc/passwd"),
                         SchemeOf);

TEST_F(InternetExchange, ServerThatNeverAnswersGivesEmptyReplyWithinTheTimeout) {
  ShortTimeouts timeouts;
  gateway.SetReply({.NeverAnswer = true});
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("https://gw.example/"), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(InternetExchange, BodyCutShortGivesEmptyReply) {
  // The headers promise 3000 bytes; 10 arrive before the connection closes. A reply that may be
  // incomplete is not shown as if it were the gateway's answer.
  gateway.SetReply(
      {.Body = "0123456789", .Headers = {{"Content-Length", "3000"}}, .KnownLength = false});
  EXPECT_EQ(Get("https://gw.example/"), "");
}

// The proxy the user set, under either standard name, is reached with CONNECT.
class InternetProxyVariable : public ::testing::TestWithParam<const char*> {
 protected:
  LoopbackGateway gateway;
  // The fixture clears the proxy setting, so only the variable each row sets can route the
  // request.
  ScopedProxy noProxy{""};
};

TEST_P(InternetProxyVariable, CarriesTheRequestThroughATunnel) {
  ScopedEnvironment proxy({{GetParam(), gateway.Url()}});
  gateway.SetReply({.Body = "through"});
  EXPECT_EQ(Get("https://gw.example/x"), "through");
  EXPECT_EQ(gateway.Tunnels(), std::vector<std::string>{"gw.example:443"});
}

INSTANTIATE_TEST_SUITE_P(Names, InternetProxyVariable,
                         ::testing::Values("https_proxy", "HTTPS_PROXY"),
                         [](const auto& info) { return std::string(info.param); });

TEST(InternetNoProxy, HostsItNamesAreReachedDirectly) {
  LoopbackGateway gateway;
  ScopedProxy deadProxy("http://127.0.0.1:" + std::to_string(testing::UnusedPort()), "127.0.0.1");
  gateway.SetReply({.Body = "direct"});
  const std::string url = "https://127.0.0.1:" + std::to_string(gateway.Port()) + "/d?p=1";
  EXPECT_EQ(Get(url), "direct");
  EXPECT_TRUE(gateway.Tunnels().empty());
  auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Tls);
  EXPECT_EQ(requests[0].Url(), url);
}

TEST(InternetFailure, RefusedConnectionGivesEmptyReply) {
  ScopedProxy noProxy("");
  EXPECT_EQ(Get("https://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/"), "");
}

TEST(InternetFailure, UnreachableProxyGivesEmptyReply) {
  ScopedProxy deadProxy("http://127.0.0.1:" + std::to_string(testing::UnusedPort()));
  EXPECT_EQ(Get("https://api.clickatell.com/"), "");
}

// Only https is opened: an http URL would carry its password in clear text. The proxy for
// http is the gateway too, so a request that went out anyway would show there.
class InternetOtherProtocol : public InternetExchange,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(InternetOtherProtocol, IsNotOpened) {
  EXPECT_EQ(Get(GetParam()), "");
  EXPECT_TRUE(gateway.Requests().empty());
  EXPECT_TRUE(gateway.Tunnels().empty());
}

INSTANTIATE_TEST_SUITE_P(Urls, InternetOtherProtocol,
                         ::testing::Values("http://gw.example/send?password=secret",
                                           "file:///etc/hostname", "ftp://gw.example/"),
                         SchemeOf);

}  // namespace
}  // namespace wrenly
