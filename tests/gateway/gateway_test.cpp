/*
 * Tests the SMS gateway layer in two ways. EncodeQueryValue, the URL builders, the reply-line and
 * balance-line formatters and HideSecret are checked as pure functions against exact strings. The
 * request functions are run inside the GatewayRequest fixture, where a ScopedProxy points the
 * client at a LoopbackGateway; the fixture then reads back each request's tunnel target, request
 * line and headers, and sets the reply the client gets. GatewayUnverified uses the same fixture
 * but adds certificate and CURL_CA_BUNDLE settings, and shows that nothing is sent unless
 * verification passes. The last test aims the proxy at a port where nothing answers.
 */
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

// Builds the expected encoding of every byte value from 1 to 255 on its own. Letters and digits
// (as std::isalnum reports them) and the ten kept punctuation marks stay as they are. A space
// becomes '+', and every other byte becomes '%' with two upper-case hex digits. Byte 0 is left out
// because it ends the value, as StopsAtTheFirstZeroByte shows.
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
      // The buffer holds '%', two digits and the terminator, so byte 0x2B becomes "%2B".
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
  // A literal '+' has to be escaped, since a bare '+' in the value now stands for a space.
  EXPECT_EQ(EncodeQueryValue("+"), "%2B");
  EXPECT_EQ(EncodeQueryValue("&"), "%26");
  // '~' is not in the kept set, so it is escaped even though URL syntax allows it unescaped.
  EXPECT_EQ(EncodeQueryValue("~"), "%7E");
  EXPECT_EQ(EncodeQueryValue("50% off?"), "50%25+off%3F");
  // Bytes of 0x80 and above are escaped one by one, whatever UTF-8 they might be part of.
  EXPECT_EQ(EncodeQueryValue("\xE9"), "%E9");
  EXPECT_EQ(EncodeQueryValue("AZaz09!$'()*-.@_"), "AZaz09!$'()*-.@_");
}

// The value is read like a C string: encoding stops at the first zero byte. So "ab\0c d" gives
// "ab", and a value that starts with zero gives an empty string.
TEST(EncodeQueryValue, StopsAtTheFirstZeroByte) {
  EXPECT_EQ(EncodeQueryValue(std::string("ab\0c d", 6)), "ab");
  EXPECT_EQ(EncodeQueryValue(std::string("\0x", 2)), "");
}

// Each value is encoded on its own before it goes into its template, so an '&' or '=' inside a
// password cannot start a new query key. The number's leading '+' is encoded, not removed.
TEST(GatewayUrl, FillsTheTemplatesEncodingEveryValue) {
  EXPECT_EQ(ClickatellUrl("me", "p&w=1", "3456", "+44 77", "Hi there & bye"),
            "https://api.clickatell.com/http/sendmsg?user=me&password=p%26w%3D1&api_id=3456"
            "&to=%2B44+77&text=Hi+there+%26+bye");
  EXPECT_EQ(KapowUrl("me", "pw", "0711", "50% off?"),
            "https://www.kapow.co.uk/scripts/sendsms.php?username=me&password=pw&mobile=0711"
            "&sms=50%25+off%3F");
  // Empty values still leave every key in the query, each with an empty value.
  EXPECT_EQ(KapowUrl("", "", "", ""),
            "https://www.kapow.co.uk/scripts/sendsms.php?username=&password=&mobile=&sms=");
}

// Member order matters: proxy is built from gateway.Url(), so gateway must be declared first.
// Traffic meant for the real hosts reaches the loopback, and the real host shows up as the tunnel
// target.
class GatewayRequest : public ::testing::Test {
 protected:
  LoopbackGateway gateway;
  ScopedProxy proxy{gateway.Url()};

