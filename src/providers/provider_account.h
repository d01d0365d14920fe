#pragma once

#include <string>
#include <string_view>

#include "gateway/sms_text.h"
#include "table/dataset.h"

// What Send needs of the two provider tables: the default provider's key, and the account kept
// for a provider.
namespace wrenly {

// The provider keys. They are compared exactly wherever they are used: letter case counts and
// nothing is trimmed.
inline constexpr std::string_view kClickatell = "CLICKATELL";
inline constexpr std::string_view kKapow = "KAPOW";

// GATEWATY of the default-provider table's current row; empty when the table is closed or has
// no rows.
std::string DefaultProviderName(const TDataSet& DefGway);

struct TProviderAccount {
  std::string UserName;
  std::string Password;
  std::string ApiId;
};

// Positions the account table on the first row whose GATEWAY is exactly Provider and returns that
// row's account. When no row carries the key the cursor stays where it was and the account is
// empty, as for a table without rows: the current row then belongs to the other provider, and
// its password must not go to this provider's host.
TProviderAccount LocateAccount(TDataSet& GatewaysDS, std::string_view Provider);

// Which characters a provider's account sends without Unicode: Clickatell's legacy interface
// takes its plain text as ISO-8859-1, so only what both that and the GSM alphabet hold; its
// current interface (a key-only account), Kapow, or no provider the GSM alphabet.
TPlainAlphabet PlainAlphabetOf(std::string_view Provider, const TProviderAccount& Account);

// Sends Message to Number through Provider's account, by the interface the account is for, and
// gives the one response line; empty when no reply came. A message the provider cannot carry
// raises std::invalid_argument before anything is sent. Nothing for a provider that is neither.
std::string SendThroughAccount(std::string_view Provider, const TProviderAccount& Account,
                               const std::string& Number, const std::string& Message);

// What the account has left, as one line (gateway.h); empty when no reply came.
std::string AccountBalance(std::string_view Provider, const TProviderAccount& Account);

// The host the account's requests go to, for messages about a reply that never came.
std::string_view AccountHost(std::string_view Provider, const TProviderAccount& Account);

}  // namespace wrenly
