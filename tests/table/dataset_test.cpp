/*
 * Checks TDataSet behaviour on TCsvDataSet tables, most of them opened with rows by the
 * MemoryTable helper and read through Value and Column. The tests drive the states inactive,
 * browse, edit and insert through Edit, Insert, Append, Post, Cancel, Delete and cursor moves. A
 * move posts a working copy that was written to and drops a new record that was not. TEventLog and
 * TFullNameCalc hook BeforePost, AfterPost and OnCalcFields to record when each runs and in which
 * state. Error messages are compared whole, each prefixed by the dataset or file name.
 */
#include "table/dataset.h"

#include <gtest/gtest.h>

#include <functional>

#include "table/db_errors.h"
#include "table_test_support.h"

namespace wrenly {
namespace {

using testing::Column;
using testing::MemoryTable;
using testing::MessageOf;
using testing::TRows;
using testing::Value;

// Records the table's events, each with the state it ran in.
struct TEventLog {
  // Event text in the order the handlers ran.
  std::vector<std::string> Events;

  // Replaces any BeforePost or AfterPost handler already set on the table.
  void Attach(TDataSet& Table) {
    // Captures this, so the log must stay alive for as long as the table may post.
    Table.BeforePost = [this](TDataSet& t) { Events.push_back("BeforePost " + StateName(t)); };
    Table.AfterPost = [this](TDataSet& t) { Events.push_back("AfterPost " + StateName(t)); };
  }
  static std::string StateName(const TDataSet& Table) {
    // Indexed by State(), so this list must follow the order of the TDataSetState values.
    static const char* const names[] = {"inactive", "browse", "edit", "insert", "setkey", "calc"};
    return names[Table.State()];
  }
};

// FieldByName and FindField match names regardless of letter case; the calculated field comes
// after the seven stored contacts fields.
TEST(TableModel, FindsFieldsIgnoringLetterCase) {
  auto table = MemoryTable(ConfigureContactsDS);
  EXPECT_EQ(&table->FieldByName("firstname"), &table->Fields(0));
  EXPECT_EQ(&table->FieldByName("MiddleName"), &table->Fields(1));
  EXPECT_EQ(&table->FieldByName("calcfullname"), &table->Fields(7));
  EXPECT_EQ(table->FindField("PHONE"), nullptr);
  // FieldByName raises with the dataset name and the name as asked, while FindField returns
  // nullptr.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { table->FieldByName("Phone"); }),
            "ContactsDS: Field 'Phone' not found");

  // A bare table with two accented names: case folding covers these letters, but an unaccented
  // spelling is not a match.
  TCsvDataSet accented;
  accented.CsvFieldDef = "ÉTÉ,ŠŸ";
  accented.AddField("ÉTÉ");
  accented.AddField("ŠŸ");
  EXPECT_EQ(accented.FindField("été"), &accented.Fields(0));
  EXPECT_EQ(accented.FindField("šÿ"), &accented.Fields(1));
  EXPECT_EQ(accented.FindField("ETE"), nullptr);
}

// A closed table's fields read empty and null. An open empty table is at both Bof and Eof, with
// RecNo -1.
TEST(TableModel, FieldsOfAClosedOrEmptyTableReadEmpty) {
  TCsvDataSet closed;
  ConfigureGatewaysDS(closed);
  EXPECT_EQ(Value(closed, "GATEWAY"), "");
  EXPECT_TRUE(closed.FieldByName("GATEWAY").IsNull());
  auto empty = MemoryTable(ConfigureGatewaysDS);
  EXPECT_EQ(Value(*empty, "GATEWAY"), "");
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_TRUE(empty->Bof());
  EXPECT_TRUE(empty->Eof());
  EXPECT_EQ(empty->RecNo(), -1);
}

// Moves, edits, Delete and RecNo each raise the closed-dataset error. Post raises a different one
// because the state is not edit or insert.
TEST(TableModel, OperationsOnAClosedTableFail) {
  TCsvDataSet table;
  ConfigureGatewaysDS(table);
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"First", [&] { table.First(); }},    {"Last", [&] { table.Last(); }},
      {"Next", [&] { table.Next(); }},      {"Prior", [&] { table.Prior(); }},
      {"MoveBy", [&] { table.MoveBy(2); }}, {"Edit", [&] { table.Edit(); }},
      {"Insert", [&] { table.Insert(); }},  {"Append", [&] { table.Append(); }},
      {"Delete", [&] { table.Delete(); }},  {"RecNo", [&] { table.RecNo(); }},
  };
  for (const auto& [name, operation] : operations) {
    EXPECT_EQ(MessageOf<EDatabaseError>(operation),
              "GatewaysDS: Cannot perform this operation on a closed dataset")
        << name;
  }
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { table.Post(); }),
            "GatewaysDS: Dataset not in edit or insert mode");
  // Locate returns false, and SetRecNo and Cancel do nothing, all without raising.
  EXPECT_FALSE(table.Locate("GATEWAY", "KAPOW"));
  table.SetRecNo(0);
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.State(), dsInactive);
}

