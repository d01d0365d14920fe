/*
 * Tests TLookupComboLogic without widgets. The LookupCombo fixture binds it to an in-memory
 * contacts table through a TDataSource, feeds key events as plain structs, and moves time only
 * through TManualTime. The tests cover list sizing and scrolling around the cursor, the scroll
 * bar's mapping to records, and where the list opens. They also cover accepting and dismissing,
 * type-ahead search with its pause and length limit, stepping while closed, how the shown text
 * follows table opens and closes, failed locates, bad field names, and drag-scrolling on a timer.
 */
#include "controls/lookup_combo_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "../table/table_test_support.h"
#include "manual_time.h"
#include "table/db_errors.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::MemoryTable;
using testing::TManualTime;
using testing::TRows;

// Contacts with these full names, in this order.
TRows Contacts(const std::vector<std::string>& Names) {
  TRows rows;
  for (const std::string& name : Names) {
    rows.push_back({"", "", "", name});
  }
  return rows;
}

std::vector<std::string> Numbered(int Count) {
  std::vector<std::string> names;
  for (int i = 0; i < Count; ++i) {
    names.push_back("Contact " + std::to_string(i));
  }
  return names;
}

// A lookup of FULLNAME over a contacts table, as the program sets them up.
class LookupCombo : public ::testing::Test {
 protected:
  // Can be called again within one test; the new table replaces the old one before the source is
  // pointed at it.
  void SetUpTable(const std::vector<std::string>& Names) {
    Table = MemoryTable(ConfigureContactsDS, Contacts(Names));
    Source.SetDataSet(Table.get());
    // This name prefixes the control's error messages, as the field-name test expects.
    Logic.ControlName = "ContactCombo";
    Logic.SetListSource(&Source);
    Logic.SetKeyField("FULLNAME");
    Logic.SetListField("FULLNAME");
    Logic.OnCloseUp = [this] { ++CloseUps; };
  }
  // Appends "*" to the selected row, so one vector comparison checks both the rows' texts and
  // which is selected.
  std::vector<std::string> ListRows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < Logic.ListRows(); ++row) {
      rows.push_back(Logic.ListRowText(row) + (Logic.ListRowSelected(row) ? "*" : ""));
    }
    return rows;
  }
  // The cast keeps characters above 127 from turning negative in the event's Char.
  void Type(char Char) { Logic.KeyDown({.Char = static_cast<unsigned char>(Char)}); }
  void Press(int Key, bool Alt = false) { Logic.KeyDown({.Key = Key, .Alt = Alt}); }

  TManualTime Time;
  std::unique_ptr<TCsvDataSet> Table;
  TDataSource Source;
  // Declared after Time, so Time is constructed first and is ready when the logic takes it.
  TLookupComboLogic Logic{Time};
  int CloseUps = 0;
};

// ListRowCount is the list's height in rows, which stays 7 for an empty table. ListRows counts
// only the filled rows, the lesser of the records and 7.
TEST_F(LookupCombo, TheListIsSizedToTheRecordsUpToSevenRows) {
  const struct {
    int Records;
    int Rows;
  } cases[] = {{3, 3}, {7, 7}, {10, 7}, {0, 7}};
  for (const auto& c : cases) {
    SetUpTable(Numbered(c.Records));
    ASSERT_EQ(Logic.DropDown(), true) << c.Records;
    EXPECT_EQ(Logic.ListRowCount(), c.Rows) << c.Records;
    EXPECT_EQ(Logic.ListRows(), std::min(c.Records, 7)) << c.Records;
    // Closed before the next case replaces the table under it.
    Logic.CloseUp(false);
  }
}

// The list opens on the key's record 5, somewhere within the 7-row window.
TEST_F(LookupCombo, TheListScrollsThroughTheRecordsAroundTheCursor) {
  SetUpTable(Numbered(10));
  Logic.SetKeyValue("Contact 5");
  Logic.DropDown();
  EXPECT_EQ(Table->RecNo(), 5);
  EXPECT_EQ(Logic.ListRows(), 7);
  const std::vector<std::string> rows = ListRows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Contact 5*"), rows.end());
  Press(vkEnd);
  // End shows the last 7 records, 3 to 9, with 9 selected.
  EXPECT_EQ(ListRows(),
            (std::vector<std::string>{"Contact 3", "Contact 4", "Contact 5", "Contact 6",
                                      "Contact 7", "Contact 8", "Contact 9*"}));
  // With 7 rows a page is 6, so Prior moves from 9 to 3. Up to 2 then scrolls the window so 2 is
  // its top row.
  Press(vkPrior);  // a page is the rows less one
  EXPECT_EQ(Table->RecNo(), 3);
  Press(vkUp);
  EXPECT_EQ(ListRows().front(), "Contact 2*");
  EXPECT_EQ(Logic.ListKeyValue(), "Contact 2");
  Press(vkHome);
  EXPECT_EQ(Table->RecNo(), 0);
}

