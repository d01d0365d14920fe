/*
 * Builds HTTPS query URLs for two SMS gateways and a JSON platform API, and fetches each with one
 * GET through Perform. It then turns the replies into one display line. Every query value goes
 * through EncodeQueryValue. Message text for the gateways is sent either as code-page bytes or as
 * UTF-16 hex. Balance and platform reply lines pass through HideSecret, which masks the credential
 * in its plain and encoded forms; the two gateway send requests return the body as read.
 */
#include "gateway/gateway.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "gateway/sms_text.h"
#include "platform/cp1252.h"
#include "platform/internet.h"

namespace wrenly {

namespace {

bool PassesUnchanged(unsigned char byte) {
  // Letters, digits and these marks go into the query unchanged; every other byte is escaped.
  static constexpr std::string_view kPunctuation = "!$'()*-.@_";
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') ||
         kPunctuation.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string HttpsUrl(std::string_view Host, std::string_view PathAndQuery) {
  // Host and path are joined as given, so each caller's path starts with "/".
  std::string url = "https://";
  url += Host;
  url += PathAndQuery;
  return url;
}

// One GET, one read of at most kMaxReplyBytes. The session is opened before the URL is built,
// and the handles close request first, then session, on every way out.
std::string Perform(const std::function<std::string()>& BuildUrl,
                    const std::vector<std::string>& Headers = {}) {
  InternetPtr internet = InternetOpen(std::string(kUserAgent));
  std::string url = BuildUrl();
  RequestPtr request = InternetOpenUrl(internet.get(), url, Headers);
  // The buffer is sized to the limit and then shrunk to the bytes read, so a longer reply is cut
  // at kMaxReplyBytes.
  std::string reply(kMaxReplyBytes, '\0');
  reply.resize(InternetReadFile(request.get(), reply.data(), kMaxReplyBytes));
  return reply;
}

}  // namespace

std::string EncodeQueryValue(std::string_view Value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Value.size() * 3);
  for (char c : Value) {
    auto byte = static_cast<unsigned char>(c);
    // A NUL byte ends the value, and everything after it is dropped.
    if (byte == 0) {
      break;
    }
    if (PassesUnchanged(byte)) {
      out += c;
    } else if (byte == ' ') {
      // A space becomes "+", as in form encoding.
      out += '+';
    } else {
      // Example: "&" (0x26) gives "%26", with the high nibble first.
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string ClickatellText(std::string_view Text) {
  // Text within the GSM 7-bit alphabet with Latin-1 goes as code-page bytes; anything else goes as
  // UTF-16BE hex with the unicode flag.
  if (CountSms(Text, TPlainAlphabet::Latin1Gsm).Encoding == TSmsEncoding::Gsm7) {
    // Every character is in ISO-8859-1, which Windows-1252 matches below 0x80 and from 0xA0.
    return "&text=" + EncodeQueryValue(Utf8ToCp1252(Text));
  }
  return "&unicode=1&text=" + Utf16BeHex(Text);
}

std::string KapowText(std::string_view Text) {
  try {
    return EncodeQueryValue(Utf8ToCp1252(Text));
  } catch (const ECodePageError& error) {
    // The code-page error becomes a message that says which other route can carry the text.
    throw std::invalid_argument("Kapow cannot send this message: " + std::string(error.what()) +
                                ". Replace it, or send through Clickatell");
  }
}

std::string ClickatellUrl(const std::string& UserName, const std::string& Password,
                          const std::string& ApiId, const std::string& ToNumber,
                          const std::string& Text) {
  // The text part brings its own "&text=" or "&unicode=1&text=" and is already encoded, so it is
  // not encoded again here.
  return HttpsUrl(kClickatellHost, "/http/sendmsg?user=" + EncodeQueryValue(UserName) +
                                       "&password=" + EncodeQueryValue(Password) +
                                       "&api_id=" + EncodeQueryValue(ApiId) +
                                       "&to=" + EncodeQueryValue(ToNumber) + ClickatellText(Text));
}

std::string KapowUrl(const std::string& UserName, const std::string& Password,
                     const std::string& Mobile, const std::string& Text) {
  return HttpsUrl(kKapowHost, "/scripts/sendsms.php?username=" + EncodeQueryValue(UserName) +
                                  "&password=" + EncodeQueryValue(Password) + "&mobile=" +
                                  EncodeQueryValue(Mobile) + "&sms=" + KapowText(Text));
}

std::string ClickatellRequest(const std::string& UserName, const std::string& Password,
                              const std::string& ApiId, const std::string& ToNumber,
                              const std::string& Text) {
  return Perform([&] { return ClickatellUrl(UserName, Password, ApiId, ToNumber, Text); });
}

std::string KapowRequest(const std::string& UserName, const std::string& Password,
                         const std::string& Mobile, const std::string& Text) {
  // KapowText may throw invalid_argument while Perform builds the URL; the exception passes out of
  // Perform after the session is opened.
  return Perform([&] { return KapowUrl(UserName, Password, Mobile, Text); });
}

std::string HideSecret(std::string Text, std::string_view Secret) {
  if (Secret.empty()) {
    return Text;
  }
  // A secret of a few characters is also a part of ordinary replies ("ID: 1234" for a password
  // "1"): it is hidden only where it stands as a query value, after "=".
  const bool shortSecret = Secret.size() < 4;
  std::vector<std::string> forms;
  for (std::string form :
       {std::string(Secret), EncodeQueryValue(Secret), EscapeUrlForTransport(Secret)}) {
    // Empty and duplicate forms are dropped; a plain alphanumeric secret encodes to itself and is
    // searched for once.
    if (!form.empty() && std::find(forms.begin(), forms.end(), form) == forms.end()) {
      forms.push_back(std::move(form));
    }
  }
  for (const std::string& form : forms) {
    std::size_t at = Text.find(form);
    while (at != std::string::npos) {
      // Example: for password "12" and reply "ID: 12=x, p=12", the first "12" follows a space and
      // stays, while the second follows "=" and becomes "***".
      if (shortSecret && (at == 0 || Text[at - 1] != '=')) {
        at = Text.find(form, at + 1);
        continue;
      }
      Text.replace(at, form.size(), "***");
      // Resumes past the inserted mask, so the loop ends even for a secret made of "*".
      at = Text.find(form, at + 3);
    }
  }
  return Text;
}

namespace {

// An errorCode as the platform writes it: a number or a string; empty for null or absent.
std::string ErrorCode(const nlohmann::json& Object) {
  const auto code = Object.find("errorCode");
  if (code == Object.end() || code->is_null()) {
    return {};
  }
  if (code->is_number_integer()) {
    // An integer code becomes its decimal text; any other number or type falls through to dump().
    return std::to_string(code->get<long long>());
  }
  if (code->is_string()) {
    return code->get<std::string>();
  }
  return code->dump();
}

std::string ErrorText(const nlohmann::json& Object) {
  // The first non-empty string of "error" and then "errorDescription" wins.
  for (const char* name : {"error", "errorDescription"}) {
    const auto text = Object.find(name);
    if (text != Object.end() && text->is_string() && !text->get<std::string>().empty()) {
      return text->get<std::string>();
    }
  }
  return {};
}

// An answer of one line as it came, without the line break a server ends it with.
std::string Trimmed(std::string Text) {
  // Only trailing CR, LF and spaces are removed; leading whitespace stays.
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' ')) {
    Text.pop_back();
  }
  return Text;
}

std::string Hidden(std::string Text, std::string_view Secret) {
  return HideSecret(std::move(Text), Secret);
}

std::string JsonKeyHeader(std::string_view Key) {
  return "Authorization: " + std::string(Key);
}

}  // namespace

bool IsClickatellKeyAccount(std::string_view UserName, std::string_view Password,
                            std::string_view ApiId) {
  // An empty user name and password with a non-empty API id mark a key account.
  return UserName.empty() && Password.empty() && !ApiId.empty();
}

std::string ClickatellPlatformUrl(const std::string& Key, const std::string& ToNumber,
                                  const std::string& Text) {
  // The text is encoded byte for byte, so UTF-8 text becomes percent escapes of its bytes, with no
  // code-page step.
  return HttpsUrl(kClickatellPlatformHost, "/messages/http/send?apiKey=" + EncodeQueryValue(Key) +
                                               "&to=" + EncodeQueryValue(ToNumber) +
                                               "&content=" + EncodeQueryValue(Text));
}

std::string ClickatellPlatformReplyLine(std::string_view Body, std::string_view Key) {
  if (Body.empty()) {
    return {};
  }
  // Parsing does not throw: invalid JSON gives a discarded value, which is not an object, so the
  // raw body comes back masked.
  const nlohmann::json reply = nlohmann::json::parse(Body, nullptr, false);
  if (reply.is_object()) {
    const auto messages = reply.find("messages");
    if (messages != reply.end() && messages->is_array() && !messages->empty() &&
        messages->front().is_object()) {
      const nlohmann::json& message = messages->front();
      const auto id = message.find("apiMessageId");
      const auto accepted = message.find("accepted");
      // Success needs accepted set to true and a non-empty string id. Example:
      // {"messages":[{"apiMessageId":"abc","accepted":true}]} gives "ID: abc".
      if (accepted != message.end() && accepted->is_boolean() && accepted->get<bool>() &&
          id != message.end() && id->is_string() && !id->get<std::string>().empty()) {
        return Hidden("ID: " + id->get<std::string>(), Key);
      }
      // An error on the first message is reported before one on the whole reply.
      if (const std::string code = ErrorCode(message); !code.empty()) {
        return Hidden("ERR: " + code + ", " + ErrorText(message), Key);
      }
    }
    if (const std::string code = ErrorCode(reply); !code.empty()) {
      return Hidden("ERR: " + code + ", " + ErrorText(reply), Key);
    }
  }
  return Hidden(std::string(Body), Key);
}

std::string ClickatellPlatformRequest(const std::string& Key, const std::string& ToNumber,
                                      const std::string& Text) {
  // Asks for JSON because the reply is parsed as JSON.
  const std::string body = Perform([&] { return ClickatellPlatformUrl(Key, ToNumber, Text); },
                                   {"Accept: application/json"});
  return ClickatellPlatformReplyLine(body, Key);
}

std::string ClickatellBalanceUrl(const std::string& UserName, const std::string& Password,
                                 const std::string& ApiId) {
  return HttpsUrl(kClickatellHost, "/http/getbalance?user=" + EncodeQueryValue(UserName) +
                                       "&password=" + EncodeQueryValue(Password) +
                                       "&api_id=" + EncodeQueryValue(ApiId));
}

std::string KapowBalanceUrl(const std::string& UserName, const std::string& Password) {
  return HttpsUrl(kKapowHost, "/scripts/chk_credit.php?username=" + EncodeQueryValue(UserName) +
                                  "&password=" + EncodeQueryValue(Password));
}

std::string ClickatellBalance(const std::string& UserName, const std::string& Password,
                              const std::string& ApiId) {
  const std::string body = Perform([&] { return ClickatellBalanceUrl(UserName, Password, ApiId); });
  // The password and then the API id are masked; the user name is not.
  return Hidden(Hidden(Trimmed(body), Password), ApiId);
}

std::string ClickatellPlatformBalanceLine(std::string_view Body, std::string_view Key) {
  if (Body.empty()) {
    return {};
  }
  const nlohmann::json reply = nlohmann::json::parse(Body, nullptr, false);
  if (reply.is_object()) {
    const auto balance = reply.find("balance");
    if (balance != reply.end() && balance->is_number()) {
      char amount[64];
      // The balance is printed with two decimals. Example: 12.5 gives "Balance: 12.50", with "
      // EUR" added when a currency string is present.
      std::snprintf(amount, sizeof amount, "%.2f", balance->get<double>());
      std::string line = std::string("Balance: ") + amount;
      const auto currency = reply.find("currency");
      if (currency != reply.end() && currency->is_string()) {
        line += " " + currency->get<std::string>();
      }
      return Hidden(line, Key);
    }
    if (const std::string code = ErrorCode(reply); !code.empty()) {
      return Hidden("ERR: " + code + ", " + ErrorText(reply), Key);
    }
  }
  return Hidden(Trimmed(std::string(Body)), Key);
}

std::string ClickatellPlatformBalance(const std::string& Key) {
  const std::string body =
      Perform([] { return HttpsUrl(kClickatellPlatformHost, "/public-client/balance"); },
              {"Accept: application/json", JsonKeyHeader(Key)});
  return ClickatellPlatformBalanceLine(body, Key);
}

std::string KapowBalanceLine(std::string_view Body, std::string_view Password) {
  const std::string answer = Trimmed(std::string(Body));
  // Only digits and dots count as a number. Example: "42.5\r\n" trims to "42.5" and becomes
  // "Credit: 42.5", while "ERR: 1" stays as it came.
  const bool number =
      !answer.empty() && answer.find_first_not_of("0123456789.") == std::string::npos;
  return Hidden(number ? "Credit: " + answer : answer, Password);
}

std::string KapowBalance(const std::string& UserName, const std::string& Password) {
  return KapowBalanceLine(Perform([&] { return KapowBalanceUrl(UserName, Password); }), Password);
}

bool IsBalance(std::string_view Line) {
  // Matches the prefixes that KapowBalanceLine and ClickatellPlatformBalanceLine add on success;
  // error lines and unrecognised bodies do not match.
  return Line.starts_with("Credit: ") || Line.starts_with("Balance: ");
}

}  // namespace wrenly