// Writing a stored field in browse state raises the same error as Post. So does writing a
// calculated field outside a calculation.
TEST(TableModel, StoredFieldsAreWrittenOnlyWhileEditing) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"KAPOW"}});
  const std::string notEditing = "GatewaysDS: Dataset not in edit or insert mode";
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { table->Post(); }), notEditing);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { table->FieldByName("USERNAME").SetAsString("x"); }),
            notEditing);
  auto contacts = MemoryTable(ConfigureContactsDS, {{"John"}});
  EXPECT_EQ(
      MessageOf<EDatabaseError>([&] { contacts->FieldByName("CalcFullName").SetAsString("x"); }),
      "ContactsDS: Dataset not in edit or insert mode");
  // The refused write left the stored value empty.
  EXPECT_EQ(Value(*table, "USERNAME"), "");
}

// USERNAME keeps its first 80 characters (60 'a' then 20 'b'), and text after an embedded NUL is
// dropped.
TEST(TableModel, CutsWrittenTextToTheFieldSize) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"KAPOW"}});
  table->Edit();
  table->FieldByName("USERNAME").SetAsString(std::string(60, 'a') + std::string(40, 'b'));
  table->FieldByName("PASSWORD").SetAsString(std::string("pa\0ss", 5));
  table->Post();
  EXPECT_EQ(Value(*table, "USERNAME"), std::string(60, 'a') + std::string(20, 'b'));
  EXPECT_EQ(Value(*table, "PASSWORD"), "pa");
}

// With ReadOnly set, Edit, Insert and Append each raise and leave the state at browse; field
// CanModify follows the flag.
TEST(TableModel, AReadOnlyTableRefusesToBeginEditing) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"KAPOW"}});
  table->ReadOnly = true;
  EXPECT_FALSE(table->CanModify());
  EXPECT_FALSE(table->FieldByName("GATEWAY").CanModify());
  for (auto begin : {&TDataSet::Edit, &TDataSet::Insert, &TDataSet::Append}) {
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { (table.get()->*begin)(); }),
              "GatewaysDS: Cannot modify a read-only dataset");
    EXPECT_EQ(table->State(), dsBrowse);
  }
  table->ReadOnly = false;
  EXPECT_TRUE(table->FieldByName("GATEWAY").CanModify());
  auto contacts = MemoryTable(ConfigureContactsDS);
  // A calculated field is never modifiable, even on a writable table.
  EXPECT_FALSE(contacts->FieldByName("CalcFullName").CanModify());
}

// Edit with no records switches to insert, and Post then stores the first record.
TEST(TableModel, EditOnAnEmptyTableBeginsAnInsert) {
  auto table = MemoryTable(ConfigureDefGway);
  table->Edit();
  EXPECT_EQ(table->State(), dsInsert);
  table->FieldByName("GATEWATY").SetAsString("KAPOW");
  table->Post();
  EXPECT_EQ(Column(*table, "GATEWATY"), (std::vector<std::string>{"KAPOW"}));
}

// Insert then First with no field written drops the new record without running BeforePost or
// AfterPost.
TEST(TableModel, AnUntouchedNewRecordIsDiscardedByAMove) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"A"}, {"B"}});
  TEventLog log;
  log.Attach(*table);
  table->Insert();
  table->First();
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"A", "B"}));
}

// Once a field is written, Next first posts NEW at position 0, before A. It then moves one step
// from NEW to A, which is RecNo 1.
TEST(TableModel, AWrittenNewRecordIsPostedBeforeAMove) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"A"}, {"B"}});
  TEventLog log;
  log.Attach(*table);
  table->Insert();
  table->FieldByName("GATEWAY").SetAsString("NEW");
  EXPECT_TRUE(table->Modified());
  table->Next();
  EXPECT_EQ(log.Events, (std::vector<std::string>{"BeforePost insert", "AfterPost browse"}));
  EXPECT_EQ(Value(*table, "GATEWAY"), "A");
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"NEW", "A", "B"}));
}

