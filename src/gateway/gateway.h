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

}  // namespace wrenly
