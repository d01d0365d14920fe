#include <curl/curl.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "gateway/gateway.h"
#include "platform/internet.h"

// Account values and the number go into the request URL as the user typed them, and
// EscapeUrlForTransport makes the URL one that libcurl sends. Whatever they hold: every byte a
// URL cannot carry is escaped, every other byte stays as it was, and libcurl's own parser finds
// the provider's host and path in the escaped URL, with the whole query after them.
namespace {

[[noreturn]] void Fail(const char* What, std::string_view Url) {
  std::fprintf(stderr, "transport escape: %s in \"%.*s\"\n", What, static_cast<int>(Url.size()),
               Url.data());
  std::abort();
}

bool Unsafe(unsigned char Byte) {
  return Byte < 0x21 || Byte >= 0x7F ||
         std::string_view("\"#<>\\^`{|}").find(Byte) != std::string_view::npos;
}

void CheckEscaped(std::string_view Url, std::string_view Escaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t at = 0;
  for (const char c : Url) {
    const auto byte = static_cast<unsigned char>(c);
    if (Unsafe(byte)) {
      const char escape[] = {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
      if (Escaped.substr(at, 3) != std::string_view(escape, 3)) {
        Fail("a byte a URL cannot carry is not escaped", Escaped);
      }
      at += 3;
    } else {
      if (Escaped.substr(at, 1) != std::string_view(&c, 1)) {
        Fail("a byte that a URL carries was changed", Escaped);
      }
      ++at;
    }
  }
  if (at != Escaped.size()) {
    Fail("bytes were added", Escaped);
  }
}

std::string Part(CURLU* Url, CURLUPart Which) {
  char* text = nullptr;
  if (curl_url_get(Url, Which, &text, 0) != CURLUE_OK) {
    return "(none)";
  }
  std::string part = text;
  curl_free(text);
  return part;
}

// What libcurl takes the escaped request URL for, parsed as a transfer parses it.
void CheckParsed(const std::string& Escaped, std::string_view Host, std::string_view Path) {
  const std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), &curl_url_cleanup);
  if (!url) {
    return;
  }
  if (curl_url_set(url.get(), CURLUPART_URL, Escaped.c_str(),
                   CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    Fail("libcurl refuses the URL", Escaped);
  }
  const std::string query = Escaped.substr(Escaped.find('?') + 1);
  if (Part(url.get(), CURLUPART_SCHEME) != "https" || Part(url.get(), CURLUPART_HOST) != Host ||
      Part(url.get(), CURLUPART_PATH) != Path || Part(url.get(), CURLUPART_QUERY) != query ||
      Part(url.get(), CURLUPART_USER) != "(none)" || Part(url.get(), CURLUPART_PORT) != "(none)" ||
      Part(url.get(), CURLUPART_FRAGMENT) != "(none)") {
    Fail("libcurl reads another host, path or query", Escaped);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view raw(reinterpret_cast<const char*>(Data), Size);
  CheckEscaped(raw, wrenly::EscapeUrlForTransport(raw));

  FuzzedDataProvider values(Data, Size);
  const std::string user = values.ConsumeRandomLengthString(100);
  const std::string password = values.ConsumeRandomLengthString(100);
  const std::string apiId = values.ConsumeRandomLengthString(100);
  const std::string number = values.ConsumeRandomLengthString(100);
  const std::string text = values.ConsumeRemainingBytesAsString();
  const std::string clickatell =
      wrenly::EscapeUrlForTransport(wrenly::ClickatellUrl(user, password, apiId, number, text));
  CheckParsed(clickatell, wrenly::kClickatellHost, "/http/sendmsg");
  const std::string kapow =
      wrenly::EscapeUrlForTransport(wrenly::KapowUrl(user, password, number, text));
  CheckParsed(kapow, wrenly::kKapowHost, "/scripts/sendsms.php");
  return 0;
}
