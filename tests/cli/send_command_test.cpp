/*
 * Tests of the wrenly-send command, run through RunWrenlySend with an argument vector, a string as
 * standard input and two string streams that catch standard output and standard error. Each test
 * starts in a fresh temporary directory that is made current and holds gateways.csv, defgway.csv
 * and contacts.csv. Every request goes through a scoped proxy to a loopback gateway, which answers
 * with the reply it was given and records each request. The tests check the exit status and both
 * streams, the exact URLs that went out, how each provider's reply is read, and the history file.
 * They also check the one-line input errors, message counting, help and version, and that a run
 * leaves the user's files untouched.
 */
#include "cli/send_command.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "gateway/gateway.h"
#include "loopback_gateway.h"
#include "platform/internet.h"
#include "providers/provider_account.h"
#include "short_timeouts.h"
#include "temp_dir.h"
#include "wrenly_version.h"

namespace wrenly {
namespace {

namespace fs = std::filesystem;
using testing::GatewayReply;
using testing::LoopbackGateway;
using testing::ScopedCurrentDir;
using testing::ScopedProxy;
using testing::ShortTimeouts;
using testing::TempDir;

// The passwords hold what a URL cannot carry as it is, so their escaped form is tested too.
constexpr std::string_view kClickatellPassword = "c pass#1";
// The "&" would end the password parameter if sent unescaped; the expected URLs carry this
// password as "k+pass%262", with the blank as "+" and the "&" as "%26".
constexpr std::string_view kKapowPassword = "k pass&2";

// The passwords in these rows are written out literally and must stay equal to kClickatellPassword
// and kKapowPassword, because the URL cases and the secret checks build their expectations from
// those constants.
const std::string kGateways =
    "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n"
    "KAPOW,kuser,k pass&2,,,\r\n"
    "CLICKATELL,cuser,c pass#1,,,3456\r\n";
// Two contacts of one name, the first with its first number in MOBILE2; a name with letters of
// the code page (Windows-1252 in the file); a contact without numbers.
const std::string kContacts =
    "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n"
    "Ann,,Lee,Ann Lee,447700900001,,\r\n"
    "John,,Smith,John Smith,,447700900222,447700900333\r\n"
    "John,,Smith,John Smith,447700900999,,\r\n"
    "Jos\xE9,,M\xFCller,Jos\xE9 M\xFCller,447700900444,,\r\n"
    "No,,Number,No Number,,,\r\n";

// What one call of RunWrenlySend gave: its returned status and everything it wrote to each stream.
struct TRun {
  // Holds -1 until Run stores the returned value.
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Lets gtest print a whole run (status and both streams) in failure messages, as PrintToString
// does where a status check fails.
void PrintTo(const TRun& Run, std::ostream* Out) {
  *Out << "status " << Run.Status << ", out \"" << Run.Out << "\", err \"" << Run.Err << "\"";
}

// The fixture's constructor makes Clickatell the default provider with full accounts for both
// providers, so a test that only passes arguments sends through Clickatell; tests that need other
// files overwrite them in dir.
class WrenlySend : public ::testing::Test {
 protected:
  WrenlySend() {
    dir.Write("gateways.csv", kGateways);
    dir.Write("defgway.csv", "GATEWATY\r\nCLICKATELL\r\n");
    dir.Write("contacts.csv", kContacts);
  }