// A list of 3 or 7 records fits the rows, so it has nothing to scroll.
TEST_F(LookupCombo, TheScrollBarFollowsTheCursorAndMovingItBrowses) {
  for (const int records : {3, 7}) {
    SetUpTable(Numbered(records));
    Logic.DropDown();
    EXPECT_FALSE(Logic.ListScrollable()) << records;
  }
  SetUpTable(Numbered(10));
  EXPECT_FALSE(Logic.ListScrollable());  // the list is closed
  Logic.SetKeyValue("Contact 5");
  Logic.DropDown();
  ASSERT_TRUE(Logic.ListScrollable());
  // One position per record, so 10 records give 0 to 9, and the position is the cursor's record.
  EXPECT_EQ(Logic.ListScrollMax(), 9);
  EXPECT_EQ(Logic.ListScrollPosition(), 5);
  Press(vkDown);
  EXPECT_EQ(Logic.ListScrollPosition(), 6);

  Logic.ListScrollTo(9);
  EXPECT_EQ(Table->RecNo(), 9);
  EXPECT_EQ(ListRows().back(), "Contact 9*");
  Logic.ListScrollTo(1);
  EXPECT_EQ(ListRows().front(), "Contact 1*");
  // Positions outside 0..9 are clamped: -3 goes to 0 and 42 to 9.
  Logic.ListScrollTo(-3);
  EXPECT_EQ(Logic.ListScrollPosition(), 0);
  Logic.ListScrollTo(42);
  EXPECT_EQ(Logic.ListScrollPosition(), 9);
  // Return accepts the record and closes the list, so it is no longer scrollable.
  Press(vkReturn);
  EXPECT_EQ(Logic.KeyValue(), "Contact 9");
  EXPECT_FALSE(Logic.ListScrollable());
}

// The list opens on the key's record even after the cursor was moved to the first.
TEST_F(LookupCombo, OpeningStandsOnTheKeysRecordOrOnTheFirst) {
  SetUpTable({"Adam", "John Smith", "Joan"});
  Logic.SetKeyValue("Joan");
  Table->First();
  Press(vkDown, true);
  EXPECT_TRUE(Logic.ListVisible());
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Adam", "John Smith", "Joan*"}));
  Press(vkEscape);

  // A key that names no record opens the list on the first record, with no row selected.
  Logic.SetKeyValue("Nobody");
  Table->Last();
  Logic.DropDown();
  EXPECT_EQ(Table->RecNo(), 0);
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Adam", "John Smith", "Joan"}));
}

// The two Dup records are 1 and 3. Accepting record 3 sets the key to Dup, and relocating that key
// lands on its first record, 1.
TEST_F(LookupCombo, AcceptingADuplicateKeyMovesToItsFirstRecord) {
  SetUpTable({"Adam", "Dup", "Xavier", "Dup"});
  Logic.SetKeyValue("Adam");
  Logic.DropDown();
  Press(vkEnd);
  EXPECT_EQ(Table->RecNo(), 3);
  Press(vkReturn);
  EXPECT_FALSE(Logic.ListVisible());
  EXPECT_EQ(Logic.KeyValue(), "Dup");
  EXPECT_EQ(Logic.Text(), "Dup");
  EXPECT_EQ(Table->RecNo(), 1);
  EXPECT_EQ(CloseUps, 1);

  // Accepting the key already shown leaves the cursor on the row accepted.
  Logic.DropDown();
  Press(vkEnd);
  Press(vkReturn);
  EXPECT_EQ(Table->RecNo(), 3);
  EXPECT_EQ(CloseUps, 2);
}

// Down moves the cursor from Adam to record 1. Escape leaves it there while the key and text stay
// Adam.
TEST_F(LookupCombo, DismissingLeavesTheCursorMovedAndTheTextAsItWas) {
  SetUpTable({"Adam", "John Smith", "Joan"});
  Logic.SetKeyValue("Adam");
  Logic.DropDown();
  Press(vkDown);
  Press(vkEscape);
  EXPECT_FALSE(Logic.ListVisible());
  EXPECT_EQ(Table->RecNo(), 1);
  EXPECT_EQ(Logic.KeyValue(), "Adam");
  EXPECT_EQ(Logic.Text(), "Adam");
  EXPECT_EQ(CloseUps, 1);
}