// Each Insert on position 0 stores ahead of it, so the second post puts KAPOW before CLICKATELL.
TEST(TableModel, InsertStoresTheNewRecordBeforeTheCurrentOne) {
  auto table = MemoryTable(ConfigureGatewaysDS);
  for (const char* provider : {"CLICKATELL", "KAPOW"}) {
    table->Insert();
    table->FieldByName("GATEWAY").SetAsString(provider);
    table->Post();
  }
  EXPECT_EQ(Value(*table, "GATEWAY"), "KAPOW");
  EXPECT_EQ(table->RecNo(), 0);
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"KAPOW", "CLICKATELL"}));

  // Inserting at RecNo 1 keeps that number, and the posted record pushes CLICKATELL to 2.
  table->SetRecNo(1);
  table->Insert();
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(table->RecordCount(), 2);  // not counted before it is posted
  table->FieldByName("GATEWAY").SetAsString("MIDDLE");
  table->Post();
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"KAPOW", "MIDDLE", "CLICKATELL"}));
}

// Append places the new record at RecNo equal to RecordCount, here 2. Cancel returns to the last
// record, B.
TEST(TableModel, AppendStoresAfterTheLastRecordAndCancelReturnsToIt) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"A"}, {"B"}});
  table->Append();
  EXPECT_EQ(table->RecNo(), 2);
  table->FieldByName("GATEWAY").SetAsString("C");
  table->Cancel();
  EXPECT_EQ(Value(*table, "GATEWAY"), "B");
  EXPECT_EQ(table->RecordCount(), 2);

  // Append from the first record still stores after the last one, and the cursor stays on it.
  table->First();
  table->Append();
  table->FieldByName("GATEWAY").SetAsString("C");
  table->Post();
  EXPECT_EQ(Value(*table, "GATEWAY"), "C");
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"A", "B", "C"}));
}

// Cancel throws away field writes. After a cancelled Insert the cursor is back on the record it
// started from (B, RecNo 1), and the count is unchanged.
TEST(TableModel, CancelDiscardsTheWorkingCopy) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"A", "alice"}, {"B", "bob"}, {"C"}});
  table->Next();
  table->Edit();
  table->FieldByName("USERNAME").SetAsString("mallory");
  EXPECT_EQ(Value(*table, "USERNAME"), "mallory");
  table->Cancel();
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(Value(*table, "USERNAME"), "bob");

  table->Insert();
  table->FieldByName("GATEWAY").SetAsString("X");
  table->Cancel();
  EXPECT_EQ(Value(*table, "GATEWAY"), "B");
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(table->RecordCount(), 3);

  // A cancelled Insert on an empty table leaves it empty, at Bof and Eof.
  auto empty = MemoryTable(ConfigureGatewaysDS);
  empty->Insert();
  empty->FieldByName("GATEWAY").SetAsString("X");
  empty->Cancel();
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_TRUE(empty->Bof() && empty->Eof());
}

// After Delete the following record is current; deleting the last record makes the previous one
// current; deleting the only one leaves an empty table.
TEST(TableModel, DeleteMakesTheFollowingRecordCurrent) {
  const struct {
    const char* Name;
    TRows Rows;
    int Position;
    std::vector<std::string> Left;
    std::string Current;
  } cases[] = {
      {"middle", {{"A"}, {"B"}, {"C"}}, 1, {"A", "C"}, "C"},
      {"last", {{"A"}, {"B"}, {"C"}}, 2, {"A", "B"}, "B"},
      {"first", {{"A"}, {"B"}, {"C"}}, 0, {"B", "C"}, "B"},
      {"only", {{"A"}}, 0, {}, ""},
  };
  for (const auto& c : cases) {
    auto table = MemoryTable(ConfigureGatewaysDS, c.Rows);
    table->SetRecNo(c.Position);
    table->Delete();
    EXPECT_EQ(Value(*table, "GATEWAY"), c.Current) << c.Name;
    EXPECT_EQ(table->IsEmpty(), c.Left.empty()) << c.Name;
    if (c.Left.empty()) {
      EXPECT_TRUE(table->Bof() && table->Eof()) << c.Name;
    }
    EXPECT_EQ(Column(*table, "GATEWAY"), c.Left) << c.Name;
  }
}

