#include "platform/internet.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace wrenly {

namespace {

InternetTimeouts currentTimeouts;

// libcurl is loaded at the first request, not with the program: it brings some thirty libraries
// (OpenSSL, GnuTLS, Kerberos, LDAP, SSH...) whose loading and start cost a run that sends nothing
// several megabytes and milliseconds before its window shows. Its functions are reached through
// this table.
struct TCurlLibrary {
  CURLcode (*GlobalInit)(long);
  CURL* (*EasyInit)();
  CURLcode (*EasySetopt)(CURL*, CURLoption, ...);
  CURLcode (*EasyPerform)(CURL*);
  CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...);
  void (*EasyCleanup)(CURL*);
  curl_slist* (*SlistAppend)(curl_slist*, const char*);
  void (*SlistFreeAll)(curl_slist*);
};

// The library we are built against (its ABI is that of soname 4).
constexpr const char* kCurlLibraryName = "libcurl.so.4";

template <typename F>
bool Bind(void* Library, const char* Name, F& Function) {
  Function = reinterpret_cast<F>(::dlsym(Library, Name));
  return Function != nullptr;
}

// The library, loaded and started once, whichever thread asks first; it stays loaded until the
// program ends. Raises std::runtime_error when it cannot be loaded or started.
const TCurlLibrary& CurlLibrary() {
  static const TCurlLibrary library = [] {
    void* handle = ::dlopen(kCurlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      throw std::runtime_error(std::string("Cannot load the internet library ") + kCurlLibraryName +
                               (why != nullptr ? ": " + std::string(why) : ""));
    }
    TCurlLibrary loaded{};
    if (!Bind(handle, "curl_global_init", loaded.GlobalInit) ||
        !Bind(handle, "curl_easy_init", loaded.EasyInit) ||
        !Bind(handle, "curl_easy_setopt", loaded.EasySetopt) ||
        !Bind(handle, "curl_easy_perform", loaded.EasyPerform) ||
        !Bind(handle, "curl_easy_getinfo", loaded.EasyGetinfo) ||
        !Bind(handle, "curl_easy_cleanup", loaded.EasyCleanup) ||
        !Bind(handle, "curl_slist_append", loaded.SlistAppend) ||
        !Bind(handle, "curl_slist_free_all", loaded.SlistFreeAll)) {
      throw std::runtime_error(std::string("The internet library ") + kCurlLibraryName +
                               " lacks a function it must have");
    }
    if (loaded.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw std::runtime_error(std::string("The internet library ") + kCurlLibraryName +
                               " cannot start");
    }
    return loaded;
  }();
  return library;
}

// libcurl can only refuse an option it does not know; with the version we require every option
// set here is known, so the results are deliberately not checked one by one.
template <typename T>
void SetOption(CURL* curl, CURLoption option, T value) {
  static_cast<void>(CurlLibrary().EasySetopt(curl, option, value));
}

// The system's store of trusted authorities, or, when CURL_CA_BUNDLE names a file, that file
// alone, as curl's own command does: behind a TLS-inspecting proxy the user lists its authority
// there. A file that is missing or unreadable fails every request; nothing falls back.
void TrustAuthorities(CURL* curl) {
  const char* bundle = std::getenv("CURL_CA_BUNDLE");
  if (bundle == nullptr || *bundle == '\0') {
    return;
  }
  for (CURLoption file : {CURLOPT_CAINFO, CURLOPT_PROXY_CAINFO}) {
    SetOption(curl, file, bundle);
  }
  for (CURLoption directory : {CURLOPT_CAPATH, CURLOPT_PROXY_CAPATH}) {
    SetOption(curl, directory, static_cast<const char*>(nullptr));
  }
}

}  // namespace

class InternetHandle {
 public:
  explicit InternetHandle(CURL* curl) : curl_(curl) {}
  ~InternetHandle() { CurlLibrary().EasyCleanup(curl_); }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;

  CURL* Curl() const { return curl_; }

 private:
  CURL* curl_;
};

class RequestHandle {
 public:
  // The body as far as it was received, at most kMaxReplyBytes.
  std::string Body;
  // False when the response started but its body failed to arrive; reads then give nothing.
  bool BodyComplete = true;
  // Set when the body reached kMaxReplyBytes and the transfer was cut off on purpose.
  bool Truncated = false;
};

