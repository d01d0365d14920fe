/*
 * Drives the contacts dialog with real mouse and key events and checks the stored rows, the
 * message boxes and the main window's number list. The main window reads its tables from a
 * contacts CSV file in a temporary directory that is made current for the test. ContactsSetup
 * builds that directory, the main window and the dialog, and then activates the main window so its
 * tables open. Each test shows the dialog, acts through it, and usually closes it with the Close
 * button or close(), because closing is where a pending edit is posted. Message boxes go to a
 * MessageBoxRecorder, whose answer is set before the action that raises a box.
 */
#include "contacts/contacts_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../table/table_test_support.h"
#include "app/main_window.h"
#include "controls/db_access_navigator.h"
#include "controls/db_edit.h"
#include "controls/db_lookup_combo_box.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

// The column order that every stored record follows. Rows end in CRLF in the file, but the
// expected vectors from Records() hold the lines without it.
const std::string kHeader = "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n";
// The first row has an empty MIDDLENAME and MOBILE3, and the second an empty MOBILE1. The second
// row's FULLNAME is not what its name parts would compose, so a test can see that an untouched row
// keeps its stored full name.
const std::string kTwoContacts =
    kHeader + "John,,Smith,John Smith,0711,0712,\r\nMary,Ann,Jones,Mary A . Jones,,0722,0723\r\n";

// The main window over a directory holding the given contacts file (none when empty), with its
// tables opened as its activation opens them, and the contacts dialog over it. The main window
// stays hidden, so the dialog is the one window that can be active.
struct ContactsSetup {
  // The body runs after every member is built, so the CSV file is written after the main window
  // exists but before FormActivate opens its tables. An empty argument leaves the directory
  // without contacts.csv, which the empty-table case relies on.
  explicit ContactsSetup(const std::string& Contacts = {}) {
    if (!Contacts.empty()) {
      Dir.Write("contacts.csv", Contacts);
    }
    RunGuarded([this] { MainFrm.FormActivate(); });
  }

  void Show() {
    Dialog.show();
    // The wait times out and fails the check instead of hanging. Keyboard tests need the dialog to
    // be the active window, or key clicks would not reach the focus widget.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Dialog; }));
  }

  // Replaces the box's text with Text, as a user does: click, select all, type.
  void TypeOver(TDBEdit* Box, const QString& Text) {
    // The click gives the box focus first, so Ctrl+A selects that box's own text and the typed
    // keys replace it. Typing into a bound box puts the table into edit state, or insert state
    // when the table is empty.
    QTest::mouseClick(Box, Qt::LeftButton);
    QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Box, Text);
  }

  void Click(TNavigateBtn Button) {
    // Control maps a navigator button id to its widget, so the click takes the same path a user's
    // would, including being ignored while the button is disabled.
    QTest::mouseClick(Dialog.DBAccessNavigator1->Control(Button), Qt::LeftButton);
  }

  // The dataset belongs to the main window's Tables, which the dialog was built over, so what the
  // dialog changes is read here directly.
  TDataSet& Contacts() { return MainFrm.Tables.ContactsDS; }

  // Every stored record as its file line would hold it. Moves the cursor and settles an edit,
  // so it comes last.
  std::vector<std::string> Records() { return testing::StoredRows(Contacts()); }

  // Members are built in declaration order. The temporary directory is made current before the
  // main window exists, so its tables find contacts.csv there. The dialog comes last because it
  // takes the main window's tables and the main window as its parent. Destruction runs in reverse,
  // so both windows are gone before the previous directory is restored.
  testing::TempDir Dir;
  testing::ScopedCurrentDir Current{Dir.Path()};
  TMainFrm MainFrm;
  TContactsFrm Dialog{MainFrm.Tables, &MainFrm};
};

// Flattens the main window's number combo into its item texts plus a final "shown: " entry for the
// current text, so one comparison checks both the list and the selection. With no items, the
// result is only the "shown: " entry.
std::vector<std::string> NumberList(const TMainFrm& MainFrm) {
  std::vector<std::string> numbers;
  for (int i = 0; i < MainFrm.NumberCombo->count(); ++i) {
    numbers.push_back(FromQString(MainFrm.NumberCombo->itemText(i)));
  }
  numbers.push_back("shown: " + FromQString(MainFrm.NumberCombo->currentText()));
  return numbers;
}