// Delete in insert state cancels the new record. Delete in edit state removes the stored record
// without posting, so no events are logged. Delete on an empty table raises.
TEST(TableModel, DeleteOfAnUnpostedRecordDiscardsItAndDeleteOnEmptyFails) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"A"}, {"B"}});
  TEventLog log;
  log.Attach(*table);
  table->Insert();
  table->FieldByName("GATEWAY").SetAsString("X");
  table->Delete();  // the new record is cancelled
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"A", "B"}));
  table->First();
  table->Edit();
  table->FieldByName("GATEWAY").SetAsString("changed");
  table->Delete();  // the edited record goes, its edit is not posted
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"B"}));

  auto empty = MemoryTable(ConfigureGatewaysDS);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { empty->Delete(); }),
            "GatewaysDS: Cannot perform this operation on an empty dataset");
}

// SetRecNo outside 0 to RecordCount-1 is ignored. A SetRecNo that moves posts a pending edit,
// which is still there when reached again with Last.
TEST(TableModel, RecordNumbersAreZeroBased) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"A"}, {"B"}, {"C"}});
  EXPECT_EQ(table->RecNo(), 0);
  table->SetRecNo(2);
  EXPECT_EQ(Value(*table, "GATEWAY"), "C");
  table->Open();  // already open: nothing changes
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_EQ(table->RecordCount(), 3);
  for (const int outside : {3, -1}) {
    table->SetRecNo(outside);
    EXPECT_EQ(table->RecNo(), 2);
  }
  table->Edit();
  table->FieldByName("USERNAME").SetAsString("posted by the move");
  table->SetRecNo(0);
  EXPECT_EQ(table->State(), dsBrowse);
  table->Last();
  EXPECT_EQ(Value(*table, "USERNAME"), "posted by the move");
}

// Bof holds right after opening. Eof only becomes true once a move tries to go past the last
// record. MoveBy returns the steps actually taken: from C, MoveBy(-5) takes 2.
TEST(TableModel, MovesStopAtEitherEnd) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"A"}, {"B"}, {"C"}});
  EXPECT_TRUE(table->Bof());
  EXPECT_EQ(table->MoveBy(1), 1);
  EXPECT_FALSE(table->Bof());
  table->Last();
  EXPECT_TRUE(table->Eof());
  table->Prior();
  EXPECT_FALSE(table->Eof());
  EXPECT_EQ(table->MoveBy(1), 1);
  EXPECT_FALSE(table->Eof());  // on the last record, but no step past it yet
  // On the last record a forward step takes none, returns 0 and sets Eof.
  EXPECT_EQ(table->MoveBy(1), 0);
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(Value(*table, "GATEWAY"), "C");
  EXPECT_EQ(table->MoveBy(1), 0);
  EXPECT_EQ(table->MoveBy(-5), 2);
  EXPECT_TRUE(table->Bof());
  EXPECT_EQ(Value(*table, "GATEWAY"), "A");
  EXPECT_EQ(table->MoveBy(0), 0);
  EXPECT_EQ(table->MoveBy(5), 2);
  EXPECT_TRUE(table->Eof());
}

struct TLocateCase {
  const char* Name;
  std::string Fields;
  // TKeyValues is built from a single string as well as from a vector, as the cases below use.
  TKeyValues Values;
  TLocateOptions Options;
  int Found;  // record number, -1 for none

