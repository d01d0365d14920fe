/*
 * Tests LocateAccount and DefaultProviderName over in-memory tables set up the way the gateways
 * and default-provider files are. Each parametrised case makes one row current, looks up a
 * provider key, and then checks two things: the account fields it gets back and the row the cursor
 * is left on. Two plain tests cover tables that are closed or empty.
 */
#include "providers/provider_account.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "../table/table_test_support.h"
#include "table/wrenly_tables.h"

namespace wrenly {
namespace {

using testing::MemoryTable;
using testing::TRows;

// Flattens an account into user name, password and API id so that one vector comparison checks all
// three; an account that was not found gives three empty strings.
std::vector<std::string> Fields(const TProviderAccount& Account) {
  return {Account.UserName, Account.Password, Account.ApiId};
}

// A case holds the rows, the row made current before the lookup, the key asked for, the expected
// fields and the row current afterwards, which is -1 when the table has no rows.
struct AccountCase {
  const char* Name;
  TRows Rows;  // GATEWAY, USERNAME, PASSWORD, RECIPIENT, ORIGINATOR, APIID
  int StartRow;
  std::string_view Provider;
  std::vector<std::string> Account;
  int RowAfter;
};
// Lets gtest print a failing parameter by its case name.
void PrintTo(const AccountCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LocateAccountTest : public ::testing::TestWithParam<AccountCase> {};

TEST_P(LocateAccountTest, GivesTheProvidersRowOrNothing) {
  const AccountCase& c = GetParam();
  auto gateways = MemoryTable(ConfigureGatewaysDS, c.Rows);
  gateways->SetRecNo(c.StartRow);
  EXPECT_EQ(Fields(LocateAccount(*gateways, c.Provider)), c.Account);
  // The cursor ends on the matching row, or stays on the start row when nothing matches:
  // OnlyNearKeys starts on row 1 and ends on row 1.
  EXPECT_EQ(gateways->RecNo(), c.RowAfter);
}

// KAPOW comes first, so a lookup started on the other row has to move the cursor; only the
// CLICKATELL row has an APIID.
const TRows kBoth = {{"KAPOW", "kuser", "kpass", "", "", ""},
                     {"CLICKATELL", "cuser", "cpass", "", "", "3456"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, LocateAccountTest,
    ::testing::Values(
        AccountCase{
            "ClickatellFromAnotherRow", kBoth, 0, kClickatell, {"cuser", "cpass", "3456"}, 1},
        AccountCase{"KapowFromAnotherRow", kBoth, 1, kKapow, {"kuser", "kpass", ""}, 0},
        AccountCase{"FirstOfTwoRowsWithTheKey",
                    {{"KAPOW", "first", "", "", "", ""}, {"KAPOW", "second", "", "", "", ""}},
                    1,
                    kKapow,
                    {"first", "", ""},
                    0},
        // The current row is the other provider's: its account must not be handed out.
        AccountCase{"OnlyTheOtherProvidersRow",
                    {{"KAPOW", "kuser", "kpass", "", "", "99"}},
                    0,
                    kClickatell,
                    {"", "", ""},
                    0},
        AccountCase{"KeyInAnotherCase",
                    {{"clickatell", "cuser", "cpass", "", "", "3456"}},
                    0,
                    kClickatell,
                    {"", "", ""},
                    0},
        // The whole key, nothing more or less: a longer or a shorter name is another provider's.
        AccountCase{"NearKeysBeforeTheRowWithTheKey",
                    {{"KAPOWX", "longer", "", "", "", ""},
                     {"KAPO", "shorter", "", "", "", ""},
                     {"KAPOW", "kuser", "kpass", "", "", ""}},
                    0,
                    kKapow,
                    {"kuser", "kpass", ""},
                    2},
        AccountCase{
            "OnlyNearKeys",
            {{"KAPOWX", "longer", "lpass", "", "", ""}, {"KAPO", "shorter", "spass", "", "", ""}},
            1,
            kKapow,
            {"", "", ""},
            1},
        AccountCase{"EmptyTable", {}, 0, kKapow, {"", "", ""}, -1}),
    [](const ::testing::TestParamInfo<AccountCase>& Info) { return Info.param.Name; });

// The data set is configured but never opened, and the lookup still returns three empty fields.
TEST(LocateAccount, ClosedTableGivesAnEmptyAccount) {
  TCsvDataSet gateways;
  ConfigureGatewaysDS(gateways);
  EXPECT_EQ(Fields(LocateAccount(gateways, kClickatell)), (std::vector<std::string>{"", "", ""}));
}

// The value comes from the current row, and both an empty table and a closed one give "".
TEST(DefaultProviderName, IsTheCurrentRowsValueOrEmpty) {
  EXPECT_EQ(DefaultProviderName(*MemoryTable(ConfigureDefGway, {{"KAPOW"}})), "KAPOW");
  EXPECT_EQ(DefaultProviderName(*MemoryTable(ConfigureDefGway)), "");
  TCsvDataSet closed;
  ConfigureDefGway(closed);
  EXPECT_EQ(DefaultProviderName(closed), "");
}

}  // namespace
}  // namespace wrenly