  // The one request that arrived, checked to have come encrypted, through a tunnel to Host,
  // with the program's user agent.
  const testing::RecordedRequest& OnlyRequestTo(const std::string& Host) {
    // The list is copied into a member so that the returned reference stays valid after this call.
    // The next call replaces the list, so a reference from an earlier call must not be kept past
    // it.
    requests = gateway.Requests();
    // This check does not stop the test; if nothing arrived, at(0) throws, which fails the test
    // instead of reading past the end.
    EXPECT_EQ(requests.size(), 1u);
    const testing::RecordedRequest& request = requests.at(0);
    EXPECT_TRUE(request.Tls);
    // Port 443 in the tunnel target shows the client asked for https to the real host name.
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
  // The exact request line proves the URL went out as built. The '&' and blanks are encoded, '#'
  // becomes %23 so it cannot be read as a fragment, and the two-byte UTF-8 character in the text
  // reaches the legacy interface as the single escape %E9.
  EXPECT_EQ(OnlyRequestTo("api.clickatell.com").RequestLine,
            "GET /http/sendmsg?user=user+%26+co&password=pa+ss%231"
            "&api_id=3456&to=447700&text=Hi+%26+caf%E9 HTTP/1.1");
}

TEST_F(GatewayRequest, KapowGoesOutAsOneGetOfTheExactUrl) {
  gateway.SetReply({.Body = "OK 1"});
  // The CR LF travels as %0D%0A, so it can neither end the request line nor start a header.
  EXPECT_EQ(KapowRequest("kuser", "kpw", "07700900123", "Line one\r\nLine two"), "OK 1");
  EXPECT_EQ(OnlyRequestTo("www.kapow.co.uk").RequestLine,
            "GET /scripts/sendsms.php?username=kuser&password=kpw"
            "&mobile=07700900123&sms=Line+one%0D%0ALine+two HTTP/1.1");
}

TEST_F(GatewayRequest, ReplyIsCutTo1024Bytes) {
  gateway.SetReply({.Body = std::string(3000, 'r')});
  // A 3000-byte body comes back as its first 1024 bytes.
  EXPECT_EQ(KapowRequest("u", "p", "1", "m"), std::string(1024, 'r'));
}

// An account of Clickatell's current interface: the key goes in the query, every value encoded,
// the text as UTF-8, and the reply asked for as JSON.
TEST_F(GatewayRequest, AKeyAccountSendsThroughThePlatformInterface) {
  gateway.SetReply({.Body = R"({"messages":[{"apiMessageId":"1d1c","accepted":true,)"
                            R"("to":"447700900123","errorCode":null,"error":null}],)"
                            R"("errorCode":null,"error":null})"});
  // The '&' and '=' in the key are encoded. Unlike the legacy request, the text goes out as UTF-8,
  // with several escapes per character. The accepted message's apiMessageId becomes the legacy
  // "ID: " line.
  EXPECT_EQ(ClickatellPlatformRequest("k3y&=1", "447700900123", "Cześć 5 €"), "ID: 1d1c");
  const testing::RecordedRequest& request = OnlyRequestTo("platform.clickatell.com");
  EXPECT_EQ(request.RequestLine,
            "GET /messages/http/send?apiKey=k3y%26%3D1&to=447700900123"
            "&content=Cze%C5%9B%C4%87+5+%E2%82%AC HTTP/1.1");
  EXPECT_EQ(request.Header("Accept"), "application/json");
  // The key form is chosen only when the first two arguments are empty and the third is not.
  EXPECT_TRUE(IsClickatellKeyAccount("", "", "k3y"));
  EXPECT_FALSE(IsClickatellKeyAccount("user", "", "k3y"));
  EXPECT_FALSE(IsClickatellKeyAccount("", "", ""));
}

// Each kind of answer of the platform becomes the one line users of the legacy interface read.
TEST(ClickatellPlatformReply, IsOneLineInTheLegacyForm) {
  // The rules these cases show: a refused message reports its own errorCode and error; a refused
  // request reports the top-level ones; a null top-level error falls back to errorDescription; an
  // errorCode given as a string also works. A body that is not this JSON shape is returned
  // unchanged, except that the key is hidden.
  const struct {
    const char* Name;
    std::string Body;
    std::string Line;
  } cases[] = {
      {"Accepted", R"({"messages":[{"apiMessageId":"ab12","accepted":true}],"errorCode":null})",
       "ID: ab12"},
      {"RefusedMessage",
       R"({"messages":[{"apiMessageId":"","accepted":false,"errorCode":105,)"
       R"("error":"Invalid destination address"}],"errorCode":null,"error":null})",
       "ERR: 105, Invalid destination address"},
      {"RefusedRequest",
       R"({"messages":[],"errorCode":108,"error":"Invalid or missing api_id",)"
       R"("errorDescription":"Invalid or missing integration API Key"})",
       "ERR: 108, Invalid or missing api_id"},
      {"UnauthorisedWithOnlyADescription",
       R"({"errorCode":"1","error":null,"errorDescription":"Invalid or missing Integration API Key"})",
       "ERR: 1, Invalid or missing Integration API Key"},
      {"HtmlErrorPage", "<html><body>502 Bad Gateway</body></html>\r\n",
       "<html><body>502 Bad Gateway</body></html>\r\n"},
      {"InvalidJson", R"({"messages":[{"apiMessageId":)", R"({"messages":[{"apiMessageId":)"},
      {"JsonOfAnotherShape", R"([1,2,3])", R"([1,2,3])"},
      {"Empty", "", ""},
      {"KeyEchoed", R"(<p>Unknown key s3cr3tKey</p>)", R"(<p>Unknown key ***</p>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ClickatellPlatformReplyLine(c.Body, "s3cr3tKey"), c.Line);
  }
}

TEST_F(GatewayRequest, APlatformReplyOver1024BytesIsTheBodyAsCut) {
  gateway.SetReply({.Status = 500, .Body = std::string(2000, 'x')});
  // A body over 1024 bytes is returned as its first 1024 bytes, even with status 500.
  EXPECT_EQ(ClickatellPlatformRequest("k", "1", "m"), std::string(1024, 'x'));
}

TEST_F(GatewayRequest, APlatformRefusalWithStatus401IsItsErrorLine) {
  gateway.SetReply({.Status = 401,
                    .Body = R"({"messages":[],"errorCode":1,"error":"Invalid or missing )"
                            R"(Integration API Key"})"});
  // A 401 status does not stop the JSON error body from being turned into the error line.
  EXPECT_EQ(ClickatellPlatformRequest("k", "1", "m"),
            "ERR: 1, Invalid or missing Integration API Key");
}

// The balance of each kind of account: the request it makes and the line it shows, which never
// holds the password or the key.
TEST_F(GatewayRequest, TheBalanceOfEachKindOfAccount) {
  gateway.SetReply({.Body = "Credit: 123.00\n"});
  // The reply's trailing newline is dropped from the line shown.
  EXPECT_EQ(ClickatellBalance("me", "p&w", "3456"), "Credit: 123.00");
  EXPECT_EQ(OnlyRequestTo("api.clickatell.com").RequestLine,
            "GET /http/getbalance?user=me&password=p%26w&api_id=3456 HTTP/1.1");

  gateway.SetReply({.Body = R"({"balance": 1267.92865, "currency": "ZAR"})"});
  // The balance is rounded to two decimals, so 1267.92865 shows as 1267.93.
  EXPECT_EQ(ClickatellPlatformBalance("s3cr3tKey"), "Balance: 1267.93 ZAR");
  // back() picks the newest request, because the earlier balance request of this test is still in
  // the list.
  const testing::RecordedRequest platform = gateway.Requests().back();
  EXPECT_EQ(platform.Tunnel, "platform.clickatell.com:443");
  EXPECT_EQ(platform.RequestLine, "GET /public-client/balance HTTP/1.1");
  // The key travels in the Authorization header, not in the query.
  EXPECT_EQ(platform.Header("Authorization"), "s3cr3tKey");

  gateway.SetReply({.Body = "148\n"});
  // A bare number from this endpoint is shown as "Credit: " followed by that number.
  EXPECT_EQ(KapowBalance("ku", "kp"), "Credit: 148");
  EXPECT_EQ(gateway.Requests().back().RequestLine,
            "GET /scripts/chk_credit.php?username=ku&password=kp HTTP/1.1");

  // None of these three lines is a balance: an error word, a platform error with its key hidden,
  // and an error echoing the password. IsBalance must reject each one.
  const struct {
    std::string Line;
    bool Balance;
  } shown[] = {
      {KapowBalanceLine("USERPASS", "kp"), false},
      {ClickatellPlatformBalanceLine(R"({"errorCode":1,"error":"Bad key s3cr3tKey"})", "s3cr3tKey"),
       false},
      {KapowBalanceLine("ERROR kpass wrong", "kpass"), false},
  };
  EXPECT_EQ(shown[0].Line, "USERPASS");
  EXPECT_EQ(shown[1].Line, "ERR: 1, Bad key ***");
  EXPECT_EQ(shown[2].Line, "ERROR *** wrong");
  for (const auto& s : shown) {
    EXPECT_EQ(IsBalance(s.Line), s.Balance) << s.Line;
  }
  // Here the password appears only in its encoded form, p%26w, and that form is hidden too.
  gateway.SetReply({.Body = "ERR: 001, Authentication failed pw=p%26w\n"});
  EXPECT_EQ(ClickatellBalance("me", "p&w", "3456"), "ERR: 001, Authentication failed pw=***");
}

// The password or key never stays in a reply that is shown or kept, in any form the request
// carried it; a secret of a few characters only where it stands as a query value.
TEST(HideSecret, HidesEachFormOfTheSecretAndOnlyIt) {
  // Both the raw form and the query-encoded form are hidden. A one-character secret such as "1" or
  // "*" is hidden only where it is the value after "password=", so the 1 in "1234" stays. An empty
  // secret hides nothing.
  const struct {
    std::string Text;
    std::string Secret;
    std::string Hidden;
  } cases[] = {
      {"ERR user=u&password=pa ss#1 (pa+ss%231)", "pa ss#1", "ERR user=u&password=*** (***)"},
      {"ID: 1234 password=1&x=2", "1", "ID: 1234 password=***&x=2"},
      {"password=*&a=b", "*", "password=***&a=b"},
      {"no secret here", "", "no secret here"},
      {"key k3yS3cret, again k3yS3cret", "k3yS3cret", "key ***, again ***"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HideSecret(c.Text, c.Secret), c.Hidden) << c.Text;
  }
}

// Whom the client trusts: the test authority (through CURL_CA_BUNDLE), the system's store alone,
// or a bundle file that is not there.
enum class Trust { TestAuthority, SystemStore, MissingBundle };

// One parameter: the certificate the loopback presents, and the trust setting the client runs
// under.
struct UnverifiedCase {
  const char* Name;
  GatewayCertificate Certificate;
  Trust Trusted;
};

// Lets gtest print the case by its name instead of its raw bytes.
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
  // The default is the test authority. SystemStore passes no value for CURL_CA_BUNDLE.
  // MissingBundle names a file inside the new temporary directory that was never created.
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
  // Both tunnels opened, in call order, yet no request reached the loopback, so each call stopped
  // at the failed handshake and returned "".
  EXPECT_EQ(gateway.Tunnels(),
            (std::vector<std::string>{"api.clickatell.com:443", "www.kapow.co.uk:443"}));
  EXPECT_TRUE(gateway.Requests().empty());
}

// The last argument names each instance after its case's Name.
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
  // Nothing listens on the chosen port. Both calls return an empty string; a thrown exception
  // would have failed the test.
  ScopedProxy deadProxy("http://127.0.0.1:" + std::to_string(testing::UnusedPort()));
  EXPECT_EQ(ClickatellRequest("u", "p", "1", "2", "m"), "");
  EXPECT_EQ(KapowRequest("u", "p", "2", "m"), "");
}

}  // namespace
}  // namespace wrenly
