#pragma once

#include <string>
#include <string_view>

// The wire side of sending: each provider's request URL, and one HTTPS GET of it whose reply is
// returned as it came. The URLs are https because their query holds the account's password;
// both gateways serve the same paths there. Text is UTF-8. A message a provider cannot carry
// raises std::invalid_argument before anything is sent; otherwise requests never raise: a
// failure of any kind, an unverified certificate included, gives an empty reply.
namespace wrenly {

inline constexpr std::string_view kUserAgent = "HARWICKDALE-Wrenly";
inline constexpr std::string_view kClickatellHost = "api.clickatell.com";
inline constexpr std::string_view kKapowHost = "www.kapow.co.uk";
// Clickatell's current interface, for accounts opened since it replaced the legacy one.
inline constexpr std::string_view kClickatellPlatformHost = "platform.clickatell.com";

// The most a message may count, by MessageLength (platform/line_breaks.h): one SMS, a line break
// counting two.
inline constexpr int kMessageMaxLength = 160;

// Letters, digits and ! $ ' ( ) * - . @ _ stay; a blank becomes "+"; every other byte becomes
// "%" and two upper-case hex digits. Stops at the first zero byte.
std::string EncodeQueryValue(std::string_view Value);

// The request URLs. Every value goes through EncodeQueryValue, so an "&", "#", "+" or blank in
// an account value or the number reaches the gateway as itself. The number should already be
// normalised (NormalizeNumber, sms_text.h).
// Clickatell: a message whose every character is in both ISO-8859-1 and the GSM 03.38 alphabet
// goes as its ISO-8859-1 bytes; any other with unicode=1 and the hex digits of its UTF-16
// big-endian code units. Kapow: the message's Windows-1252 bytes; one with a character the code
// page cannot hold raises std::invalid_argument naming it and its position.
std::string ClickatellUrl(const std::string& UserName, const std::string& Password,
                          const std::string& ApiId, const std::string& ToNumber,
                          const std::string& Text);
std::string KapowUrl(const std::string& UserName, const std::string& Password,
                     const std::string& Mobile, const std::string& Text);

// Perform the request and return at most the first 1024 bytes of the response body.
std::string ClickatellRequest(const std::string& UserName, const std::string& Password,
                              const std::string& ApiId, const std::string& ToNumber,
                              const std::string& Text);
std::string KapowRequest(const std::string& UserName, const std::string& Password,
                         const std::string& Mobile, const std::string& Text);

// A Clickatell account of the current interface: an API key in API ID, user name and password
// empty. Any other Clickatell account is one of the legacy interface.
bool IsClickatellKeyAccount(std::string_view UserName, std::string_view Password,
                            std::string_view ApiId);

// The current interface's send request: the key, the number and the text (UTF-8; the platform
// chooses GSM 03.38 or Unicode itself), each through EncodeQueryValue.
std::string ClickatellPlatformUrl(const std::string& Key, const std::string& ToNumber,
                                  const std::string& Text);

// The one response line for the current interface's JSON reply, in the form the legacy
// interface's users read: "ID: <apiMessageId>" for an accepted message, "ERR: <errorCode>,
// <error>" for a refusal of the message or of the whole request, and the body as it came when
// it is not that JSON (a proxy's or an error page). Empty for an empty body. The key never
// appears in it.
std::string ClickatellPlatformReplyLine(std::string_view Body, std::string_view Key);

// Sends through the current interface (with "Accept: application/json") and gives the line of
// ClickatellPlatformReplyLine; empty when no reply came.
std::string ClickatellPlatformRequest(const std::string& Key, const std::string& ToNumber,
                                      const std::string& Text);

// What an account has left, as one line: "Credit: 123.00" (the legacy interface's answer as it
// came), "Balance: 1267.93 ZAR" (the current interface's JSON), "Credit: 148" (Kapow's bare
// number); any other answer as it came (an "ERR: ..." or "USERPASS"), never with the password or
// key in it; empty when no reply came.
std::string ClickatellBalanceUrl(const std::string& UserName, const std::string& Password,
                                 const std::string& ApiId);
std::string KapowBalanceUrl(const std::string& UserName, const std::string& Password);
std::string ClickatellBalance(const std::string& UserName, const std::string& Password,
                              const std::string& ApiId);
std::string ClickatellPlatformBalance(const std::string& Key);
std::string KapowBalance(const std::string& UserName, const std::string& Password);
// The line of a balance answer body, as ClickatellPlatformBalance and KapowBalance show it.
std::string ClickatellPlatformBalanceLine(std::string_view Body, std::string_view Key);
std::string KapowBalanceLine(std::string_view Body, std::string_view Password);

// Text with every appearance of Secret, as it is and as a query value, put as "***": a reply
// that echoes the request must not keep the password or key where it is stored or shown.
std::string HideSecret(std::string Text, std::string_view Secret);

// Whether a balance line is an answer with the balance, rather than a refusal.
bool IsBalance(std::string_view Line);

}  // namespace wrenly
