#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// wrenly-send: one SMS from a script or a terminal, through the account, default provider and
// address book the window uses. It reads their files with the window's table code and rules and
// never writes them, and sends with the window's requests (same URLs, user agent, proxy
// environment and time-outs).
namespace wrenly {

// How a run ends, as its exit status.
enum TSendStatus : int {
  ssAccepted = 0,    // the gateway's reply says it took the message
  ssRefused = 1,     // it answered otherwise; its reply is printed all the same
  ssInputError = 2,  // the command line, the message, the files or the account: nothing was sent
  ssNoReply = 3,  // no reply: no connection, a certificate that did not verify, no answer in time
};

// Runs the command with Args, the arguments after the program's name (see send_arguments.h),
// In as its standard input. The gateway's reply goes to Out as UTF-8 and a line; an error goes
// to Err as one line. Neither ever holds the request's URL or the account's password.
int RunWrenlySend(const std::vector<std::string>& Args, std::istream& In, std::ostream& Out,
                  std::ostream& Err);

// Whether Reply is Provider's word that it accepted the message: "ID:" and the message's ID from
// Clickatell; from Kapow "OK", alone or followed by a blank or line break and its details.
bool ReplyAccepts(std::string_view Provider, std::string_view Reply);

}  // namespace wrenly