TEST(ContactsFrmLayout, HasItsControlsBoundToTheMainWindowsContacts) {
  ContactsSetup setup(kTwoContacts);
  TContactsFrm& d = setup.Dialog;
  setup.Show();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("ContactsFrm"));
  // frameGeometry includes the window frame, so this size counts the title bar and the borders as
  // well as the client area.
  EXPECT_EQ(d.frameGeometry().size(), QSize(316, 330));
  // Unequal minimum and maximum sizes mean the dialog can be resized.
  EXPECT_NE(d.minimumSize(), d.maximumSize());
  EXPECT_TRUE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(d.parentWidget(), &setup.MainFrm);
  EXPECT_EQ(d.font().family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(d.font().pixelSize(), 11);

  // Name, geometry (an empty size checks the position only), caption of a label or button,
  // and the field an edit box binds.
  const struct {
    const char* Name;
    QRect Geometry;
    const char* Caption;
    const char* Field;
  } controls[] = {
      {"GoToLbl", {16, 16, 0, 0}, "Go to...", nullptr},
      {"ContactCombo", {64, 12, 225, 21}, nullptr, nullptr},
      {"FirstNameLbl", {16, 56, 0, 0}, "First Name:", nullptr},
      {"FirstNameEdit", {104, 55, 185, 21}, nullptr, "FIRSTNAME"},
      {"MiddleNameLbl", {16, 83, 0, 0}, "Middle Name:", nullptr},
      {"MiddleNameEdit", {104, 79, 185, 21}, nullptr, "MIDDLENAME"},
      {"LastNameLbl", {16, 110, 0, 0}, "Last Name:", nullptr},
      {"LastNameEdit", {104, 106, 185, 21}, nullptr, "LASTNAME"},
      {"Mobile1Lbl", {16, 137, 0, 0}, "Mobile 1:", nullptr},
      {"Mobile1Edit", {104, 133, 185, 21}, nullptr, "MOBILE1"},
      {"Mobile2Lbl", {16, 164, 0, 0}, "Mobile2:", nullptr},
      {"Mobille2Edit", {104, 160, 185, 21}, nullptr, "MOBILE2"},
      {"Mobile3Lbl", {16, 192, 0, 0}, "Mobile 3:", nullptr},
      {"Mobile3Edit", {104, 188, 185, 21}, nullptr, "MOBILE3"},
      {"DBAccessNavigator1", {8, 216, 289, 25}, nullptr, nullptr},
      {"CloseBtn", {114, 256, 75, 25}, "&Close", nullptr},
  };
  // Every listed control must exist under its design name and be a direct child of the dialog, not
  // of some inner container.
  for (const auto& c : controls) {
    auto* control = d.findChild<QWidget*>(QLatin1String(c.Name));
    ASSERT_NE(control, nullptr) << c.Name;
    EXPECT_EQ(control->parentWidget(), &d) << c.Name;
    // Labels are sized by their text, so only their position is fixed here. The label branch below
    // instead requires each label to be at least as wide as its caption's size hint.
    if (c.Geometry.size().isEmpty()) {
      EXPECT_EQ(control->pos(), c.Geometry.topLeft()) << c.Name;
    } else {
      EXPECT_EQ(control->geometry(), c.Geometry) << c.Name;
    }
    // The casts are tried in turn: label, push button, bound edit box. The combo and the navigator
    // match none of them, so only their geometry is checked.
    if (auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(label->text(), QString::fromLatin1(c.Caption)) << c.Name;
      EXPECT_GE(label->width(), label->sizeHint().width()) << c.Name;
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_EQ(button->text(), QString::fromLatin1(c.Caption)) << c.Name;
    } else if (auto* edit = qobject_cast<TDBEdit*>(control)) {
      // The design names are in mixed case; they bind the upper-case fields.
      EXPECT_EQ(edit->DataSource(), &setup.MainFrm.Tables.ContactsSRC) << c.Name;
      ASSERT_NE(edit->Field(), nullptr) << c.Name;
      EXPECT_EQ(edit->Field()->FieldName(), c.Field) << c.Name;
    }
  }
  // The dialog opens on the first stored record, so the bound first-name box already shows that
  // row's value.
  EXPECT_EQ(d.FirstNameEdit->text(), QStringLiteral("John"));

  // Its own lookup, apart from the main window's, on the same table.
  EXPECT_NE(d.ContactCombo, setup.MainFrm.ContactCombo);
  // Both the key field and the list field are FULLNAME, so choosing an entry finds its record by
  // full name. No OnCloseUp handler is attached.
  EXPECT_EQ(d.ContactCombo->ListSource(), &setup.MainFrm.Tables.ContactsSRC);
  EXPECT_EQ(d.ContactCombo->KeyField(), "FULLNAME");
  EXPECT_EQ(d.ContactCombo->ListField(), "FULLNAME");
  EXPECT_FALSE(d.ContactCombo->OnCloseUp);
  EXPECT_EQ(d.DBAccessNavigator1->DataSource(), &setup.MainFrm.Tables.ContactsSRC);
  EXPECT_EQ(d.DBAccessNavigator1->VisibleButtons(), TNavigateButtons::All());
  // With ConfirmDelete set, Delete asks first; the delete test answers that box with Ok.
  EXPECT_TRUE(d.DBAccessNavigator1->ConfirmDelete);

  // The navigator's buttons and record number box, left to right, so that every command of
  // the dialog works from the keyboard.
  TDBAccessNavigator& bar = *d.DBAccessNavigator1;
  const std::vector<QWidget*> tabOrder = {d.ContactCombo,
                                          d.FirstNameEdit,
                                          d.MiddleNameEdit,
                                          d.LastNameEdit,
                                          d.Mobile1Edit,
                                          d.Mobille2Edit,
                                          d.Mobile3Edit,
                                          bar.Control(nbFirst),
                                          bar.Control(nbPrior),
                                          bar.Control(nbRecNo),
                                          bar.Control(nbNext),
                                          bar.Control(nbLast),
                                          bar.Control(nbNew),
                                          bar.Control(nbInsert),
                                          bar.Control(nbDelete),
                                          d.ImportBtn,
                                          d.CloseBtn,
                                          d.ExportBtn};
  // Tab passes over a button that cannot act here (First and Prior on the first record).
  std::vector<QWidget*> expected;
  for (QWidget* control : tabOrder) {
    if (control->isEnabled()) {
      expected.push_back(control);
    }
  }
  // On the first of two records, at most the First and Prior buttons are disabled. This bound
  // stops the walk from passing when most controls are disabled.
  EXPECT_GE(expected.size(), tabOrder.size() - 2);
  std::vector<QWidget*> visited;
  d.ContactCombo->setFocus();
  // One Tab per enabled control moves the focus round the whole chain. N tabs record N+1 widgets,
  // and the last must be the combo again, which shows the order wraps.
  for (std::size_t i = 0; i <= expected.size() - 1; ++i) {
    visited.push_back(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  visited.push_back(QApplication::focusWidget());
  expected.push_back(d.ContactCombo);
  EXPECT_EQ(visited, expected);
}

// One way of closing the dialog. PrintTo makes gtest print its name instead of the raw bytes of
// the struct.
struct CloseCase {
  const char* Name;
  std::function<void(ContactsSetup&)> Close;
};
void PrintTo(const CloseCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ContactsFrmClose : public ::testing::TestWithParam<CloseCase> {};

// Typing over the first name of the first record leaves the table in edit state. Whichever way the
// dialog closes, the edit is posted and the full name is recomposed. For example, first name
// "Ann", no middle name and last name "Smith" give "Ann Smith", while the second row keeps its
// stored full name.
TEST_P(ContactsFrmClose, StoresWhatWasTypedWithItsComposedName) {
  ContactsSetup setup(kTwoContacts);
  setup.Show();
  setup.TypeOver(setup.Dialog.FirstNameEdit, QStringLiteral("Ann"));
  ASSERT_EQ(setup.Contacts().State(), dsEdit);
  GetParam().Close(setup);
  EXPECT_FALSE(setup.Dialog.isVisible());
  EXPECT_EQ(setup.Contacts().State(), dsBrowse);
  EXPECT_EQ(setup.Records(),
            (std::vector<std::string>{"Ann,,Smith,Ann Smith,0711,0712,",
                                      "Mary,Ann,Jones,Mary A . Jones,,0722,0723"}));
}

// The name generator lists each instance in the test output under its case name, which must be
// unique and contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, ContactsFrmClose,
    ::testing::Values(CloseCase{"CloseButton",
                                [](ContactsSetup& s) {
                                  QTest::mouseClick(s.Dialog.CloseBtn, Qt::LeftButton);
                                }},
                      // The box keeps the focus: the post writes its text.
                      CloseCase{"CloseBox", [](ContactsSetup& s) { s.Dialog.close(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& Info) { return Info.param.Name; });

// The BeforePost hook throws, so the post made on closing fails. The dialog still hides, and one
// critical box shows the exception text with a full stop added: "Disk full" becomes "Disk full.".
TEST(ContactsFrmClose, AFailedPostIsShownAndTheDialogClosesAnyway) {
  ContactsSetup setup(kTwoContacts);
  setup.Show();
  setup.TypeOver(setup.Dialog.LastNameEdit, QStringLiteral("Brown"));
  setup.Contacts().BeforePost = [](TDataSet&) { throw std::runtime_error("Disk full"); };
  MessageBoxRecorder boxes;
  QTest::mouseClick(setup.Dialog.CloseBtn, Qt::LeftButton);
  EXPECT_FALSE(setup.Dialog.isVisible());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("Disk full."));
  EXPECT_EQ(boxes.Boxes()[0].Icon, QMessageBox::Critical);
  // The change stays pending in the table.
  EXPECT_EQ(setup.Contacts().State(), dsEdit);
  // Drops the pending change before the setup is destroyed.
  setup.Contacts().Cancel();
}

// Return in a bound box or in the navigator's record number box leaves the dialog open. Only
// Return on the focused Close button closes it, and the result is Accepted.
TEST(ContactsFrmClose, EnterClosesOnlyFromTheCloseButton) {
  ContactsSetup setup(kTwoContacts);
  setup.Show();
  // The static_cast assumes the record number control is a QLineEdit.
  QLineEdit* recNo = static_cast<QLineEdit*>(setup.Dialog.DBAccessNavigator1->Control(nbRecNo));
  for (QWidget* box : std::vector<QWidget*>{setup.Dialog.MiddleNameEdit, recNo}) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(setup.Dialog.isVisible()) << box->objectName().toStdString();
  }
  setup.Dialog.CloseBtn->setFocus();
  QTest::keyClick(setup.Dialog.CloseBtn, Qt::Key_Return);
  EXPECT_FALSE(setup.Dialog.isVisible());
  EXPECT_EQ(setup.Dialog.result(), QDialog::Accepted);
}

// File is the initial contacts.csv (empty means no file), Act is what the user does, and Records
// holds the stored rows expected after Close.
struct EditCase {
  const char* Name;
  std::string File;
  std::function<void(ContactsSetup&)> Act;
  std::vector<std::string> Records;
};
void PrintTo(const EditCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ContactsFrmEdit : public ::testing::TestWithParam<EditCase> {};

// The Close button posts any pending edit, so the rows read back show what Act left behind.
TEST_P(ContactsFrmEdit, StoresTheContactsAsTheNavigatorAndBoxesLeaveThem) {
  const EditCase& c = GetParam();
  ContactsSetup setup(c.File);
  setup.Show();
  c.Act(setup);
  QTest::mouseClick(setup.Dialog.CloseBtn, Qt::LeftButton);
  EXPECT_EQ(setup.Records(), c.Records);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactsFrmEdit,
    ::testing::Values(
        // Nothing was written, so no name was composed; the lookups list an empty row for it.
        EditCase{"NewThenCloseStoresAnEmptyRecord",
                 kTwoContacts,
                 [](ContactsSetup& s) { s.Click(nbNew); },
                 {"John,,Smith,John Smith,0711,0712,", "Mary,Ann,Jones,Mary A . Jones,,0722,0723",
                  ",,,,,,"}},
        EditCase{"NewThenPriorDiscardsIt",
                 kTwoContacts,
                 [](ContactsSetup& s) {
                   // Prior on a new record that was never typed into discards it instead of
                   // posting, so the count stays at two.
                   s.Click(nbNew);
                   s.Click(nbPrior);
                   EXPECT_EQ(s.Contacts().RecordCount(), 2);
                 },
                 {"John,,Smith,John Smith,0711,0712,", "Mary,Ann,Jones,Mary A . Jones,,0722,0723"}},
        // The name is stored as "Zoe " and reads back without the blank, as every value does.
        EditCase{"NewTypedThenPriorPostsIt",
                 kTwoContacts,
                 [](ContactsSetup& s) {
                   // Typing makes the new record modified, so moving away with Prior posts it. Its
                   // full name is composed from the first name alone.
                   s.Click(nbNew);
                   s.TypeOver(s.Dialog.FirstNameEdit, QStringLiteral("Zoe"));
                   s.Click(nbPrior);
                   EXPECT_EQ(s.Contacts().State(), dsBrowse);
                   EXPECT_EQ(s.Contacts().RecordCount(), 3);
                 },
                 {"John,,Smith,John Smith,0711,0712,", "Mary,Ann,Jones,Mary A . Jones,,0722,0723",
                  "Zoe,,,Zoe,,,"}},
        EditCase{"TypingIntoAnEmptyTableCreatesTheFirstRecord",
                 {},
                 [](ContactsSetup& s) {
                   // With no rows, the boxes still accept typing, which starts an insert. Typing
                   // into a second box continues the same record, so the result is a single row
                   // whose full name is composed from the first name.
                   s.TypeOver(s.Dialog.FirstNameEdit, QStringLiteral("Ann"));
                   EXPECT_EQ(s.Contacts().State(), dsInsert);
                   s.TypeOver(s.Dialog.Mobile1Edit, QStringLiteral("0711"));
                 },
                 {"Ann,,,Ann,0711,,"}}),
    [](const ::testing::TestParamInfo<EditCase>& Info) { return Info.param.Name; });

// Confirming with Ok removes the only row. The boxes go blank, and Delete and the record number
// box are disabled because no record is left, but New and Insert stay enabled.
TEST(ContactsFrmDelete, TheOnlyContactLeavesAnEmptyTableThatCanStillGrow) {
  ContactsSetup setup(kHeader + "John,,Smith,John Smith,0711,,\r\n");
  setup.Show();
  MessageBoxRecorder boxes;
  boxes.SetNextAnswer(QMessageBox::Ok);
  setup.Click(nbDelete);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("Delete record?"));
  EXPECT_EQ(setup.Contacts().RecordCount(), 0);
  for (TDBEdit* box :
       {setup.Dialog.FirstNameEdit, setup.Dialog.LastNameEdit, setup.Dialog.Mobile1Edit}) {
    EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
  }
  TDBAccessNavigator& bar = *setup.Dialog.DBAccessNavigator1;
  EXPECT_FALSE(bar.Control(nbDelete)->isEnabled());
  EXPECT_FALSE(bar.Control(nbRecNo)->isEnabled());
  EXPECT_TRUE(bar.Control(nbNew)->isEnabled());
  EXPECT_TRUE(bar.Control(nbInsert)->isEnabled());
}

TEST(ContactsFrmGoTo, PostsThePendingChangeFirstAndLeavesTheMainWindowAlone) {
  ContactsSetup setup(kTwoContacts);
  TContactsFrm& d = setup.Dialog;
  setup.Show();
  setup.TypeOver(d.LastNameEdit, QStringLiteral("Brown"));
  // Choose Mary in "Go to...": the list opens on the first record.
  d.ContactCombo->DropDown();
  QTest::keyClick(d.ContactCombo->List(), Qt::Key_Down);
  QTest::keyClick(d.ContactCombo->List(), Qt::Key_Return);
  // The dialog's choice moves the shared table to the second record, yet the main window's lookup
  // stays blank and its number list stays empty, because no contact was chosen there.
  EXPECT_EQ(d.ContactCombo->Text(), "Mary A . Jones");
  EXPECT_EQ(d.FirstNameEdit->text(), QStringLiteral("Mary"));
  EXPECT_EQ(d.LastNameEdit->text(), QStringLiteral("Jones"));
  EXPECT_EQ(setup.MainFrm.ContactCombo->Text(), "");
  EXPECT_EQ(NumberList(setup.MainFrm), (std::vector<std::string>{"shown: "}));

  // Created once and reused: the lookup keeps its choice from one showing to the next.
  d.accept();
  setup.Show();
  EXPECT_EQ(d.ContactCombo->Text(), "Mary A . Jones");
  // The pending last-name change on the first record was posted before the move, so its full name
  // is recomposed from the first name and the new last name.
  EXPECT_EQ(setup.Records(),
            (std::vector<std::string>{"John,,Brown,John Brown,0711,0712,",
                                      "Mary,Ann,Jones,Mary A . Jones,,0722,0723"}));
}

// The main window shows John Smith; the dialog changes another contact and posts it on closing.
// The number list must keep John's numbers, which are the ones Send will use under his name.
TEST(ContactsFrmRecipient, APostRefillsTheMainWindowsNumbersOnlyForTheContactItShows) {
  ContactsSetup setup(kTwoContacts);
  TMainFrm& m = setup.MainFrm;
  m.ContactCombo->DropDown();
  // Home then Return picks the first contact. Its list holds its two non-empty mobiles (the empty
  // third is left out) and shows the first of them.
  QTest::keyClick(m.ContactCombo->List(), Qt::Key_Home);
  QTest::keyClick(m.ContactCombo->List(), Qt::Key_Return);
  ASSERT_EQ(m.ContactCombo->Text(), "John Smith");
  ASSERT_EQ(NumberList(m), (std::vector<std::string>{"0711", "0712", "shown: 0711"}));

  setup.Show();
  // Next moves the shared table to the second contact. Posting its changed MOBILE1 leaves the
  // table on that row, yet the main window keeps the first contact's numbers.
  setup.Click(nbNext);
  setup.TypeOver(setup.Dialog.Mobile1Edit, QStringLiteral("0720"));
  QTest::mouseClick(setup.Dialog.CloseBtn, Qt::LeftButton);
  EXPECT_EQ(m.Tables.ContactsDS.FieldByName("MOBILE1").AsString(), "0720");
  EXPECT_EQ(m.ContactCombo->Text(), "John Smith");
  EXPECT_EQ(NumberList(m), (std::vector<std::string>{"0711", "0712", "shown: 0711"}));

  // John's own change reaches the list.
  setup.Show();
  // First returns the table to the contact the main window shows. Posting its change refills the
  // list, which now holds and shows the new first mobile.
  setup.Click(nbFirst);
  setup.TypeOver(setup.Dialog.Mobile1Edit, QStringLiteral("0710"));
  setup.Dialog.close();
  EXPECT_EQ(NumberList(m), (std::vector<std::string>{"0710", "0712", "shown: 0710"}));
}

}  // namespace
}  // namespace wrenly

namespace wrenly {
namespace {

// A phone's export of five contacts: three new (one with a home number before its mobile), one
// already in the address book by its number, one without any number.
const std::string kPhoneExport =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nowak;Łukasz;;;\r\nFN:Łukasz Nowak\r\n"
    "TEL;TYPE=HOME:+48 22 111 22 33\r\nTEL;TYPE=CELL:+48 600 700 800\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roe;Bob;;;\r\nFN:Bob Roe\r\nTEL;TYPE=CELL:+44 7700 900999\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann;;;\r\nTEL;CELL:+44 7700 900123\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Smith John\r\nTEL;TYPE=CELL:0711\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nobody;No;;;\r\nEMAIL:no@x.example\r\nEND:VCARD\r\n";

// The existing row shares its MOBILE1 with one card, so that card counts as already in the address
// book. A card without TEL counts as having no number. Numbers keep only their digits, so "+48 600
// 700 800" becomes "48600700800". A CELL number goes before a HOME number even when it comes
// second in the card. A card without FN gets its full name composed from N.
TEST(ContactsFrmImport, PreviewsThenAppendsTheNewContactsMobilesFirst) {
  ContactsSetup setup(kHeader + "John,,Smith,John Smith,0711,,\r\n");
  setup.Dir.Write("phone.vcf", kPhoneExport);
  // ChooseFile takes the place of the file dialog; its bool argument is ignored here.
  setup.Dialog.ChooseFile = [&](bool) {
    return QString::fromStdString((setup.Dir / "phone.vcf").string());
  };
  setup.Show();
  MessageBoxRecorder boxes;
  boxes.SetNextAnswer(QMessageBox::Ok);
  QTest::mouseClick(setup.Dialog.ImportBtn, Qt::LeftButton);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const std::string preview = FromQString(boxes.Boxes()[0].Text);
  for (const char* part : {"3 contacts will be added", "1 is already in the address book",
                           "1 has no number", "Łukasz Nowak  48600700800"}) {
    EXPECT_NE(preview.find(part), std::string::npos) << part << "\n" << preview;
  }
  // After closing, the file read back shows that the three new rows were appended after the
  // existing one, in card order.
  setup.Dialog.reject();
  setup.MainFrm.CloseTables();
  EXPECT_EQ(setup.Dir.Read("contacts.csv"),
            kHeader +
                "John,,Smith,John Smith,0711,,\r\n"
                "Łukasz,,Nowak,Łukasz Nowak,48600700800,48221112233,\r\n"
                "Bob,,Roe,Bob Roe,447700900999,,\r\n"
                "Ann,,Lee,Ann Lee,447700900123,,\r\n");
}

TEST(ContactsFrmImport, CancelOrAFileItCannotReadChangesNothing) {
  const std::string before = kHeader + "John,,Smith,John Smith,0711,,\r\n";
  ContactsSetup setup(before);
  setup.Dir.Write("phone.vcf", kPhoneExport);
  // This card stops without END:VCARD.
  setup.Dir.Write("cut.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cut;Card;;;\r\nTEL:0712\r\n");
  std::string chosen = "phone.vcf";
  // chosen is captured by reference, so changing it later redirects the next import.
  setup.Dialog.ChooseFile = [&](bool) {
    return QString::fromStdString((setup.Dir / chosen).string());
  };
  setup.Show();
  MessageBoxRecorder boxes;
  boxes.SetNextAnswer(QMessageBox::Cancel);
  QTest::mouseClick(setup.Dialog.ImportBtn, Qt::LeftButton);
  // The first import was previewed and answered Cancel, so nothing was added.
  chosen = "cut.vcf";
  QTest::mouseClick(setup.Dialog.ImportBtn, Qt::LeftButton);
  // The unreadable file raises only its error box, naming the file and a line and saying that
  // nothing was added; no preview appears for it.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  const std::string error = FromQString(boxes.Boxes()[1].Text);
  EXPECT_NE(error.find("cut.vcf\": line "), std::string::npos) << error;
  EXPECT_NE(error.find("Nothing was added"), std::string::npos) << error;
  setup.Dialog.reject();
  setup.MainFrm.CloseTables();
  EXPECT_EQ(setup.Dir.Read("contacts.csv"), before);
}

// Export writes one VERSION 3.0 card per record, with N as last name then first name. Importing
// that same file finds both records by number, so the record count stays at two.
TEST(ContactsFrmImport, WhatIsExportedImportsAsAlreadyThere) {
  ContactsSetup setup(kTwoContacts);
  setup.Dialog.ChooseFile = [&](bool) {
    return QString::fromStdString((setup.Dir / "out.vcf").string());
  };
  setup.Show();
  // Export uses the same ChooseFile hook to pick the file it writes.
  QTest::mouseClick(setup.Dialog.ExportBtn, Qt::LeftButton);
  const std::string exported = setup.Dir.Read("out.vcf");
  EXPECT_TRUE(exported.starts_with("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\n"))
      << exported;
  MessageBoxRecorder boxes;
  boxes.SetNextAnswer(QMessageBox::Ok);
  QTest::mouseClick(setup.Dialog.ImportBtn, Qt::LeftButton);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(FromQString(boxes.Boxes()[0].Text).find("2 are already in the address book"),
            std::string::npos)
      << FromQString(boxes.Boxes()[0].Text);
  EXPECT_EQ(setup.Contacts().RecordCount(), 2);
}

}  // namespace
}  // namespace wrenly