void InternetHandleCloser::operator()(InternetHandle* Handle) const {
  delete Handle;
}
void RequestHandleCloser::operator()(RequestHandle* Handle) const {
  delete Handle;
}

void InitInternet() {
  static_cast<void>(CurlLibrary());
}

void SetInternetTimeouts(InternetTimeouts Timeouts) {
  currentTimeouts = Timeouts;
}

InternetTimeouts GetInternetTimeouts() {
  return currentTimeouts;
}

InternetPtr InternetOpen(const std::string& Agent) {
  CURL* curl = CurlLibrary().EasyInit();
  if (curl == nullptr) {
    return nullptr;
  }
  InternetPtr internet(new InternetHandle(curl));
  SetOption(curl, CURLOPT_USERAGENT, Agent.c_str());
  // The caller is the user-interface thread: no signals may interrupt it.
  SetOption(curl, CURLOPT_NOSIGNAL, 1L);
  // Every URL carries an account's password: only https is opened, and a redirect is followed
  // only to https, since one to http would send the password in clear text.
  SetOption(curl, CURLOPT_PROTOCOLS_STR, "https");
  SetOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  SetOption(curl, CURLOPT_FOLLOWLOCATION, 1L);
  SetOption(curl, CURLOPT_MAXREDIRS, 10L);
  // One HTTP/1.1 GET, the same request whichever way the server would like to talk.
  SetOption(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  SetOption(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  SetOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  SetOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  SetOption(curl, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  SetOption(curl, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  TrustAuthorities(curl);
  SetOption(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(currentTimeouts.Connect.count()));
  SetOption(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(currentTimeouts.Total.count()));
  return internet;
}

namespace {

// Keeps what fits into the reply and then stops the transfer: a body of unknown length is not
// capped by any size option, and the rest of it must not be waited for.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<RequestHandle*>(user);
  std::size_t bytes = size * count;
  std::size_t room = kMaxReplyBytes - request->Body.size();
  request->Body.append(data, std::min(bytes, room));
  if (bytes > room) {
    request->Truncated = true;
    return 0;  // makes libcurl end the transfer with CURLE_WRITE_ERROR
  }
  return bytes;
}

}  // namespace

RequestPtr InternetOpenUrl(InternetHandle* Internet, const std::string& Url,
                           const std::vector<std::string>& Headers) {
  if (Internet == nullptr) {
    return nullptr;
  }
  CURL* curl = Internet->Curl();
  RequestPtr request(new RequestHandle);
  std::string url = EscapeUrlForTransport(Url);
  const TCurlLibrary& library = CurlLibrary();
  curl_slist* headers = nullptr;
  for (const std::string& header : Headers) {
    headers = library.SlistAppend(headers, header.c_str());
  }
  SetOption(curl, CURLOPT_URL, url.c_str());
  SetOption(curl, CURLOPT_HTTPGET, 1L);
  SetOption(curl, CURLOPT_HTTPHEADER, headers);
  SetOption(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
  SetOption(curl, CURLOPT_WRITEDATA, static_cast<void*>(request.get()));
  CURLcode result = library.EasyPerform(curl);
  // The URL and the headers carry the password or key; do not leave them in the session.
  SetOption(curl, CURLOPT_URL, static_cast<const char*>(nullptr));
  SetOption(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  SetOption(curl, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
  library.SlistFreeAll(headers);
  if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && request->Truncated)) {
    return request;
  }
  long status = 0;
  static_cast<void>(CurlLibrary().EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status));
  if (status == 0) {
    return nullptr;  // no response at all
  }
  // The response began but its body broke off: the request opened, its read fails.
  request->Body.clear();
  request->BodyComplete = false;
  return request;
}

std::size_t InternetReadFile(RequestHandle* Request, char* Buffer, std::size_t Size) {
  if (Request == nullptr || !Request->BodyComplete || Buffer == nullptr) {
    return 0;
  }
  std::size_t count = std::min(Size, Request->Body.size());
  std::copy_n(Request->Body.data(), count, Buffer);
  return count;
}

std::string EscapeUrlForTransport(std::string_view Url) {
  static constexpr std::string_view kUnsafe = "\"#<>\\^`{|}";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Url.size());
  for (char c : Url) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte >= 0x7F || kUnsafe.find(c) != std::string_view::npos) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace wrenly