  friend void PrintTo(const TLocateCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class Locate : public ::testing::TestWithParam<TLocateCase> {};

TEST_P(Locate, FindsTheFirstMatchingRecord) {
  const TLocateCase& c = GetParam();
  auto table = MemoryTable(ConfigureGatewaysDS, {{"KAPOW", "John Smith"},
                                                 {"CLICKATELL", "Joan"},
                                                 {"kapow", "jo"},
                                                 {"Café", "x"},
                                                 {"Łukasz", "é"}});
  table->Next();  // the search starts at the first record wherever the cursor is
  EXPECT_EQ(table->Locate(c.Fields, c.Values, c.Options), c.Found >= 0);
  // When nothing matches, Locate leaves the cursor where it was, on record 1.
  EXPECT_EQ(table->RecNo(), c.Found >= 0 ? c.Found : 1);
}

// Name joined by commas Times times, e.g. ("A", 3) gives "A,A,A".
std::string Repeated(std::string_view Name, int Times) {
  std::string names(Name);
  for (int i = 1; i < Times; ++i) {
    names += ",";
    names += Name;
  }
  return names;
}

// PartialKey matches a value that starts with the key. Fewer values than fields, an empty first
// field name, or 22 keys (where 21 still match) all return false without raising.
INSTANTIATE_TEST_SUITE_P(
    Cases, Locate,
    ::testing::Values(
        TLocateCase{"Exact", "GATEWAY", "kapow", {}, 2},
        TLocateCase{"LetterCaseCountsWithoutOptions", "GATEWAY", "Kapow", {}, -1},
        TLocateCase{"CaseInsensitive", "gateway", "Kapow", {loCaseInsensitive}, 0},
        TLocateCase{"PartialKey", "USERNAME", "Jo", {loPartialKey}, 0},
        TLocateCase{"PartialKeyKeepsLetterCase", "USERNAME", "jo", {loPartialKey}, 2},
        TLocateCase{
            "PartialAndCaseInsensitive", "USERNAME", "JOA", {loPartialKey, loCaseInsensitive}, 1},
        TLocateCase{"AccentedCapitalsFolded", "GATEWAY", "CAFÉ", {loCaseInsensitive}, 3},
        TLocateCase{"AccentedLetterExact", "GATEWAY", "caf\xC3\xA9", {loCaseInsensitive}, 3},
        TLocateCase{"AccentedCaseMattersWithoutTheOption", "GATEWAY", "CAFÉ", {}, -1},
        TLocateCase{"PolishCapitalsFolded", "GATEWAY", "ŁUKASZ", {loCaseInsensitive}, 4},
        TLocateCase{"PolishPartialFolded", "GATEWAY", "łuk", {loPartialKey, loCaseInsensitive}, 4},
        TLocateCase{"DecomposedFindsComposed", "GATEWAY", "Cafe\xCC\x81", {}, 3},
        TLocateCase{"DecomposedValueExact", "USERNAME", "e\xCC\x81", {}, 4},
        TLocateCase{"KeyLongerThanValue", "USERNAME", "Joanna", {loPartialKey}, -1},
        TLocateCase{"TwoKeysByComma", "GATEWAY,USERNAME", {"kapow", "jo"}, {}, 2},
        TLocateCase{"TwoKeysBySemicolon", "GATEWAY;USERNAME", {"KAPOW", "John Smith"}, {}, 0},
        TLocateCase{"OneValueForTwoKeys", "GATEWAY,USERNAME", "KAPOW", {}, -1},
        TLocateCase{"ArrayOfOneValue", "GATEWAY", {"CLICKATELL"}, {}, 1},
        TLocateCase{"EmptyFieldNames", "", "KAPOW", {}, -1},
        TLocateCase{"EmptyFirstName", ",GATEWAY", {"x", "KAPOW"}, {}, -1},
        TLocateCase{
            "TwentyOneKeys", Repeated("GATEWAY", 21), std::vector<std::string>(21, "kapow"), {}, 2},
        TLocateCase{"TwentyTwoKeys",
                    Repeated("GATEWAY", 22),
                    std::vector<std::string>(22, "kapow"),
                    {},
                    -1},
        TLocateCase{"NoMatch", "GATEWAY", "SMS", {loCaseInsensitive, loPartialKey}, -1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// An unknown field name raises, naming that field. A pending edit is posted, with both events in
// their states, before the cursor moves to the match.
TEST(TableModel, LocateRaisesForAnUnknownFieldAndPostsAPendingEdit) {
  auto table = MemoryTable(ConfigureGatewaysDS, {{"KAPOW"}, {"CLICKATELL"}});
  EXPECT_EQ(MessageOf<EDatabaseError>([&] {
              table->Locate("GATEWAY,PHONE", {"a", "b"});
            }),
            "GatewaysDS: Field 'PHONE' not found");
  TEventLog log;
  log.Attach(*table);
  table->Edit();
  table->FieldByName("USERNAME").SetAsString("me");
  EXPECT_TRUE(table->Locate("GATEWAY", "CLICKATELL"));
  EXPECT_EQ(log.Events, (std::vector<std::string>{"BeforePost edit", "AfterPost browse"}));
  table->First();
  EXPECT_EQ(Value(*table, "USERNAME"), "me");
}

// CalcFullName as a plain composition, counting its runs.
struct TFullNameCalc {
  // OnCalcFields calls since attaching, or since the test reset it.
  int Runs = 0;
  // The state during each call, showing that calculations run in dsCalcFields.
  std::vector<TDataSetState> States;

  void Attach(TDataSet& Table) {
    Table.OnCalcFields = [this](TDataSet& t) {
      ++Runs;
      States.push_back(t.State());
      // Writing a calculated field is allowed here because the handler runs in dsCalcFields state.
      t.FieldByName("CalcFullName").SetAsString(Value(t, "FIRSTNAME") + " " + Value(t, "LASTNAME"));
    };
  }
};

// The calculation runs once on each move into a record and once at Edit. It also runs after every
// field write unless AutoCalcFields is false. A new untouched record has no calculated value, and
// its first write gives "New " because LASTNAME is still empty.
TEST(TableModel, CalculatedFieldsFollowReadsEditsAndWrites) {
  auto table = MemoryTable(ConfigureContactsDS, {{"John", "", "Smith"}, {"Mary", "", "Jones"}});
  TFullNameCalc calc;
  calc.Attach(*table);
  table->Next();
  EXPECT_EQ(Value(*table, "CalcFullName"), "Mary Jones");
  EXPECT_EQ(calc.States, (std::vector<TDataSetState>{dsCalcFields}));
  EXPECT_EQ(table->State(), dsBrowse);

  // Reset so the counts below cover only Edit and the writes after it.
  calc.Runs = 0;
  table->Edit();
  EXPECT_EQ(calc.Runs, 1);
  table->FieldByName("LASTNAME").SetAsString("Smith");
  EXPECT_EQ(calc.Runs, 2);
  EXPECT_EQ(Value(*table, "CalcFullName"), "Mary Smith");
  table->AutoCalcFields = false;
  table->FieldByName("FIRSTNAME").SetAsString("Ann");
  EXPECT_EQ(calc.Runs, 2);
  EXPECT_EQ(Value(*table, "CalcFullName"), "Mary Smith");
  table->AutoCalcFields = true;

  table->Append();                               // posts the edit first
  EXPECT_EQ(Value(*table, "CalcFullName"), "");  // nothing computed for an untouched record
  table->FieldByName("FIRSTNAME").SetAsString("New");
  EXPECT_EQ(Value(*table, "CalcFullName"), "New ");
  table->FieldByName("LASTNAME").SetAsString("Contact");
  table->Post();
  EXPECT_EQ(Value(*table, "CalcFullName"), "New Contact");
  table->First();
  EXPECT_EQ(Value(*table, "CalcFullName"), "John Smith");
}

// BeforePost runs while the state is still edit, so it may copy CalcFullName into FULLNAME. If it
// throws, Post raises that error and the edit and its values remain, until Cancel restores the
// posted "Adams".
TEST(TableModel, BeforePostMayStillWriteFieldsAndItsErrorKeepsTheEdit) {
  auto table = MemoryTable(ConfigureContactsDS, {{"John", "", "Smith"}});
  TFullNameCalc calc;
  calc.Attach(*table);
  table->BeforePost = [](TDataSet& t) {
    t.FieldByName("FULLNAME").SetAsString(Value(t, "CalcFullName"));
  };
  table->Edit();
  table->FieldByName("LASTNAME").SetAsString("Adams");
  table->Post();
  EXPECT_EQ(Value(*table, "FULLNAME"), "John Adams");

  table->BeforePost = [](TDataSet& t) { throw EDatabaseError(t.Name, "refused"); };
  table->Edit();
  table->FieldByName("LASTNAME").SetAsString("Brown");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { table->Post(); }), "ContactsDS: refused");
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(Value(*table, "LASTNAME"), "Brown");
  table->Cancel();
  EXPECT_EQ(Value(*table, "LASTNAME"), "Adams");
}

// An error from OnCalcFields during a move is raised as ECsvDataSetError with the file name and
// the row index (1, Mary). The cursor stays on row 0 in browse state.
TEST(TableModel, AFailingCalculationWhileReadingNamesTheRowAndLeavesTheCursor) {
  auto table = MemoryTable(ConfigureContactsDS, {{"John"}, {"Mary"}, {"Ann"}});
  table->OnCalcFields = [](TDataSet& t) {
    if (Value(t, "FIRSTNAME") == "Mary") {
      // FieldByName raises for an unknown name, and that error is what the move reports.
      t.FieldByName("NOSUCHFIELD");
    }
  };
  EXPECT_EQ(MessageOf<ECsvDataSetError>([&] { table->Next(); }),
            "contacts.csv: Problem reading row 1 ContactsDS: Field 'NOSUCHFIELD' not found");
  EXPECT_EQ(table->RecNo(), 0);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(Value(*table, "FIRSTNAME"), "John");
}

}  // namespace
}  // namespace wrenly
