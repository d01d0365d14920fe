// The built wrenly-send as a script runs it: its exit status, its output streams, its
// environment. What it decides is tested in-process (send_command_test.cpp); these runs show that
// the program is that code, with the internet client started and the process's streams.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "loopback_gateway.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::ChildOptions;
using testing::ChildProcess;
using testing::LoopbackGateway;
using testing::TempDir;

struct TProgramRun {
  std::optional<int> Status;
  std::string Out;
  std::string Err;
};

class WrenlySendProgram : public ::testing::Test {
 protected:
  WrenlySendProgram() {
    files.Write("gateways.csv",
                "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n"
                "CLICKATELL,cuser,s3cret pw,,,3456\r\n");
    files.Write("defgway.csv", "GATEWATY\r\nCLICKATELL\r\n");
  }

  // Runs the program in the files' directory with Input as its standard input, the proxy at
  // ProxyUrl and the test authority trusted, as the tests' own environment has it.
  TProgramRun Run(const std::vector<std::string>& Args, const std::string& Input,
                  const std::string& ProxyUrl) {
    // Input goes into a file first, so the program reads its standard input from a real descriptor
    // that ends where Input ends.
    streams.Write("in", Input);
    // Every variable ProxyEnvironment names is dropped from the inherited environment, and only
    // those with a value are added back as name=value; a name without a value is left unset in the
    // child.
    std::vector<std::string> drop;
    std::vector<std::string> add;
    for (const auto& [name, value] : testing::ProxyEnvironment(ProxyUrl)) {
      drop.push_back(name);
      if (value) {
        add.push_back(name + "=" + *value);
      }
    }
    // The argument list starts with the program's path and Args follow it; the program runs in the
    // directory of the two .csv files and reads them there.
    ChildOptions options{{WRENLY_SEND_PROGRAM}, testing::Environment(drop, add), files.Path(), {}};
    options.Args.insert(options.Args.end(), Args.begin(), Args.end());
    // O_TRUNC empties out and err on every call, so a test that runs the program several times
    // sees only the latest run's output; Fds pairs each standard descriptor number with the file
    // opened for it.
    const int in = ::open((streams / "in").c_str(), O_RDONLY | O_CLOEXEC);
    const int out =
        ::open((streams / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err =
        ::open((streams / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    options.Fds = {{STDIN_FILENO, in}, {STDOUT_FILENO, out}, {STDERR_FILENO, err}};
    TProgramRun run;
    {
      ChildProcess program(options);
      run.Status = program.Wait(std::chrono::seconds(30));
    }
    for (const int fd : {in, out, err}) {
      ::close(fd);
    }
    run.Out = streams.Read("out");
    run.Err = streams.Read("err");
    return run;
  }

  TempDir files;
  // A separate directory, so the program's working directory holds only the two .csv files.
  TempDir streams;
  // Passed to the program as its proxy through Url(); it answers with the reply set by SetReply
  // and keeps every request it saw.
  LoopbackGateway gateway;
};

TEST_F(WrenlySendProgram, SendsAPipedMessageThroughTheDefaultProvider) {
  gateway.SetReply({.Body = "ID: 5f3a"});
  const TProgramRun run =
      Run({"--to", "447700900123", "-"}, "Disk full\non host1\n", gateway.Url());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "ID: 5f3a\n");
  EXPECT_EQ(run.Err, "");
  const std::vector<testing::RecordedRequest> requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The blank in the password becomes "+", and the empty RECIPIENT and ORIGINATOR columns add no
  // parameters.
  EXPECT_EQ(requests[0].Url(),
            "https://api.clickatell.com/http/sendmsg?user=cuser&password=s3cret+pw&api_id=3456"
            "&to=447700900123&text=Disk+full%0D%0Aon+host1");
  EXPECT_EQ(requests[0].Header("User-Agent"), "HARWICKDALE-Wrenly");
}

// The gateway's requests accumulate across the three runs; only the first run reaches it, hence
// one request at the end.
TEST_F(WrenlySendProgram, EndsWithTheStatusOfEachFailure) {
  gateway.SetReply({.Body = "ERR: 001, Authentication failed"});
  TProgramRun run = Run({"--to", "447700900123", "Hello"}, "", gateway.Url());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "ERR: 001, Authentication failed\n");

  // Nothing listens on this port, so no reply comes: status 3, the message on standard error and
  // nothing on standard output.
  run = Run({"--to", "447700900123", "Hello"}, "",
            "http://127.0.0.1:" + std::to_string(testing::UnusedPort()));
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(run.Err.starts_with("wrenly-send: no reply from api.clickatell.com")) << run.Err;

  // A provider missing from gateways.csv gives status 2 before any request is made.
  run = Run({"--provider", "KAPOW", "--to", "447700900123", "Hello"}, "", gateway.Url());
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err,
            "wrenly-send: no KAPOW account in \"gateways.csv\"; enter it in Wrenly under "
            "Options, Provider Setup\n");
  EXPECT_EQ(gateway.Requests().size(), 1u);
}

TEST_F(WrenlySendProgram, PrintsItsVersion) {
  const TProgramRun run = Run({"--version"}, "", gateway.Url());
  EXPECT_EQ(run.Status, 0);
  EXPECT_TRUE(run.Out.starts_with("wrenly-send ")) << run.Out;
}

}  // namespace
}  // namespace wrenly