  // Each call gets fresh streams, but the directory and the gateway are shared by every call in a
  // test. Files written and requests recorded by one run are still there for the next one.
  TRun Run(const std::vector<std::string>& Args, const std::string& Input = "") {
    std::istringstream in(Input);
    std::ostringstream out;
    std::ostringstream err;
    TRun run;
    run.Status = RunWrenlySend(Args, in, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
  }

  // The URL of the one request that reached the gateway, checked to have come as the window's
  // requests come: encrypted, through a tunnel to the provider's host, with its user agent.
  std::string OnlyRequestUrl() {
    // These are the requests of every run so far in the test. Anything other than exactly one is
    // reported, and an empty URL is returned so the caller's comparison fails as well.
    const std::vector<testing::RecordedRequest> requests = gateway.Requests();
    if (requests.size() != 1) {
      ADD_FAILURE() << requests.size() << " requests";
      return {};
    }
    const testing::RecordedRequest& request = requests[0];
    EXPECT_TRUE(request.Tls);
    EXPECT_EQ(request.Header("User-Agent"), std::string(kUserAgent));
    return request.Url();
  }

  // Member order matters: cwd uses dir.Path() and proxy uses gateway.Url(), so each is built after
  // the member it reads. Destruction in reverse order undoes the proxy and the current directory
  // before the gateway and the directory go away.
  TempDir dir;
  ScopedCurrentDir cwd{dir.Path()};
  LoopbackGateway gateway;
  ScopedProxy proxy{gateway.Url()};
};

// Input is standard input, read when the message argument is "-", and Url is the complete URL
// expected at the gateway.
struct UrlCase {
  const char* Name;
  std::string DefGway;
  std::vector<std::string> Args;
  std::string Input;
  std::string Url;
};

void PrintTo(const UrlCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

// Adds the URL parameter to the same fixture, so each case runs in its own fresh directory and
// gateway.
class WrenlySendUrl : public WrenlySend, public ::testing::WithParamInterface<UrlCase> {};

// The URLs are those of the window's requests for the same account, number and message as its
// editor holds it (Windows-1252, CR LF), written out so that a change to either shows here.
TEST_P(WrenlySendUrl, IsTheWindowsForTheSameInputs) {
  const UrlCase& c = GetParam();
  // Replaces the defgway.csv that the constructor wrote, so each case picks its own default
  // provider.
  dir.Write("defgway.csv", c.DefGway);
  // The reply is chosen by the expected URL: "ID: …" for Clickatell and "OK …" for Kapow. Each is
  // the word its provider accepts (see the reply cases), so every URL case can expect ssAccepted.
  gateway.SetReply({.Body = c.Url.find("clickatell") != std::string::npos ? "ID: 5f3a" : "OK 12"});
  const TRun run = Run(c.Args, c.Input);
  // PrintToString uses the TRun PrintTo above, so a failing status shows the run's output and
  // errors.
  EXPECT_EQ(run.Status, ssAccepted) << ::testing::PrintToString(run);
  EXPECT_EQ(OnlyRequestUrl(), c.Url);
  EXPECT_EQ(run.Err, "");
}

// Some expected URLs come from the library's own ClickatellUrl or KapowUrl passed through
// EscapeUrlForTransport; the others are spelled out. For example, "c pass#1" becomes "c+pass%231",
// and a bare LF in the message becomes "%0D%0A".
INSTANTIATE_TEST_SUITE_P(
    Cases, WrenlySendUrl,
    ::testing::Values(
        UrlCase{"ClickatellAsDefault",
                "GATEWATY\r\nCLICKATELL\r\n",
                {"--to", "447700900123", "Grüße, 5 € & bye"},
                "",
                EscapeUrlForTransport(ClickatellUrl("cuser", std::string(kClickatellPassword),
                                                    "3456", "447700900123", "Grüße, 5 € & bye"))},
        // "€" is GSM but not ISO-8859-1: the legacy interface gets it as Unicode.
        UrlCase{"ClickatellUnicode",
                "GATEWATY\r\nCLICKATELL\r\n",
                {"--to", "+44 7700 900123", "5 € ł"},
                "",
                "https://api.clickatell.com/http/sendmsg?user=cuser&password=c+pass%231"
                "&api_id=3456&to=447700900123&unicode=1&text=0035002020AC00200142"},
        UrlCase{"PlainCharactersOnRequest",
                "GATEWATY\r\nCLICKATELL\r\n",
                {"--plain", "--to", "447700900123", "“Hi” – ok…"},
                "",
                "https://api.clickatell.com/http/sendmsg?user=cuser&password=c+pass%231"
                "&api_id=3456&to=447700900123&text=%22Hi%22+-+ok..."},
        UrlCase{"KapowAsDefault",
                "GATEWATY\r\nKAPOW\r\n",
                {"--to", "447700900123", "Hello"},
                "",
                "https://www.kapow.co.uk/scripts/sendsms.php?username=kuser&password=k+pass%262"
                "&mobile=447700900123&sms=Hello"},
        UrlCase{"ProviderOptionOverTheDefault",
                "GATEWATY\r\nCLICKATELL\r\n",
                {"--provider=KAPOW", "--to", "0711", "--", "-5 degrees"},
                "",
                EscapeUrlForTransport(KapowUrl("kuser", std::string(kKapowPassword), "0711",
                                               "-5 degrees"))},
        // The number loses its blanks, as the window's does.
        UrlCase{"StandardInputWithLineBreaks",
                "GATEWATY\r\nCLICKATELL\r\n",
                {"--to", "44 77", "-"},
                "Line one\nLine two\r\nthree\n\n",
                "https://api.clickatell.com/http/sendmsg?user=cuser&password=c+pass%231"
                "&api_id=3456&to=4477&text=Line+one%0D%0ALine+two%0D%0Athree"},
        // The first of two contacts of the name, and its first number that is not empty.
        UrlCase{"FirstOfTwoContactsOfTheName",
                "GATEWATY\r\nKAPOW\r\n",
                {"--contact", "John Smith", "Hi"},
                "",
                EscapeUrlForTransport(KapowUrl("kuser", std::string(kKapowPassword), "447700900222",
                                               "Hi"))},
        UrlCase{"ContactNamedInUtf8",
                "GATEWATY\r\nKAPOW\r\n",
                {"--contact=José Müller", "Hi"},
                "",
                EscapeUrlForTransport(KapowUrl("kuser", std::string(kKapowPassword), "447700900444",
                                               "Hi"))},
        // 160 characters, one of them a line break that counts two.
        UrlCase{
            "AtTheLimit",
            "GATEWATY\r\nKAPOW\r\n",
            {"--to", "1", std::string(79, 'a') + "\n" + std::string(79, 'b')},
            "",
            EscapeUrlForTransport(KapowUrl("kuser", std::string(kKapowPassword), "1",
                                           std::string(79, 'a') + "\r\n" + std::string(79, 'b')))}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The current directory is moved to an empty one, so only the --dir argument can lead the command
// to the fixture's files.
TEST_F(WrenlySend, FindsTheFilesInTheDirectoryGiven) {
  // Declared before moved, so moved is destroyed first and restores the current directory before
  // elsewhere is removed.
  const TempDir elsewhere;
  ScopedCurrentDir moved(elsewhere.Path());
  gateway.SetReply({.Body = "ID: 1"});
  const TRun run = Run({"--dir", dir.Path().string(), "--contact", "Ann Lee", "Hi"});
  EXPECT_EQ(run.Status, ssAccepted) << ::testing::PrintToString(run);
  // Clickatell is the default and names the number "to"; Ann Lee's MOBILE1, 447700900001, must be
  // the one sent.
  EXPECT_NE(OnlyRequestUrl().find("&to=447700900001&"), std::string::npos);
}

// Reply is what the gateway answers; Status and Out are the exit status and the exact standard
// output expected for it.
struct ReplyCase {
  const char* Name;
  std::string Provider;
  GatewayReply Reply;
  int Status;
  std::string Out;
};

void PrintTo(const ReplyCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class WrenlySendReply : public WrenlySend, public ::testing::WithParamInterface<ReplyCase> {};

// One message through the named provider for every case. Whatever the reply, standard error stays
// empty and exactly one request reaches the gateway.
TEST_P(WrenlySendReply, GivesTheStatusAndPrintsTheReplyWithoutThePassword) {
  const ReplyCase& c = GetParam();
  // SetReply makes the gateway give this reply to every request of the test.
  gateway.SetReply(c.Reply);
  const TRun run = Run({"--provider", c.Provider, "--to", "447700900123", "Hello"});
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_EQ(run.Out, c.Out);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(gateway.Requests().size(), 1u);
}

// The password must be masked as "***" in every form a reply can echo it. That includes the raw
// text, "c%20pass%231" with the blank as %20, and the form-encoded "c+pass%231" or "k+pass%262". A
// body in Windows-1252 bytes is printed as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrenlySendReply,
    ::testing::Values(
        ReplyCase{"ClickatellId", "CLICKATELL", {.Body = "ID: 5f3a"}, ssAccepted, "ID: 5f3a\n"},
        ReplyCase{"ClickatellError",
                  "CLICKATELL",
                  {.Body = "ERR: 001, Authentication failed\n"},
                  ssRefused,
                  "ERR: 001, Authentication failed\n"},
        ReplyCase{"KapowOkAlone", "KAPOW", {.Body = "OK"}, ssAccepted, "OK\n"},
        ReplyCase{
            "KapowOkWithDetails", "KAPOW", {.Body = "OK 97 123456"}, ssAccepted, "OK 97 123456\n"},
        ReplyCase{"KapowRefusal", "KAPOW", {.Body = "USERPASS"}, ssRefused, "USERPASS\n"},
        // Only Kapow says OK; Clickatell's word is its ID.
        ReplyCase{"OkFromClickatell", "CLICKATELL", {.Body = "OK"}, ssRefused, "OK\n"},
        ReplyCase{"WordBeginningWithOk", "KAPOW", {.Body = "OKAY?"}, ssRefused, "OKAY?\n"},
        // Printed as UTF-8, and an error page that echoes the URL keeps the password hidden, as
        // written and as it went on the wire.
        ReplyCase{
            "ErrorPageEchoingTheUrl",
            "CLICKATELL",
            {.Status = 404,
             .Body = "Caf\xE9 404: /http/sendmsg?user=cuser&password=c%20pass%231&api_id=3456 "
                     "(password=c pass#1)"},
            ssRefused,
            "Café 404: /http/sendmsg?user=cuser&password=***&api_id=3456 (password=***)\n"},
        // As the query sends it now: a blank as "+", "#" as "%23".
        ReplyCase{
            "ErrorPageEchoingTheSentQuery",
            "CLICKATELL",
            {.Status = 400, .Body = "Bad request: user=cuser&password=c+pass%231&api_id=3456"},
            ssRefused,
            "Bad request: user=cuser&password=***&api_id=3456\n"},
        ReplyCase{"KapowPasswordInItsPage",
                  "KAPOW",
                  {.Body = "USERPASS for k+pass%262 (k pass&2)"},
                  ssRefused,
                  "USERPASS for *** (***)\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Clickatell accepts only a reply that starts "ID:", so a leading blank makes it a refusal.
// Kapow's "OK" must be in capitals, and a trailing CR LF does not spoil it. An unknown provider
// name does not accept "OK".
TEST(ReplyAccepts, ReadsEachProvidersWord) {
  EXPECT_TRUE(ReplyAccepts(kClickatell, "ID:abc"));
  EXPECT_FALSE(ReplyAccepts(kClickatell, " ID: abc"));
  EXPECT_TRUE(ReplyAccepts(kKapow, "OK\r\n"));
  EXPECT_FALSE(ReplyAccepts(kKapow, "ok"));
  EXPECT_FALSE(ReplyAccepts(kKapow, "ID: 1"));
  EXPECT_FALSE(ReplyAccepts("OTHER", "OK"));
}

// Three ways of getting no reply: the connection is refused, the request is never answered, or the
// body is empty. Each must give ssNoReply, empty standard output and the same single line naming
// the provider's host.
TEST_F(WrenlySend, NoReplyIsStatusThreeWithOneLineAndNothingOnStandardOutput) {
  const std::string line =
      "wrenly-send: no reply from api.clickatell.com (no connection, a certificate that did not "
      "verify, or no answer in time)\n";
  {
    // Points the proxy at a port where nothing listens, so the connection is refused. The block
    // ends this proxy before the loop below, so later requests reach the gateway again.
    ScopedProxy refused("http://127.0.0.1:" + std::to_string(testing::UnusedPort()));
    const TRun run = Run({"--to", "447700900123", "Hello"});
    EXPECT_EQ(run.Status, ssNoReply);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, line);
  }
  // Kept for the rest of the test, so the request that is never answered ends within the test
  // instead of waiting out the normal limit.
  ShortTimeouts shortTimeouts;
  // An empty body is treated like no answer at all: same status, same line.
  for (const GatewayReply& reply : {GatewayReply{.NeverAnswer = true}, GatewayReply{.Body = ""}}) {
    gateway.QueueReply(reply);
    const TRun run = Run({"--to", "447700900123", "Hello"});
    EXPECT_EQ(run.Status, ssNoReply);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, line);
  }
}

// An account of Clickatell's current interface, the key alone: sent through the platform, its
// JSON reply printed as the legacy line, the exit status by the same rule; the key never shown.
TEST_F(WrenlySend, AKeyOnlyClickatellAccountSendsThroughThePlatform) {
  // Only the APIID column is filled, which makes this a key-only account. The key also contains
  // "S3cret", so any leak of it would show in the outputs checked below.
  dir.Write("gateways.csv",
            "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\nCLICKATELL,,,,,k3yS3cret\r\n");
  // The first body is the platform's JSON for an accepted message, printed as the legacy "ID:"
  // line. The second is its error, printed as an "ERR:" line. The third is a page that repeats the
  // key, which must be masked.
  const struct {
    std::string Body;
    int Status;
    std::string Out;
  } cases[] = {
      {R"({"messages":[{"apiMessageId":"9f0e","accepted":true}]})", ssAccepted, "ID: 9f0e\n"},
      {R"({"messages":[],"errorCode":108,"error":"Invalid or missing api_id"})", ssRefused,
       "ERR: 108, Invalid or missing api_id\n"},
      {"<html>key k3yS3cret refused</html>", ssRefused, "<html>key *** refused</html>\n"},
  };
  // Each case queues one reply and makes one run, so three requests are recorded in order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Body);
    gateway.QueueReply({.Body = c.Body});
    // The number loses its "+" and blanks (447700900123). In the expected URL, "ń" goes as its
    // UTF-8 bytes "%C5%84" and the blank as "+".
    const TRun run = Run({"--to", "+44 7700 900123", "Dzień dobry"});
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_EQ(run.Out, c.Out);
    EXPECT_EQ(run.Err, "");
  }
  const std::vector<testing::RecordedRequest> requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Url(),
            "https://platform.clickatell.com/messages/http/send?apiKey=k3yS3cret"
            "&to=447700900123&content=Dzie%C5%84+dobry");
  // The platform picks the encoding itself: the GSM alphabet decides what a message costs.
  EXPECT_EQ(Run({"--count", "5 €"}).Out, "GSM-7 4 1\n");
}

// Each case rewrites gateways.csv, queues one reply and checks the balance URL, the exit status
// and the printed line. Kapow's bare number "148" is printed as "Credit: 148". The key account's
// 1267.92865 is rounded to two places: "Balance: 1267.93 ZAR".
TEST_F(WrenlySend, TellsTheBalanceOfEachKindOfAccount) {
  const struct {
    const char* Name;
    // An empty string stands for kGateways, the accounts the fixture starts with.
    std::string Gateways;  // empty: the fixture's accounts
    std::vector<std::string> Args;
    std::string Body;
    int Status;
    std::string Out;
    std::string Url;
  } cases[] = {
      {"ClickatellLegacy",
       "",
       {"--balance"},
       "Credit: 12.50\n",
       ssAccepted,
       "Credit: 12.50\n",
       "https://api.clickatell.com/http/getbalance?user=cuser&password=c+pass%231&api_id=3456"},
      {"ClickatellRefused",
       "",
       {"--balance"},
       "ERR: 001, Authentication failed",
       ssRefused,
       "ERR: 001, Authentication failed\n",
       "https://api.clickatell.com/http/getbalance?user=cuser&password=c+pass%231&api_id=3456"},
      {"Kapow",
       "",
       {"--provider", "KAPOW", "--balance"},
       "148",
       ssAccepted,
       "Credit: 148\n",
       "https://www.kapow.co.uk/scripts/chk_credit.php?username=kuser&password=k+pass%262"},
      {"KapowRefused",
       "",
       {"--balance", "--provider=KAPOW"},
       "USERPASS",
       ssRefused,
       "USERPASS\n",
       "https://www.kapow.co.uk/scripts/chk_credit.php?username=kuser&password=k+pass%262"},
      {"ClickatellKey",
       "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\nCLICKATELL,,,,,k3yS3cret\r\n",
       {"--balance"},
       R"({"balance":1267.92865,"currency":"ZAR"})",
       ssAccepted,
       "Balance: 1267.93 ZAR\n",
       "https://platform.clickatell.com/public-client/balance"},
  };
  // The cases run in order in one fixture. The last one leaves the key-only account in
  // gateways.csv, and the checks after the loop rely on that.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    dir.Write("gateways.csv", c.Gateways.empty() ? kGateways : c.Gateways);
    gateway.QueueReply({.Body = c.Body});
    const TRun run = Run(c.Args);
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_EQ(run.Out, c.Out);
    EXPECT_EQ(run.Err, "");
    // Requests pile up over the loop, so the one this case made is the last.
    ASSERT_FALSE(gateway.Requests().empty());
    EXPECT_EQ(gateway.Requests().back().Url(), c.Url);
  }
  // This is the request of the key case. The key goes in the Authorization header and not in the
  // URL, which is just the balance path.
  EXPECT_EQ(gateway.Requests().back().Header("Authorization"), "k3yS3cret");

  // --balance sends no message, so giving a recipient with it is an input error.
  const TRun misused = Run({"--balance", "--to", "1"});
  EXPECT_EQ(misused.Status, ssInputError);
  ShortTimeouts shortTimeouts;
  // Still the key-only account, which is why the expected line names platform.clickatell.com.
  gateway.QueueReply({.NeverAnswer = true});
  const TRun silent = Run({"--balance"});
  EXPECT_EQ(silent.Status, ssNoReply);
  EXPECT_EQ(silent.Out, "");
  EXPECT_NE(silent.Err.find("no reply from platform.clickatell.com"), std::string::npos)
      << silent.Err;
}

// Each send is kept beside the tables (unless --no-history) and --history lists the last ones.
TEST_F(WrenlySend, KeepsEachSendAndListsTheLastOnes) {
  // One reply for all three runs.
  gateway.SetReply({.Body = "ID: 77"});
  ASSERT_EQ(Run({"--contact", "Ann Lee", "Hi, Ann"}).Status, ssAccepted);
  // Sent and accepted, but --no-history must keep it out of history.csv.
  ASSERT_EQ(Run({"--no-history", "--to", "1", "Not kept"}).Status, ssAccepted);
  ASSERT_EQ(Run({"--to", "+44 7700 900999", "Second"}).Status, ssAccepted);
  const std::string history = dir.Read("history.csv");
  // The message holds a comma, so it is written quoted in the CSV row. Ann Lee's name is stored
  // because she was chosen with --contact.
  EXPECT_TRUE(history.starts_with("TIME,PROVIDER,NUMBER,NAME,MESSAGE,REPLY,RESULT\r\n")) << history;
  EXPECT_NE(history.find(",CLICKATELL,447700900001,Ann Lee,\"Hi, Ann\",ID: 77,accepted\r\n"),
            std::string::npos)
      << history;
  EXPECT_EQ(history.find("Not kept"), std::string::npos);
  // The history file may be read and written by its owner only; every group and other permission
  // must be off.
  EXPECT_EQ(fs::status(dir / "history.csv").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Two sends were kept, so two lines are printed, oldest first.
  const TRun all = Run({"--history"});
  EXPECT_EQ(all.Status, ssAccepted);
  EXPECT_EQ(std::count(all.Out.begin(), all.Out.end(), '\n'), 2) << all.Out;
  EXPECT_LT(all.Out.find("Hi, Ann"), all.Out.find("Second")) << all.Out;
  // "--history 1" lists only the most recent send, the one to 447700900999 (the "+44 7700 900999"
  // given, without the "+" and blanks).
  const TRun last = Run({"--history", "1"});
  EXPECT_EQ(std::count(last.Out.begin(), last.Out.end(), '\n'), 1) << last.Out;
  EXPECT_NE(last.Out.find("447700900999"), std::string::npos) << last.Out;
  EXPECT_EQ(Run({"--history", "--to", "1"}).Status, ssInputError);
}

// A user who started Wrenly from the menu has the files in the data directory; run from a
// directory without them, the command finds them there and keeps its history there too.
TEST_F(WrenlySend, FindsTheFilesInTheDataDirectoryWhereTheCurrentOneHasNone) {
  // gateways.csv and defgway.csv move to XDG_DATA_HOME/wrenly and contacts.csv is deleted, so the
  // current directory holds none of the three files.
  TempDir home;
  const fs::path data = home / "data" / "wrenly";
  fs::create_directories(data);
  for (const char* name : {"gateways.csv", "defgway.csv"}) {
    fs::rename(dir / name, data / name);
  }
  fs::remove(dir / "contacts.csv");
  // The command builds its data directory from this variable, so the test never touches the real
  // user's data.
  testing::ScopedEnvironment env({{"XDG_DATA_HOME", (home / "data").string()}});
  gateway.SetReply({.Body = "ID: 5"});
  EXPECT_EQ(Run({"--to", "1", "Hi"}).Status, ssAccepted);
  // The history goes where the files were found, not into the current directory.
  EXPECT_TRUE(fs::exists(data / "history.csv"));
  EXPECT_FALSE(fs::exists(dir / "history.csv"));
  // Lists the history kept in the data directory; an input error here would fail the status check.
  EXPECT_EQ(Run({"--xdg-data-home", "--history"}).Status, ssAccepted);
  // --dir is taken as given: there, the files are missing.
  EXPECT_EQ(Run({"--dir", ".", "--to", "1", "Hi"}).Status, ssInputError);
}

// Files maps a file name to new contents, or to nullopt to delete it before the run. "$DIR" in Err
// stands for the fixture directory's path.
struct InputErrorCase {
  const char* Name;
  std::map<std::string, std::optional<std::string>> Files;  // none: removed
  std::vector<std::string> Args;
  std::string Input;
  std::string Err;
};

void PrintTo(const InputErrorCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class WrenlySendInputError : public WrenlySend,
                             public ::testing::WithParamInterface<InputErrorCase> {};

// Nothing is sent, nothing printed but the one line, and neither the password nor the URL
// shows, whatever went wrong.
TEST_P(WrenlySendInputError, SendsNothingAndSaysWhyInOneLine) {
  // A copy, because Err is edited: only the first "$DIR" is replaced with the real path.
  InputErrorCase c = GetParam();
  if (const std::size_t at = c.Err.find("$DIR"); at != std::string::npos) {
    c.Err.replace(at, 4, dir.Path().string());
  }
  for (const auto& [name, bytes] : c.Files) {
    if (bytes) {
      dir.Write(name, *bytes);
    } else {
      fs::remove(dir / name);
    }
  }
  const TRun run = Run(c.Args, c.Input);
  EXPECT_EQ(run.Status, ssInputError);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, c.Err);
  EXPECT_TRUE(gateway.Requests().empty());
  // The error line must name neither password, nor the request paths "sendmsg" and "sendsms", nor
  // "secret". "secret" is the password inside the AccountLineTooLong row.
  for (const std::string_view secret :
       {kClickatellPassword, kKapowPassword, std::string_view("sendmsg"),
        std::string_view("sendsms"), std::string_view("secret")}) {
    EXPECT_EQ(run.Err.find(secret), std::string::npos) << secret;
  }
}

// The endings shared by the error lines: kHelp after usage errors, kSetUp after account errors,
// kChoose after default-provider errors.
const std::string kHelp = " (see wrenly-send --help)\n";
const std::string kSetUp = "; enter it in Wrenly under Options, Provider Setup\n";
const std::string kChoose =
    "; choose one in Wrenly under Options, Provider Setup, or give --provider\n";
const std::string kGatewayHeader = "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n";

// Every case must fail before any request, and the exit status is always ssInputError. The length
// cases count septets: 159 'a' plus "€", an extension character that counts two, gives 161. In
// "LineBreakMakesItTooLong", the inner LF counts two as CR LF and the final one is dropped:
// 80+2+79 = 161.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrenlySendInputError,
    ::testing::Values(
        InputErrorCase{
            "NoFiles",
            {{"gateways.csv", {}}, {"defgway.csv", {}}, {"contacts.csv", {}}},
            {"--to", "1", "Hi"},
            "",
            "wrenly-send: none of Wrenly's files (defgway.csv, gateways.csv, "
            "contacts.csv) is in \"$DIR\"; give --dir with the directory Wrenly runs in\n"},
        InputErrorCase{"NoDirectory",
                       {},
                       {"--dir", "missing", "--to", "1", "Hi"},
                       "",
                       "wrenly-send: there is no directory \"missing\"\n"},
        InputErrorCase{"NoAccountsFile",
                       {{"gateways.csv", {}}},
                       {"--to", "1", "Hi"},
                       "",
                       "wrenly-send: no CLICKATELL account in \"gateways.csv\"" + kSetUp},
        InputErrorCase{"NoAccountRow",
                       {{"gateways.csv", kGatewayHeader + "KAPOW,kuser,k pass&2,,,\r\n"}},
                       {"--to", "1", "Hi"},
                       "",
                       "wrenly-send: no CLICKATELL account in \"gateways.csv\"" + kSetUp},
        // The rows the provider setup seeds, one of them filled in part.
        InputErrorCase{
            "AccountWithoutPasswordAndApiId",
            {{"gateways.csv", kGatewayHeader + "CLICKATELL,cuser,,,,\r\nKAPOW,,,,,\r\n"}},
            {"--to", "1", "Hi"},
            "",
            "wrenly-send: the CLICKATELL account in \"gateways.csv\" has no password "
            "and API ID" +
                kSetUp},
        InputErrorCase{
            "EmptyAccountRow",
            {{"gateways.csv", kGatewayHeader + "CLICKATELL,cuser,,,,\r\nKAPOW,,,,,\r\n"}},
            {"--provider", "KAPOW", "--to", "1", "Hi"},
            "",
            "wrenly-send: no KAPOW account in \"gateways.csv\"" + kSetUp},
        // A line of the accounts file is never quoted: it holds a password.
        InputErrorCase{"AccountLineTooLong",
                       {{"gateways.csv", kGatewayHeader + "CLICKATELL,cuser,secret," +
                                             std::string(3000, 'x') + "\r\n"}},
                       {"--to", "1", "Hi"},
                       "",
                       "wrenly-send: gateways.csv: CSV string is too long (a line of 2047 bytes "
                       "or more)\n"},
        InputErrorCase{"NoDefaultProviderFile",
                       {{"defgway.csv", {}}},
                       {"--to", "1", "Hi"},
                       "",
                       "wrenly-send: no default provider: there is no \"defgway.csv\"" + kChoose},
        InputErrorCase{"EmptyDefaultProvider",
                       {{"defgway.csv", "GATEWATY\r\n"}},
                       {"--to", "1", "Hi"},
                       "",
                       "wrenly-send: no default provider in \"defgway.csv\"" + kChoose},
        // The window sends nothing for it, and says nothing; a script is told.
        InputErrorCase{"DefaultProviderInLowerCase",
                       {{"defgway.csv", "GATEWATY\r\nclickatell\r\n"}},
                       {"--to", "1", "Hi"},
                       "",
                       "wrenly-send: the default provider \"clickatell\" in \"defgway.csv\" is "
                       "neither CLICKATELL nor KAPOW\n"},
        InputErrorCase{"UnknownProviderOption",
                       {},
                       {"--provider", "Kapow", "--to", "1", "Hi"},
                       "",
                       "wrenly-send: unknown provider \"Kapow\": give CLICKATELL or KAPOW, in "
                       "capitals" +
                           kHelp},
        InputErrorCase{"UnknownContact",
                       {},
                       {"--contact", "john smith", "Hi"},
                       "",
                       "wrenly-send: no contact \"john smith\" in \"contacts.csv\"\n"},
        InputErrorCase{
            "ContactWithoutNumber",
            {},
            {"--contact", "No Number", "Hi"},
            "",
            "wrenly-send: the contact \"No Number\" in \"contacts.csv\" has no number\n"},
        InputErrorCase{"NoAddressBook",
                       {{"contacts.csv", {}}},
                       {"--contact", "Ann Lee", "Hi"},
                       "",
                       "wrenly-send: no contact \"Ann Lee\": there is no \"contacts.csv\"\n"},
        InputErrorCase{"CharacterKapowCannotCarry",
                       {},
                       {"--provider", "KAPOW", "--to", "1", "Dzień dobry"},
                       "",
                       "wrenly-send: Kapow cannot send this message: character 5, \"ń\" (U+0144), "
                       "is not in the Windows-1252 code page. Replace it, or send through "
                       "Clickatell\n"},
        InputErrorCase{"NotUtf8OnStandardInput",
                       {},
                       {"--to", "1", "-"},
                       "caf\xE9\n",
                       "wrenly-send: the message is not UTF-8\n"},
        InputErrorCase{"NumberWithALetter",
                       {},
                       {"--to", "+44 77OO", "Hi"},
                       "",
                       "wrenly-send: Please enter a valid recipient number: \"+44 77OO\"\n"},
        InputErrorCase{"OneUnicodeCharacterTooMany",
                       {},
                       {"--to", "1", "ł" + std::string(70, 'a')},
                       "",
                       "wrenly-send: the message needs 71 UTF-16 units as UCS-2, more than the 70 "
                       "of one SMS (Unicode because of ł; --plain may help)\n"},
        InputErrorCase{"ZeroByteOnStandardInput",
                       {},
                       {"--to", "1", "-"},
                       std::string("ab\0c", 4),
                       "wrenly-send: the message's character 3 is a zero byte, which cannot be "
                       "sent\n"},
        InputErrorCase{"OneCharacterTooMany",
                       {},
                       {"--to", "1", std::string(161, 'a')},
                       "",
                       "wrenly-send: the message needs 161 septets as GSM-7, more than the 160 of "
                       "one SMS\n"},
        InputErrorCase{"ExtensionCharacterCountsTwo",
                       {},
                       {"--provider", "KAPOW", "--to", "1", std::string(159, 'a') + "€"},
                       "",
                       "wrenly-send: the message needs 161 septets as GSM-7, more than the 160 of "
                       "one SMS\n"},
        InputErrorCase{"LineBreakMakesItTooLong",
                       {},
                       {"--to", "1", "-"},
                       std::string(80, 'a') + "\n" + std::string(79, 'b') + "\n",
                       "wrenly-send: the message needs 161 septets as GSM-7, more than the 160 of "
                       "one SMS\n"},
        InputErrorCase{"EndlessStandardInput",
                       {},
                       {"--to", "1", "-"},
                       std::string(70000, 'y'),
                       "wrenly-send: the message on standard input is longer than 160 "
                       "characters\n"},
        InputErrorCase{
            "EmptyMessage", {}, {"--to", "1", "-"}, "\n", "wrenly-send: the message is empty\n"},
        InputErrorCase{
            "EmptyNumber", {}, {"--to", "", "Hi"}, "", "wrenly-send: the number is empty\n"},
        InputErrorCase{
            "NoRecipient",
            {},
            {"Hi"},
            "",
            "wrenly-send: no recipient: give --to NUMBER or --contact \"FULL NAME\"" + kHelp},
        InputErrorCase{"TwoRecipients",
                       {},
                       {"--to", "1", "--contact", "Ann Lee", "Hi"},
                       "",
                       "wrenly-send: give either --to or --contact, not both" + kHelp},
        InputErrorCase{"NoMessage",
                       {},
                       {"--to", "1"},
                       "",
                       "wrenly-send: no message: give it as the last argument, or \"-\" to read "
                       "standard input" +
                           kHelp},
        InputErrorCase{"TwoMessages",
                       {},
                       {"--to", "1", "Hello", "there"},
                       "",
                       "wrenly-send: more than one message: put a message of several words in "
                       "quotes" +
                           kHelp},
        InputErrorCase{"MessageLikeAnOption",
                       {},
                       {"--to", "1", "-5 degrees"},
                       "",
                       "wrenly-send: unknown option -5 degrees (put \"--\" before a message that "
                       "begins with \"-\")" +
                           kHelp},
        InputErrorCase{"OptionWithoutValue",
                       {},
                       {"Hi", "--to"},
                       "",
                       "wrenly-send: option --to needs a value" + kHelp},
        InputErrorCase{"OptionTwice",
                       {},
                       {"--dir", ".", "--dir=.", "--to", "1", "Hi"},
                       "",
                       "wrenly-send: option --dir is given twice" + kHelp}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --count says what the message costs through the account it would take, and sends nothing.
TEST_F(WrenlySend, CountsTheMessageInTheEncodingItWouldTravelIn) {
  // The output is the encoding, the units counted and the SMS parts. "5 €" is UCS-2 with 3 units
  // through Clickatell. Through Kapow it is GSM-7 with 4 units, because "€" counts two. 161 'a'
  // needs 2 parts. The 11 typographic characters under --plain count one each (11+140 = 151). The
  // final four-byte sequence counts two UTF-16 units (69+2 = 71), which is over 70 and so takes 2
  // parts.
  const struct {
    std::vector<std::string> Args;
    std::string Out;
  } cases[] = {
      {{"--count", "Hello"}, "GSM-7 5 1\n"},
      {{"--count", ""}, "GSM-7 0 1\n"},
      {{"--count", "5 €"}, "UCS-2 3 1\n"},  // Clickatell's plain text is ISO-8859-1
      {{"--count", "--provider", "KAPOW", "5 €"}, "GSM-7 4 1\n"},
      {{"--count", std::string(161, 'a')}, "GSM-7 161 2\n"},
      {{"--count", "--plain", "“quoted” – " + std::string(140, 'a')}, "GSM-7 151 1\n"},
      {{"--count", std::string(69, 'a') + "\xF0\x9F\x98\x80"}, "UCS-2 71 2\n"},
  };
  // Counting is no send, so the status is 0 whatever the message costs.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const TRun run = Run(c.Args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, c.Out);
  }
  // None of the counts may reach the gateway.
  EXPECT_TRUE(gateway.Requests().empty());
}

// --version is answered even alongside a recipient and an unknown option, with status 0 and
// nothing sent.
TEST_F(WrenlySend, HelpAndVersionGoToStandardOutput) {
  TRun run = Run({"--to", "1", "--version", "--bogus"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "wrenly-send " + std::string(kWrenlyVersion) + "\n");
  run = Run({"--help"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_TRUE(
      run.Out.starts_with("Usage: wrenly-send [--dir DIR] [--provider NAME] [--plain] (--to NUMBER "
                          "| --contact \"FULL NAME\") [--] MESSAGE\n"))
      << run.Out;
  // The help text lists the exit statuses, with 3 for no reply.
  EXPECT_NE(run.Out.find("\n  3  no reply"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(gateway.Requests().empty());
}

// What the user owns: every file's bytes and time stamp, and the directory's entries and time
// stamp, a copy a killed Wrenly left behind included (only Wrenly, which writes, removes it).
struct TSnapshot {
  // Each directory entry's name maps to its bytes and its last write time. The defaulted ==
  // compares all of it and the directory's own time stamp.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> Files;
  fs::file_time_type DirStamp;
  bool operator==(const TSnapshot&) const = default;
};

// Every entry is read, including the leftover copy. Adding or removing any entry, such as a new
// history.csv, also changes the directory's stamp.
TSnapshot Snapshot(const TempDir& Dir) {
  TSnapshot snapshot;
  for (const auto& entry : fs::directory_iterator(Dir.Path())) {
    const std::string name = entry.path().filename().string();
    snapshot.Files[name] = {Dir.Read(name), fs::last_write_time(entry.path())};
  }
  snapshot.DirStamp = fs::last_write_time(Dir.Path());
  return snapshot;
}

// Four runs that may not change anything: a send without history, a send refused by the reply, a
// contact that does not exist, and a history listing.
TEST_F(WrenlySend, LeavesEveryFileAsItWas) {
  // Odd but real files: LF line ends, a header in another order, no last line end.
  dir.Write("gateways.csv",
            "PASSWORD,GATEWAY,USERNAME,APIID\n\"c pass#1\",CLICKATELL,cuser,3456\n"
            "\"k pass&2\",KAPOW,kuser,");
  // Named like a writer's temporary copy; the command must neither remove nor rewrite it.
  dir.Write(".gateways.csv.a1B2c3", "left by a killed writer");
  // All stamps are set 400 days back, so any write during the runs, which would stamp the present
  // time, shows as a difference.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    fs::last_write_time(entry.path(), old);
  }
  fs::last_write_time(dir.Path(), old);
  const TSnapshot before = Snapshot(dir);

  gateway.SetReply({.Body = "ID: 1"});
  // Accepted, which shows that LF line ends, a reordered header and a missing final line end are
  // still read.
  EXPECT_EQ(Run({"--no-history", "--contact", "John Smith", "Hi"}).Status, ssAccepted);
  // "ID: 1" is not Kapow's word, so this send counts as refused. It is still a send that reached
  // the gateway, and --no-history keeps it from writing.
  EXPECT_EQ(Run({"--no-history", "--provider", "KAPOW", "--to", "1", "Hi"}).Status, ssRefused);
  EXPECT_EQ(Run({"--contact", "Nobody", "Hi"}).Status, ssInputError);
  // There is no history.csv here, yet the listing still succeeds.
  EXPECT_EQ(Run({"--history"}).Status, ssAccepted);
  EXPECT_EQ(Snapshot(dir), before);
}

}  // namespace
}  // namespace wrenly
