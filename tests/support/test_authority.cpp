/*
 * Builds, once per process and on first use, a throwaway P-256 certificate authority and the
 * server certificates it signs, writes the authority's certificate to a PEM file in a fresh
 * temporary directory, and hands out OpenSSL server contexts presenting a chosen certificate. Sign
 * fills in and signs one certificate; the Authority constructor calls it in order, each issuer
 * before the certificates that name it. TheAuthority keeps the single instance in a function-local
 * static, whose destructor removes the file's directory at normal process exit.
 */
#include "test_authority.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace wrenly::testing {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* Key) const { EVP_PKEY_free(Key); }
};
struct CertificateFree {
  void operator()(X509* Certificate) const { X509_free(Certificate); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertificatePtr = std::unique_ptr<X509, CertificateFree>;

constexpr long kDay = 24 * 60 * 60;

// Takes the oldest error from OpenSSL's per-thread queue, so the reason shown belongs to the first
// call that failed.
[[noreturn]] void Fail(const std::string& What) {
  char reason[256] = "";
  ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
  throw std::runtime_error("test authority: " + What + ": " + reason);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  if (!key) {
    Fail("cannot make a key");
  }
  return key;
}

struct CertificateFields {
  std::string CommonName;
  // Both offsets count seconds from the moment of signing; by default a certificate is already
  // valid a day in the past and lasts thirty days.
  long NotBefore = -kDay;  // seconds from now
  long NotAfter = 30 * kDay;
  bool Authority = false;
  std::string AltNames;  // subjectAltName of a server certificate
};

// A certificate for Key, signed by Issuer with IssuerKey, or by Key itself when Issuer is null.
CertificatePtr Sign(const CertificateFields& Fields, EVP_PKEY* Key, X509* Issuer,
                    EVP_PKEY* IssuerKey) {
  // Each certificate signed in the process gets a distinct serial, counting up from 1.
  static long serial = 1;
  CertificatePtr certificate(X509_new());
  X509* x = certificate.get();
  if (x == nullptr) {
    Fail("cannot make a certificate");
  }
  X509_NAME* name = X509_get_subject_name(x);
  // Version value 2 means X.509 v3, which extensions require; the && chain stops at the first call
  // that fails.
  bool made =
      X509_set_version(x, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(x), serial++) == 1 &&
      X509_gmtime_adj(X509_getm_notBefore(x), Fields.NotBefore) != nullptr &&
      X509_gmtime_adj(X509_getm_notAfter(x), Fields.NotAfter) != nullptr &&
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>(Fields.CommonName.c_str()),
                                 -1, -1, 0) == 1 &&
      X509_set_issuer_name(x, Issuer != nullptr ? X509_get_subject_name(Issuer) : name) == 1 &&
      X509_set_pubkey(x, Key) == 1;
  if (!made) {
    Fail("cannot fill the certificate for " + Fields.CommonName);
  }
  // Server certificates also get an authority key identifier, read from the issuer through the
  // context, so a client can link each one to the authority that signed it.
  std::vector<std::pair<int, std::string>> extensions = {{NID_subject_key_identifier, "hash"}};
  if (Fields.Authority) {
    extensions.emplace_back(NID_basic_constraints, "critical,CA:TRUE");
    extensions.emplace_back(NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    extensions.emplace_back(NID_authority_key_identifier, "keyid:always");
    extensions.emplace_back(NID_basic_constraints, "critical,CA:FALSE");
    extensions.emplace_back(NID_key_usage, "critical,digitalSignature");
    extensions.emplace_back(NID_ext_key_usage, "serverAuth");
    extensions.emplace_back(NID_subject_alt_name, Fields.AltNames);
  }
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context names the issuer, or the certificate itself when self-signed, so keyid:always can
  // find the issuer's subject key identifier.
  X509V3_set_ctx(&context, Issuer != nullptr ? Issuer : x, x, nullptr, nullptr, 0);
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    // X509_add_ext stores its own copy, so the extension is freed on both paths;
    // X509_EXTENSION_free accepts null.
    const bool added = extension != nullptr && X509_add_ext(x, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    if (!added) {
      Fail("cannot add " + value + " to the certificate for " + Fields.CommonName);
    }
  }
  // A null IssuerKey means self-signed: the two authority certificates are signed with their own
  // key.
  if (X509_sign(x, IssuerKey != nullptr ? IssuerKey : Key, EVP_sha256()) == 0) {
    Fail("cannot sign the certificate for " + Fields.CommonName);
  }
  return certificate;
}

const std::string kGatewayNames =
    "DNS:api.clickatell.com,DNS:platform.clickatell.com,DNS:www.kapow.co.uk,DNS:gw.example,DNS:"
    "other.example,IP:127.0.0.1";

class Authority {
 public:
  // Every server certificate shares serverKey_, so the one private key fits whichever certificate
  // Context presents.
  Authority() {
    key_ = NewKey();
    certificate_ =
        Sign({.CommonName = "Wrenly Test Authority", .NotAfter = 2 * kDay, .Authority = true},
             key_.get(), nullptr, nullptr);
    serverKey_ = NewKey();
    valid_ = Sign({.CommonName = "api.clickatell.com", .AltNames = kGatewayNames}, serverKey_.get(),
                  certificate_.get(), key_.get());
    otherHost_ = Sign({.CommonName = "wrong-host.example", .AltNames = "DNS:wrong-host.example"},
                      serverKey_.get(), certificate_.get(), key_.get());
    // Validity runs from ten days ago to one day ago, so it has already ended.
    expired_ = Sign({.CommonName = "api.clickatell.com",
                     .NotBefore = -10 * kDay,
                     .NotAfter = -kDay,
                     .AltNames = kGatewayNames},
                    serverKey_.get(), certificate_.get(), key_.get());
    strangerKey_ = NewKey();
    stranger_ =
        Sign({.CommonName = "Unknown Test Authority", .NotAfter = 2 * kDay, .Authority = true},
             strangerKey_.get(), nullptr, nullptr);
    // Right names, but it chains to stranger_, whose certificate is never written to the trust
    // file.
    unknown_ = Sign({.CommonName = "api.clickatell.com", .AltNames = kGatewayNames},
                    serverKey_.get(), stranger_.get(), strangerKey_.get());
    WriteFile();
  }

  ~Authority() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  Authority(const Authority&) = delete;
  Authority& operator=(const Authority&) = delete;

  const std::filesystem::path& File() const { return file_; }

  // Any value not listed, Valid included, presents valid_; each call builds a new context.
  SslContextPtr Context(GatewayCertificate Certificate) const {
    X509* presented = Certificate == GatewayCertificate::OtherHost          ? otherHost_.get()
                      : Certificate == GatewayCertificate::Expired          ? expired_.get()
                      : Certificate == GatewayCertificate::UnknownAuthority ? unknown_.get()
                                                                            : valid_.get();
    SslContextPtr context(SSL_CTX_new(TLS_server_method()));
    // TLS 1.2 is the lowest version the context accepts.
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(context.get(), presented) != 1 ||
        SSL_CTX_use_PrivateKey(context.get(), serverKey_.get()) != 1) {
      Fail("cannot make a server context");
    }
    return context;
  }

 private:
  // Only the trusted authority's certificate goes into the file; a client that trusts just this
  // file accepts valid_, otherHost_ and expired_ as far as the chain goes, but not unknown_.
  void WriteFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wrenly-ca-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("test authority: cannot make a directory for its file");
    }
    dir_ = pattern;
    file_ = dir_ / "authority.pem";
    BIO* out = BIO_new_file(file_.c_str(), "w");
    const bool written = out != nullptr && PEM_write_bio_X509(out, certificate_.get()) == 1;
    BIO_free(out);
    if (!written) {
      Fail("cannot write " + file_.string());
    }
  }

  KeyPtr key_;
  CertificatePtr certificate_;
  KeyPtr serverKey_;
  CertificatePtr valid_;
  CertificatePtr otherHost_;
  CertificatePtr expired_;
  KeyPtr strangerKey_;
  CertificatePtr stranger_;
  CertificatePtr unknown_;
  std::filesystem::path dir_;
  std::filesystem::path file_;
};

// Built on the first call and reused afterwards; C++ runs the constructor at most once even if
// threads race to that first call.
const Authority& TheAuthority() {
  static const Authority authority;
  return authority;
}

}  // namespace

// Defined here so the header needs only a forward declaration of ssl_ctx_st rather than OpenSSL's
// headers.
void SslContextFree::operator()(ssl_ctx_st* Context) const {
  SSL_CTX_free(Context);
}

const std::filesystem::path& TestAuthorityFile() {
  return TheAuthority().File();
}

SslContextPtr ServerContext(GatewayCertificate Certificate) {
  return TheAuthority().Context(Certificate);
}

}  // namespace wrenly::testing
