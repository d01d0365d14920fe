#include "gateway/gateway.h"

#include <functional>
#include <stdexcept>

#include "gateway/sms_text.h"
#include "platform/cp1252.h"
#include "platform/internet.h"

namespace wrenly {

namespace {

bool PassesUnchanged(unsigned char byte) {
  static constexpr std::string_view kPunctuation = "!$'()*-.@_";
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') ||
         kPunctuation.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string HttpsUrl(std::string_view Host, std::string_view PathAndQuery) {
  std::string url = "https://";
  url += Host;
  url += PathAndQuery;
  return url;
}

// One GET, one read of at most kMaxReplyBytes. The session is opened before the URL is built,
// and the handles close request first, then session, on every way out.
std::string Perform(const std::function<std::string()>& BuildUrl) {
  InternetPtr internet = InternetOpen(std::string(kUserAgent));
  std::string url = BuildUrl();
  RequestPtr request = InternetOpenUrl(internet.get(), url);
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
    if (byte == 0) {
      break;
    }
    if (PassesUnchanged(byte)) {
      out += c;
    } else if (byte == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string ClickatellText(std::string_view Text) {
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
    throw std::invalid_argument("Kapow cannot send this message: " + std::string(error.what()) +
                                ". Replace it, or send through Clickatell");
  }
}

std::string ClickatellUrl(const std::string& UserName, const std::string& Password,
                          const std::string& ApiId, const std::string& ToNumber,
                          const std::string& Text) {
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
  return Perform([&] { return KapowUrl(UserName, Password, Mobile, Text); });
}

}  // namespace wrenly