// Each case gives the waits before each typed character and the expected text and search string. A
// pause over 2000 ms restarts the search, while exactly 2000 ms continues it. A character that
// matches nothing is dropped from the search, so the text stays on the last match.
TEST_F(LookupCombo, TypingSearchesTheListFieldAndAPauseStartsAgain) {
  const struct {
    const char* Name;
    std::vector<std::pair<int, char>> Keys;  // milliseconds waited, then the character
    const char* Text;
    const char* Search;
  } cases[] = {
      {"quickly", {{0, 'j'}, {100, 'o'}}, "John Smith", "jo"},
      {"a pause of more than two seconds", {{0, 'j'}, {100, 'o'}, {2001, 'a'}}, "Adam", "a"},
      {"a pause of two seconds exactly", {{0, 'j'}, {100, 'o'}, {2000, 'a'}}, "Joan", "joa"},
      {"a character that finds nothing", {{0, 'J'}, {10, 'x'}}, "John Smith", "J"},
  };
  for (const auto& c : cases) {
    SetUpTable({"Adam", "John Smith", "Joan"});
    // Each case starts with no key and a focus entry.
    Logic.SetKeyValue("");
    Logic.FocusEntered();
    for (const auto& [wait, character] : c.Keys) {
      Time.Advance(wait);
      Type(character);
    }
    EXPECT_EQ(Logic.Text(), c.Text) << c.Name;
    EXPECT_EQ(Logic.SearchText(), c.Search) << c.Name;
    EXPECT_EQ(CloseUps, 0) << c.Name;
    // Time is not reset between cases, so this pause keeps the next case's first character from
    // continuing this search.
    Time.Advance(5000);
  }
}

// Only 32 of the 33 typed characters are kept. Backspace then empties the whole search, not just
// its last character.
TEST_F(LookupCombo, TheSearchTextHoldsAtMostThirtyTwoCharacters) {
  SetUpTable({std::string(40, 'a')});
  for (int i = 0; i < 33; ++i) {
    Type('a');
  }
  EXPECT_EQ(Logic.SearchText(), std::string(32, 'a'));
  Press(vkBack);
  EXPECT_EQ(Logic.SearchText(), "");
}

// While open, typing moves only the selected row. The shown text changes only when CloseUp(true)
// accepts it, which also clears the search.
TEST_F(LookupCombo, TypingInTheOpenListMovesOnlyTheList) {
  SetUpTable({"Adam", "John Smith", "Joan"});
  Logic.SetKeyValue("Adam");
  Logic.DropDown();
  Type('j');
  Type('o');
  Type('a');
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Adam", "John Smith", "Joan*"}));
  EXPECT_EQ(Logic.Text(), "Adam");
  Logic.CloseUp(true);
  EXPECT_EQ(Logic.Text(), "Joan");
  EXPECT_EQ(Logic.SearchText(), "");
}

// Down and Up with the list closed move through the records and set each as the key. Down stops at
// the last record. Up from the second Dup relocates the key Dup to its first record, 1.
TEST_F(LookupCombo, UpAndDownWhileClosedStepThroughTheKeys) {
  SetUpTable({"Adam", "Dup", "Dup", "Zed"});
  const struct {
    int Key;
    const char* Text;
    int RecNo;
  } steps[] = {
      {vkDown, "Adam", 0},  // no key yet: the first record
      {vkDown, "Dup", 1},
      {vkDown, "Dup", 2},
      {vkDown, "Zed", 3},
      {vkDown, "Zed", 3},
      // A new key is located again, which finds the first of the duplicates.
      {vkUp, "Dup", 1},
      {vkUp, "Adam", 0},
  };
  for (const auto& step : steps) {
    Press(step.Key);
    EXPECT_EQ(Logic.Text(), step.Text);
    EXPECT_EQ(Table->RecNo(), step.RecNo);
  }
  EXPECT_FALSE(Logic.ListVisible());
  EXPECT_EQ(CloseUps, 0);
}

