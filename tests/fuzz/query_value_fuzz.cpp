#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gateway/gateway.h"
#include "platform/cp1252.h"

// The message goes into the gateways' query through EncodeQueryValue. Whatever it holds, the
// encoded text must stay one query value (nothing that ends or splits it), be the one spelling
// of each byte, and decode to the message up to its first NUL.
namespace {

[[noreturn]] void Fail(const char* What, std::string_view Encoded) {
  std::fprintf(stderr, "query value: %s in \"%.*s\"\n", What, static_cast<int>(Encoded.size()),
               Encoded.data());
  std::abort();
}

bool PassesUnchanged(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') ||
         std::string_view("!$'()*-.@_").find(C) != std::string_view::npos;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') {
    return C - '0';
  }
  if (C >= 'A' && C <= 'F') {
    return C - 'A' + 10;
  }
  return -1;  // lower-case digits are another spelling of the same byte
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view message(reinterpret_cast<const char*>(Data), Size);
  const std::string encoded = wrenly::EncodeQueryValue(message);
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '+') {
      decoded.push_back(' ');
    } else if (c == '%') {
      const int high = i + 2 < encoded.size() ? HexDigit(encoded[i + 1]) : -1;
      const int low = i + 2 < encoded.size() ? HexDigit(encoded[i + 2]) : -1;
      if (high < 0 || low < 0) {
        Fail("a % without two upper-case hex digits", encoded);
      }
      const char byte = static_cast<char>(high * 16 + low);
      if (PassesUnchanged(byte) || byte == ' ') {
        Fail("an escape of a byte that has a plain spelling", encoded);
      }
      decoded.push_back(byte);
      i += 2;
    } else if (PassesUnchanged(c)) {
      decoded.push_back(c);
    } else {
      Fail("a byte a query value cannot carry", encoded);
    }
  }
  if (decoded != message.substr(0, message.find('\0'))) {
    Fail("it does not decode to the message", encoded);
  }
  // The requests carry the message as the program's UTF-8 text: Clickatell's as ISO-8859-1 bytes
  // or, for anything else, as Unicode hex digits; Kapow's as Windows-1252 or not at all.
  const std::string text(message);
  const std::string clickatell = wrenly::ClickatellUrl("user", "pass", "1", "447700900123", text);
  const std::size_t unicode = clickatell.find("&to=447700900123&unicode=1&text=");
  if (unicode != std::string::npos) {
    const std::string hex = clickatell.substr(unicode + 32);
    if (hex.size() % 4 != 0 || hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
      Fail("the Unicode text is not UTF-16 hex", hex);
    }
  } else if (!clickatell.ends_with("&to=447700900123&text=" +
                                   wrenly::EncodeQueryValue(wrenly::Utf8ToCp1252(text)))) {
    Fail("the request does not end in the encoded message", encoded);
  }
  try {
    const std::string kapow = wrenly::KapowUrl("user", "pass", "447700900123", text);
    if (!kapow.ends_with("&mobile=447700900123&sms=" +
                         wrenly::EncodeQueryValue(wrenly::Utf8ToCp1252(text)))) {
      Fail("the request does not end in the encoded message", encoded);
    }
  } catch (const std::invalid_argument&) {
    // A character Windows-1252 cannot hold, or bytes that are not UTF-8: refused, never sent.
  }
  return 0;
}
