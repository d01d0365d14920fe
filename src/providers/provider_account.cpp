/*
 * Reads the provider tables and routes each account request to its provider's gateway calls. For
 * Clickatell, IsClickatellKeyAccount chooses between the key-only interface and the legacy one,
 * and the same test chooses the plain alphabet and the host, so an account's sending, balance,
 * alphabet and host keep to one interface.
 */
#include "providers/provider_account.h"

#include "gateway/gateway.h"

namespace wrenly {

std::string DefaultProviderName(const TDataSet& DefGway) {
  return DefGway.FieldByName("GATEWATY").AsString();
}

TProviderAccount LocateAccount(TDataSet& GatewaysDS, std::string_view Provider) {
  if (!GatewaysDS.Locate("GATEWAY", Provider)) {
    return {};
  }
  return {GatewaysDS.FieldByName("USERNAME").AsString(),
          GatewaysDS.FieldByName("PASSWORD").AsString(),
          GatewaysDS.FieldByName("APIID").AsString()};
}

namespace {

bool IsKeyAccount(const TProviderAccount& Account) {
  return IsClickatellKeyAccount(Account.UserName, Account.Password, Account.ApiId);
}

}  // namespace

TPlainAlphabet PlainAlphabetOf(std::string_view Provider, const TProviderAccount& Account) {
  return Provider == kClickatell && !IsKeyAccount(Account) ? TPlainAlphabet::Latin1Gsm
                                                           : TPlainAlphabet::Gsm;
}

std::string SendThroughAccount(std::string_view Provider, const TProviderAccount& Account,
                               const std::string& Number, const std::string& Message) {
  if (Provider == kClickatell) {
    return IsKeyAccount(Account) ? ClickatellPlatformRequest(Account.ApiId, Number, Message)
                                 : ClickatellRequest(Account.UserName, Account.Password,
                                                     Account.ApiId, Number, Message);
  }
  if (Provider == kKapow) {
    return KapowRequest(Account.UserName, Account.Password, Number, Message);
  }
  // Any other key, an empty or lower-case one included, sends nothing and gives the same empty
  // line as no reply.
  return {};
}

std::string AccountBalance(std::string_view Provider, const TProviderAccount& Account) {
  // The same key test as sending, so the balance is asked through the interface the messages go
  // through.
  if (Provider == kClickatell) {
    return IsKeyAccount(Account)
               ? ClickatellPlatformBalance(Account.ApiId)
               : ClickatellBalance(Account.UserName, Account.Password, Account.ApiId);
  }
  if (Provider == kKapow) {
    return KapowBalance(Account.UserName, Account.Password);
  }
  return {};
}

std::string_view AccountHost(std::string_view Provider, const TProviderAccount& Account) {
  if (Provider == kClickatell) {
    return IsKeyAccount(Account) ? kClickatellPlatformHost : kClickatellHost;
  }
  // Every key but CLICKATELL, an unknown one included, gets Kapow's host.
  return kKapowHost;
}

}  // namespace wrenly
