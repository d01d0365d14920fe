#include "gateway/gateway.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "loopback_gateway.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::GatewayCertificate;
using testing::LoopbackGateway;
using testing::ScopedEnvironment;
using testing::ScopedProxy;

TEST(EncodeQueryValue, FollowsTheThreeRulesForEveryByte) {
  const std::string_view kKept = "!$'()*-.@_";
  for (int byte = 1; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    std::string expected;
    if (std::isalnum(byte) || kKept.find(c) != std::string_view::npos) {
      expected = std::string(1, c);
    } else if (byte == ' ') {
      expected = "+";
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      expected = hex;
    }
    EXPECT_EQ(EncodeQueryValue(std::string(1, c)), expected) << "byte " << byte;
  }
}

TEST(EncodeQueryValue, Examples) {
  EXPECT_EQ(EncodeQueryValue(""), "");
  EXPECT_EQ(EncodeQueryValue("Hi there"), "Hi+there");
  EXPECT_EQ(EncodeQueryValue("\r\n"), "%0D%0A");
  EXPECT_EQ(EncodeQueryValue("+"), "%2B");
  EXPECT_EQ(EncodeQueryValue("&"), "%26");
  EXPECT_EQ(EncodeQueryValue("~"), "%7E");
  EXPECT_EQ(EncodeQueryValue("50% off?"), "50%25+off%3F");
  EXPECT_EQ(EncodeQueryValue("\xE9"), "%E9");
  EXPECT_EQ(EncodeQueryValue("AZaz09!$'()*-.@_"), "AZaz09!$'()*-.@_");
}

TEST(EncodeQueryValue, StopsAtTheFirstZeroByte) {
  EXPECT_EQ(EncodeQueryValue(std::string("ab\0c d", 6)), "ab");
  EXPECT_EQ(EncodeQueryValue(std::string("\0x", 2)), "");
}

TEST(GatewayUrl, FillsTheTemplatesEncodingEveryValue) {
  EXPECT_EQ(ClickatellUrl("me", "p&w=1", "3456", "+44 77", "Hi there & bye"),
            "https://api.clickatell.com/http/sendmsg?user=me&password=p%26w%3D1&api_id=3456"
            "&to=%2B44+77&text=Hi+there+%26+bye");
  EXPECT_EQ(KapowUrl("me", "pw", "0711", "50% off?"),
            "https://www.kapow.co.uk/scripts/sendsms.php?username=me&password=pw&mobile=0711"
            "&sms=50%25+off%3F");
  EXPECT_EQ(KapowUrl("", "", "", ""),
            "https://www.kapow.co.uk/scripts/sendsms.php?username=&password=&mobile=&sms=");
}

class GatewayRequest : public ::testing::Test {
 protected:
  LoopbackGateway gateway;
  ScopedProxy proxy{gateway.Url()};

  // The one request that arrived, checked to have come encrypted, through a tunnel to Host,
  // with the program's user agent.
  const testing::RecordedRequest& OnlyRequestTo(const std::string& Host) {
    requests = gateway.Requests();
    EXPECT_EQ(requests.size(), 1u);
    const testing::RecordedRequest& request = requests.at(0);
    EXPECT_TRUE(request.Tls);
    EXPECT_EQ(request.Tunnel, Host + ":443");
    EXPECT_EQ(request.Header("Host"), Host);
    EXPECT_EQ(request.Header("User-Agent"), "HARWICKDALE-Wrenly");
    return request;
  }

 private:
  std::vector<testing::RecordedRequest> requests;
};

TEST_F(GatewayRequest, ClickatellGoesOutAsOneGetOfTheExactUrl) {
  gateway.SetReply({.Body = "ID: 5a3c"});
  EXPECT_EQ(ClickatellRequest("user & co", "pa ss#1", "3456", "447700", "Hi & caf\xC3\xA9"),
            "ID: 5a3c");
  EXPECT_EQ(OnlyRequestTo("api.clickatell.com").RequestLine,
            "GET /http/sendmsg?user=user+%26+co&password=pa+ss%231"
            "&api_id=3456&to=447700&text=Hi+%26+caf%E9 HTTP/1.1");
}

TEST_F(GatewayRequest, KapowGoesOutAsOneGetOfTheExactUrl) {
  gateway.SetReply({.Body = "OK 1"});
  EXPECT_EQ(KapowRequest("kuser", "kpw", "07700900123", "Line one\r\nLine two"), "OK 1");
  EXPECT_EQ(OnlyRequestTo("www.kapow.co.uk").RequestLine,
            "GET /scripts/sendsms.php?username=kuser&password=kpw"
            "&mobile=07700900123&sms=Line+one%0D%0ALine+two HTTP/1.1");
}

TEST_F(GatewayRequest, ReplyIsCutTo1024Bytes) {
  gateway.SetReply({.Body = std::string(3000, 'r')});
  EXPECT_EQ(KapowRequest("u", "p", "1", "m"), std::string(1024, 'r'));
}

// Whom the client trusts: the test authority (through CURL_CA_BUNDLE), the system's store alone,
// or a bundle file that is not there.
enum class Trust { TestAuthority, SystemStore, MissingBundle };

struct UnverifiedCase {
  const char* Name;
  GatewayCertificate Certificate;
  Trust Trusted;
};

void PrintTo(const UnverifiedCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class GatewayUnverified : public GatewayRequest,
                          public ::testing::WithParamInterface<UnverifiedCase> {};

// The tunnel opens, but the password never goes through it, encrypted or not, and nothing
// falls back to http.
TEST_P(GatewayUnverified, GivesEmptyReplyAndSendsNothing) {
  const UnverifiedCase& c = GetParam();
  testing::TempDir dir;
  std::optional<std::string> bundle = testing::TestAuthorityFile().string();
  if (c.Trusted == Trust::SystemStore) {
    bundle.reset();
  } else if (c.Trusted == Trust::MissingBundle) {
    bundle = (dir / "missing.pem").string();
  }
  ScopedEnvironment trust({{"CURL_CA_BUNDLE", bundle}});
  gateway.SetCertificate(c.Certificate);
  gateway.SetReply({.Body = "ID: 5a3c"});
  EXPECT_EQ(ClickatellRequest("user", "secret", "3456", "447700900123", "Hi"), "");
  EXPECT_EQ(KapowRequest("kuser", "secret", "447700900123", "Hi"), "");
  EXPECT_EQ(gateway.Tunnels(),
            (std::vector<std::string>{"api.clickatell.com:443", "www.kapow.co.uk:443"}));
  EXPECT_TRUE(gateway.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, GatewayUnverified,
    ::testing::Values(
        UnverifiedCase{"ForAnotherHost", GatewayCertificate::OtherHost, Trust::TestAuthority},
        UnverifiedCase{"Expired", GatewayCertificate::Expired, Trust::TestAuthority},
        UnverifiedCase{"FromAnUnknownAuthority", GatewayCertificate::UnknownAuthority,
                       Trust::TestAuthority},
        UnverifiedCase{"TestAuthorityUnknownToTheSystemStore", GatewayCertificate::Valid,
                       Trust::SystemStore},
        UnverifiedCase{"BundleFileMissing", GatewayCertificate::Valid, Trust::MissingBundle}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(GatewayFailure, UnreachableGatewayGivesEmptyReply) {
  ScopedProxy deadProxy("http://127.0.0.1:" + std::to_string(testing::UnusedPort()));
  EXPECT_EQ(ClickatellRequest("u", "p", "1", "2", "m"), "");
  EXPECT_EQ(KapowRequest("u", "p", "2", "m"), "");
}

}  // namespace
}  // namespace wrenly