TEST_F(LookupCombo, TheShownTextChangesWithTheKeyAndTheOpeningOfTheTableOnly) {
  // A real CSV file, so the table can be closed and opened again.
  testing::TempDir dir;
  dir.Write("contacts.csv",
            "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n"
            ",,,Adam,,,\r\n,,,John Smith,,,\r\n");
  // The temporary directory holding contacts.csv is the current directory while it is in scope.
  testing::ScopedCurrentDir inDir(dir.Path());
  Table = std::make_unique<TCsvDataSet>();
  ConfigureContactsDS(*Table);
  Source.SetDataSet(Table.get());
  Logic.SetListSource(&Source);
  Logic.SetKeyField("FULLNAME");
  Logic.SetListField("FULLNAME");

  // The key is set while the table is closed, so no text is shown until Open locates it.
  Logic.SetKeyValue("John Smith");
  EXPECT_EQ(Logic.Text(), "");  // closed
  Table->Open();
  EXPECT_EQ(Logic.Text(), "John Smith");
  EXPECT_EQ(Table->RecNo(), 1);
  // Renaming the record and moving the cursor do not refresh the text: only a key change or an
  // open does.
  Table->Edit();
  Table->FieldByName("FULLNAME").SetAsString("Johnny");
  Table->Post();
  Table->First();
  EXPECT_EQ(Logic.Text(), "John Smith");
  Table->Close();
  EXPECT_EQ(Logic.Text(), "");
  // Reopened, the key John Smith matches no record after the rename, so the text is empty.
  Table->Open();
  EXPECT_EQ(Logic.Text(), "");  // the key names no record now
  Logic.SetKeyValue("Johnny");
  EXPECT_EQ(Logic.Text(), "Johnny");
  // Table is a fixture member that outlives dir, so it is closed here while the file still exists.
  Table->Close();  // while the directory is still there
}

TEST_F(LookupCombo, ALocateThatFailsCountsAsNotFound) {
  SetUpTable({"Adam", "John Smith"});
  // Every post fails, and the pending edit below must be posted before a locate can run.
  Table->BeforePost = [](TDataSet&) { throw std::runtime_error("refused"); };
  Table->Edit();
  Table->FieldByName("MOBILE1").SetAsString("0711");  // the locate must post this, and cannot
  // The failed post counts as not found, both when setting the key and when typing. The error does
  // not escape, and the table stays in edit.
  EXPECT_NO_THROW(Logic.SetKeyValue("John Smith"));
  EXPECT_EQ(Logic.Text(), "");
  EXPECT_NO_THROW(Type('j'));
  EXPECT_EQ(Logic.Text(), "");
  EXPECT_EQ(Table->State(), dsEdit);
}

// The field name is checked when it is set, and the error carries the control's name.
TEST_F(LookupCombo, AFieldNameThatMatchesNoFieldIsAnErrorOfTheControl) {
  SetUpTable({"Adam"});
  try {
    Logic.SetListField("FULL_NAME");
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& error) {
    EXPECT_STREQ(error.what(), "ContactCombo: Field 'FULL_NAME' not found");
  }
}

TEST(DragScrollInterval, IsTwoHundredMillisecondsLessFifteenPerPixelAndNeverNegative) {
  // The interval is 200 - 15 per pixel, floored at 0. For 10 pixels that is 50 ms; for 13 it is 5;
  // 14 would give -10, so 0.
  const std::pair<int, int> cases[] = {{0, 200}, {1, 185}, {10, 50}, {13, 5}, {14, 0}, {100, 0}};
  for (const auto& [distance, interval] : cases) {
    EXPECT_EQ(DragScrollInterval(distance), interval) << distance;
  }
}

TEST_F(LookupCombo, DraggingPastTheListScrollsOneRecordPerTick) {
  SetUpTable(Numbered(10));
  Logic.DropDown();
  // Tracking a row inside the list moves the cursor to that row's record.
  Logic.ListTrackRow(6);
  EXPECT_EQ(Table->RecNo(), 6);
  // The first step comes only when a full 50 ms tick has passed, at 50 and not at 49.
  Logic.ListTrackOutside(10);  // 10 pixels below: a tick of 50 ms
  Time.Advance(49);
  EXPECT_EQ(Table->RecNo(), 6);
  Time.Advance(1);
  EXPECT_EQ(Table->RecNo(), 7);
  // Two more ticks reach 9.
  Time.Advance(100);
  EXPECT_EQ(Table->RecNo(), 9);
  EXPECT_EQ(Logic.ListKeyValue(), "Contact 9");
  Logic.ListTrackOutside(-1);  // above: back up, every 185 ms
  // Above the list the direction reverses, and these 235 ms bring two steps up, from 9 to 7.
  Time.Advance(50 + 185);
  EXPECT_EQ(Table->RecNo(), 7);
  // Tracking a row inside the list again stops the timer, so later time moves nothing.
  Logic.ListTrackRow(0);  // back inside: the scrolling stops
  const int stoppedAt = Table->RecNo();
  Time.Advance(1000);
  EXPECT_EQ(Table->RecNo(), stoppedAt);
  EXPECT_EQ(CloseUps, 0);
}

// With the table closed, DropDown refuses and Down shows nothing.
TEST_F(LookupCombo, NothingOpensOverAClosedTable) {
  SetUpTable({"Adam"});
  Table->Close();
  EXPECT_FALSE(Logic.DropDown());
  Press(vkDown);
  EXPECT_EQ(Logic.Text(), "");
  EXPECT_EQ(CloseUps, 0);
}

}  // namespace
}  // namespace wrenly
