#pragma once

#include <filesystem>
#include <memory>

struct ssl_ctx_st;

// A certificate authority made afresh when a test process first needs it, and the server
// certificates it signs, so no certificate is kept in the repository to expire. Nothing outside
// the test process trusts it: tests point CURL_CA_BUNDLE at its file.
namespace wrenly::testing {

// The certificate a TLS server of the tests presents. Valid names the two gateways' hosts,
// gw.example, other.example and 127.0.0.1, and is signed by the trusted authority.
enum class GatewayCertificate {
  Valid,
  OtherHost,         // signed by the authority, but only for wrong-host.example
  Expired,           // the right names and authority; its validity ended yesterday
  UnknownAuthority,  // the right names, signed by an authority nobody trusts
};

// A PEM file holding the trusted authority's certificate alone, removed when the process ends.
const std::filesystem::path& TestAuthorityFile();

struct SslContextFree {
  void operator()(ssl_ctx_st* Context) const;
};
using SslContextPtr = std::unique_ptr<ssl_ctx_st, SslContextFree>;

// A server context presenting Certificate (and its authority), TLS 1.2 or later.
SslContextPtr ServerContext(GatewayCertificate Certificate);

}  // namespace wrenly::testing
