/*
 * Tests two rules of the data navigator bar that need no widget. NavigatorEnabled decides which
 * buttons are on from a table's position and state. RecordNumberAction decides what the text typed
 * into the record number box leads to. Each navigator case builds a fresh in-memory table, moves
 * or changes it, and compares the enabled buttons as one space-joined string of names.
 */
#include "controls/navigator_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../table/table_test_support.h"

namespace wrenly {
namespace {

using testing::MemoryTable;

// Turns a button set into its names in the bar's order, joined by single spaces, so one string
// comparison checks the whole set; an empty set gives "".
std::string Enabled(TNavigateButtons Buttons) {
  // Indexed by each button's enum value, so this order must match TNavigateBtn and hold
  // kNavigateBtnCount names.
  static const char* const names[] = {"First", "Prior", "RecNo",  "Count", "Next",
                                      "Last",  "New",   "Insert", "Delete"};
  std::string text;
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    if (Buttons.Contains(static_cast<TNavigateBtn>(i))) {
      // No space goes before the first name: First and Next give "First Next".
      text += text.empty() ? "" : " ";
      text += names[i];
    }
  }
  return text;
}

TEST(NavigatorEnabled, FollowsTheEndsOfTheTableAndWhetherItCanBeChanged) {
  // The names in the order the bar shows them.
  const struct {
    const char* Name;
    int Records;
    std::function<void(TDataSet&)> Setup;
    const char* Enabled;
  } cases[] = {
      {"at the first of three", 3, [](TDataSet& t) { t.First(); },
       "RecNo Count Next Last New Insert Delete"},
      {"in the middle", 3, [](TDataSet& t) { t.Next(); },
       "First Prior RecNo Count Next Last New Insert Delete"},
      {"at the last", 3, [](TDataSet& t) { t.Last(); },
       "First Prior RecNo Count New Insert Delete"},
      {"an empty table", 0, [](TDataSet&) {}, "Count New Insert"},
      {"a new record appended", 3, [](TDataSet& t) { t.Append(); },
       "First Prior RecNo Count New Insert Delete"},
      {"read-only", 3,
       [](TDataSet& t) {
         t.ReadOnly = true;
         t.Next();
       },
       "First Prior Count Next Last"},
      {"closed", 3, [](TDataSet& t) { t.Close(); }, ""},
  };
  // Each case gets a new table, so no position or state carries over from an earlier case.
  for (const auto& c : cases) {
    auto table = MemoryTable(ConfigureGatewaysDS,
                             testing::TRows(static_cast<std::size_t>(c.Records), {"KAPOW"}));
    c.Setup(*table);
    EXPECT_EQ(Enabled(NavigatorEnabled(table.get())), c.Enabled) << c.Name;
  }
  // With no table at all nothing is enabled, the same as a closed table.
  EXPECT_EQ(Enabled(NavigatorEnabled(nullptr)), "");
}

TEST(RecordNumberAction, GoesOnlyToTheNumbersOfExistingRecords) {
  const struct {
    const char* Text;
    bool Ignore;
    int GoTo;  // -1: none, the box shows the current number again
  } cases[] = {
      {"0", false, 0},
      {"2", false, 2},
      {" 1 ", false, 1},
      {"+1", false, 1},
      {"3", false, -1},
      {"-1", false, -1},
      {"99999999999999999999", false, -1},
      {"", true, -1},
      {"abc", true, -1},
      {"1.5", true, -1},
      {"1x", true, -1},
      {"+-1", true, -1},
      {"--1", true, -1},
  };
  for (const auto& c : cases) {
    // With 3 records the valid numbers are 0, 1 and 2. "3", "-1" and the twenty-digit number are
    // read as numbers, so they are not ignored, but none of them gives a target. Text that is no
    // plain number with at most one sign is ignored.
    const TRecordNumberAction action = RecordNumberAction(c.Text, 3);
    EXPECT_EQ(action.Ignore, c.Ignore) << '"' << c.Text << '"';
    // value_or(-1) turns "no target" into -1 so it compares with the case table.
    EXPECT_EQ(action.GoTo.value_or(-1), c.GoTo) << '"' << c.Text << '"';
  }
}

}  // namespace
}  // namespace wrenly
