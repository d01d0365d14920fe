/*
 * Drives the main window through its contact lookup and its contacts table, then checks what the
 * number box holds. Each case builds a fresh Recipient, which writes five contacts into a
 * temporary current directory and activates the window. The case's Act then picks rows by key or
 * posts an edit to the table. The test compares four things: the number list, the number box's
 * text, the lookup's shown text and the table's current record. Accepting a row in the open list
 * rebuilds the numbers, while moving the closed lookup or cancelling after browsing leaves them as
 * they were.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "controls/db_lookup_combo_box.h"
#include "platform/application.h"
#include "platform/qt_text.h"
#include "temp_dir.h"

// The main window's number list: what choosing a contact in the recipient lookup, and posting
// a contact, put into NumberCombo.
namespace wrenly {
namespace {

// Two contacts share a full name.
const std::string kContacts =
    "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n"
    "John,,Smith,John Smith,0711,0712,\r\n"
    "Mary,Ann,Jones,Mary A . Jones,,0722,0723\r\n"
    "Dup,,Num,Dup Num,0733,0733,\r\n"
    "No,,Numbers,No Numbers,,,\r\n"
    "John,,Smith,John Smith,0799,,\r\n";

// Members are built in declaration order: the temporary directory, then the switch into it, then
// the window. The window is therefore made inside the directory and destroyed before the directory
// is left and removed.
struct Recipient {
  Recipient() {
    // The file is written only after the window exists, so the contacts are expected to be read no
    // earlier than FormActivate.
    Dir.Write("contacts.csv", kContacts);
    RunGuarded([this] { MainFrm.FormActivate(); });
  }

  // Opens the lookup's list and accepts the record at Row with the keys.
  void Choose(int Row) {
    ContactCombo().DropDown();
    // Home first puts the cursor on row 0 whatever was chosen before, so Row counts rows in file
    // order: Choose(3) lands on No Numbers.
    QTest::keyClick(ContactCombo().List(), Qt::Key_Home);
    for (int i = 0; i < Row; ++i) {
      QTest::keyClick(ContactCombo().List(), Qt::Key_Down);
    }
    // Return accepts the row under the cursor, and accepting is what the cases expect to rebuild
    // the number list.
    QTest::keyClick(ContactCombo().List(), Qt::Key_Return);
  }

  // Moves the table itself to Record, without going through the lookup, then edits one field and
  // posts it.
  void EditAndPost(int Record, const char* Field, const char* Text) {
    TDataSet& contacts = MainFrm.Tables.ContactsDS;
    contacts.SetRecNo(Record);
    contacts.Edit();
    contacts.FieldByName(Field).SetAsString(Text);
    contacts.Post();
  }

  TDBLookupComboBox& ContactCombo() { return *MainFrm.ContactCombo; }

  // Collects every item of the number box in order, so a case compares the whole list, duplicates
  // included.
  std::vector<std::string> List() const {
    std::vector<std::string> numbers;
    for (int i = 0; i < MainFrm.NumberCombo->count(); ++i) {
      numbers.push_back(FromQString(MainFrm.NumberCombo->itemText(i)));
    }
    return numbers;
  }

  testing::TempDir Dir;
  testing::ScopedCurrentDir Current{Dir.Path()};
  TMainFrm MainFrm;
};

struct NumberListCase {
  const char* Name;
  // Runs against the freshly built Recipient before any of the four checks.
  std::function<void(Recipient&)> Act;
  std::vector<std::string> List;
  std::string Number;  // NumberCombo's text
  std::string Shown;   // ContactCombo's text
  int Record;          // the contacts table's current record
};
// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const NumberListCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class MainFrmNumberList : public ::testing::TestWithParam<NumberListCase> {};

TEST_P(MainFrmNumberList, HoldsTheShownContactsNumbers) {
  const NumberListCase& c = GetParam();
  Recipient r;
  c.Act(r);
  EXPECT_EQ(r.List(), c.List);
  EXPECT_EQ(FromQString(r.MainFrm.NumberCombo->currentText()), c.Number);
  EXPECT_EQ(r.ContactCombo().Text(), c.Shown);
  EXPECT_EQ(r.MainFrm.Tables.ContactsDS.RecNo(), c.Record);
}

const std::vector<std::string> kJohns = {"0711", "0712"};

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFrmNumberList,
    ::testing::Values(
        NumberListCase{"EmptyFirstNumberLeftOut",
                       [](Recipient& r) { r.Choose(1); },
                       {"0722", "0723"},
                       "0722",
                       "Mary A . Jones",
                       1},
        NumberListCase{"DuplicatesKept",
                       [](Recipient& r) { r.Choose(2); },
                       {"0733", "0733"},
                       "0733",
                       "Dup Num",
                       2},
        // The number of the contact chosen before must not stay, ready to go to this one.
        NumberListCase{"NoNumbersEmptyTheBox",
                       [](Recipient& r) {
                         // Choosing John first fills the box with 0711 and 0712, so the empty box
                         // afterwards shows that the old numbers were cleared.
                         r.Choose(0);
                         r.Choose(3);
                       },
                       {},
                       "",
                       "No Numbers",
                       3},
        NumberListCase{"NamesakesGoToTheFirst",
                       [](Recipient& r) {
                         // Row 4 is the second John Smith, yet the expected list is row 0's and
                         // the record is 0, not 4: the shown name resolves to its first match.
                         r.Choose(1);
                         r.Choose(4);
                       },
                       kJohns, "0711", "John Smith", 0},
        NumberListCase{"EscapeStillRebuilds",
                       [](Recipient& r) {
                         r.Choose(0);
                         // The hand-edited number must be overwritten, since the expected text is
                         // 0711 again.
                         r.MainFrm.NumberCombo->setEditText(QStringLiteral("999"));
                         r.ContactCombo().DropDown();
                         // Escape closes the list without moving off John, yet the expected text
                         // shows the list was rebuilt.
                         QTest::keyClick(r.ContactCombo().List(), Qt::Key_Escape);
                       },
                       kJohns, "0711", "John Smith", 0},
        // The list left the cursor on Mary while the box still shows John.
        NumberListCase{"EscapeAfterBrowsingKeepsTheList",
                       [](Recipient& r) {
                         r.Choose(0);
                         r.ContactCombo().DropDown();
                         // Down moves the table to record 1 while the list is open; Escape then
                         // leaves the record there but keeps John's name and numbers.
                         QTest::keyClick(r.ContactCombo().List(), Qt::Key_Down);
                         QTest::keyClick(r.ContactCombo().List(), Qt::Key_Escape);
                       },
                       kJohns, "0711", "John Smith", 1},
        NumberListCase{"ArrowKeyWhileClosedDoesNotRebuild",
                       [](Recipient& r) {
                         r.Choose(0);
                         // Sent to the closed combo, Down steps the shown contact to Mary and the
                         // record to 1, while the list keeps John's numbers.
                         QTest::keyClick(&r.ContactCombo(), Qt::Key_Down);
                       },
                       kJohns, "0711", "Mary A . Jones", 1},
        NumberListCase{"TypingWhileClosedDoesNotRebuild",
                       [](Recipient& r) {
                         r.Choose(0);
                         // Typing d jumps to Dup Num, record 2, again without rebuilding the list.
                         QTest::keyClicks(&r.ContactCombo(), QStringLiteral("d"));
                       },
                       kJohns, "0711", "Dup Num", 2},
        NumberListCase{"PostOfTheShownContactRefreshesIt",
                       [](Recipient& r) {
                         r.Choose(0);
                         // 0710 replaces MOBILE1 of the shown contact, and MOBILE2 keeps 0712.
                         r.EditAndPost(0, "MOBILE1", "0710");
                       },
                       {"0710", "0712"},
                       "0710",
                       "John Smith",
                       0},
        NumberListCase{"PostWhileNothingIsShownLeavesTheBox",
                       [](Recipient& r) {
                         // With no contact chosen the list is empty, and the typed 0700 must
                         // survive a post to record 1.
                         r.MainFrm.NumberCombo->setEditText(QStringLiteral("0700"));
                         r.EditAndPost(1, "MOBILE1", "0720");
                       },
                       {},
                       "0700",
                       "",
                       1}),
    [](const ::testing::TestParamInfo<NumberListCase>& Info) { return Info.param.Name; });

}  // namespace
}  // namespace wrenly
