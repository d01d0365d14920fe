/*
 * Tests a data-aware line edit bound to one field: it stays read-only until a key or paste that
 * changes its text begins an edit, or an insert on an empty table; the typed text reaches the
 * field only when the focus leaves. Escape shows the field again, a failing write keeps the focus
 * and shows an error box, and the box follows the field's size, password masking and field names
 * in any letter case. TEditForm binds the box to a chosen field of a chosen table layout and gives
 * it the focus; a second line edit is the place to move it to.
 */
#include "controls/db_edit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <stdexcept>
#include <tuple>

#include "../table/table_test_support.h"
#include "platform/message_box.h"

namespace wrenly {
namespace {

using testing::MemoryTable;
using testing::TRows;
using testing::Value;

// A shown form with a bound edit box, which has the focus, and another box to move it to.
struct TEditForm {
  // Row values fill the fields in order: gateway, user name, password for the gateway layout;
  // first, middle, last name for the contacts layout.
  explicit TEditForm(const TRows& Rows, std::string_view Field = "USERNAME",
                     void (&Configure)(TCsvDataSet&) = ConfigureGatewaysDS)
      : Table(MemoryTable(Configure, Rows)) {
    Source.SetDataSet(Table.get());
    Edit = new TDBEdit(&Form);
    Edit->setObjectName(QStringLiteral("UserEdit"));
    Edit->SetDataSource(&Source);
    Edit->SetDataField(Field);
    Other = new QLineEdit(&Form);
    Other->move(0, 30);
    Form.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    Edit->setFocus();
  }

  std::unique_ptr<TCsvDataSet> Table;
  TDataSource Source;
  QWidget Form;
  TDBEdit* Edit;
  QLineEdit* Other;
};

TEST(DBEdit, TypingBeginsAnEditAndTheFieldWaitsForTheFocusToLeave) {
  TEditForm form(TRows{{"KAPOW", "old"}});
  std::string atExit;
  form.Edit->OnExit = [&] { atExit = Value(*form.Table, "USERNAME"); };
  // Read-only until the first change begins the edit.
  EXPECT_TRUE(form.Edit->isReadOnly());
  QTest::keyClicks(form.Edit, QStringLiteral("er"));
  EXPECT_EQ(form.Table->State(), dsEdit);
  EXPECT_FALSE(form.Edit->isReadOnly());
  EXPECT_EQ(form.Edit->Text(), "older");
  // The field still holds the old value while the box shows "older".
  EXPECT_EQ(Value(*form.Table, "USERNAME"), "old");
  form.Other->setFocus();
  EXPECT_EQ(Value(*form.Table, "USERNAME"), "older");
  EXPECT_EQ(atExit, "older");
  form.Table->Post();
  // A post ends the edit, and the box turns read-only again.
  EXPECT_TRUE(form.Edit->isReadOnly());
}

// The first change of a box over a stored value, the one that begins the edit, acts as in any
// text box: on the selection or at the cursor the user left, never at the end of the old text.
struct TTypeOver {
  const char* Name;
  int Cursor;  // where the cursor is left before the change; -1 selects the whole text
  // The kind of first change: one character, a delete key, or a paste by key or by context menu.
  enum { Char, Backspace, Delete, PasteKey, PasteMenu } Change;
  const char* Text;
};

void PrintTo(const TTypeOver& Row, std::ostream* Out) {
  *Out << Row.Name;
}

// Each row runs twice, on the plain user-name field and on the password field masked with '*'.
class DBEditTypeOver : public ::testing::TestWithParam<std::tuple<TTypeOver, bool>> {};

TEST_P(DBEditTypeOver, TheFirstChangeActsOnTheSelectionOrAtTheCursor) {
  const auto& [row, masked] = GetParam();
  const char* field = masked ? "PASSWORD" : "USERNAME";
  // User name and password both hold "olduser", so one expected text serves either field.
  TEditForm form(TRows{{"KAPOW", "olduser", "olduser"}}, field);
  if (masked) {
    form.Edit->SetPasswordChar('*');
  }
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  if (row.Cursor < 0) {
    form.Edit->selectAll();
  } else {
    form.Edit->setCursorPosition(row.Cursor);
  }
  ASSERT_EQ(form.Table->State(), dsBrowse);
  switch (row.Change) {
    case TTypeOver::Char:
      QTest::keyClick(form.Edit, 'X');
      break;
    case TTypeOver::Backspace:
      QTest::keyClick(form.Edit, Qt::Key_Backspace);
      break;
    case TTypeOver::Delete:
      QTest::keyClick(form.Edit, Qt::Key_Delete);
      break;
    case TTypeOver::PasteKey:
      QTest::keyClick(form.Edit, Qt::Key_V, Qt::ControlModifier);
      break;
    case TTypeOver::PasteMenu:
      // The context menu's paste action is found by its object name.
      form.Edit->CreateContextMenu()->findChild<QAction*>(QStringLiteral("edit-paste"))->trigger();
      break;
  }
  EXPECT_EQ(form.Table->State(), dsEdit);
  EXPECT_EQ(form.Edit->Text(), row.Text);
  // The field keeps "olduser" until the focus leaves.
  EXPECT_EQ(Value(*form.Table, field), "olduser");
  form.Other->setFocus();
  EXPECT_EQ(Value(*form.Table, field), row.Text);
}

// The empty prefix leaves the generated names as the row name, plus "Masked" for the password
// runs; e.g. cursor 3 in "old|user" plus X gives "oldXuser".
INSTANTIATE_TEST_SUITE_P(
    , DBEditTypeOver,
    ::testing::Combine(
        ::testing::Values(TTypeOver{"SelectionThenChar", -1, TTypeOver::Char, "X"},
                          TTypeOver{"CursorAfterOldThenChar", 3, TTypeOver::Char, "oldXuser"},
                          TTypeOver{"SelectionThenBackspace", -1, TTypeOver::Backspace, ""},
                          TTypeOver{"CursorAtEndThenBackspace", 7, TTypeOver::Backspace, "olduse"},
                          TTypeOver{"CursorAtStartThenDelete", 0, TTypeOver::Delete, "lduser"},
                          TTypeOver{"SelectionThenPasteKey", -1, TTypeOver::PasteKey, "pasted"},
                          TTypeOver{"SelectionThenPasteMenu", -1, TTypeOver::PasteMenu, "pasted"}),
        ::testing::Bool()),
    [](const auto& Info) {
      return std::string(std::get<0>(Info.param).Name) + (std::get<1>(Info.param) ? "Masked" : "");
    });

TEST(DBEdit, TypingIntoAnEmptyTableInsertsTheFirstRecordAndAPostKeepsTheText) {
  TEditForm form(TRows{});
  QTest::keyClicks(form.Edit, QStringLiteral("Ann"));
  EXPECT_EQ(form.Table->State(), dsInsert);
  // Posting with the focus still in the box must not clear the typed text.
  form.Table->Post();  // the focus is still in the box
  EXPECT_EQ(form.Table->RecordCount(), 1);
  EXPECT_EQ(Value(*form.Table, "USERNAME"), "Ann");
  EXPECT_EQ(form.Edit->Text(), "Ann");
}

TEST(DBEdit, OnlyKeysThatChangeTheTextBeginAnEdit) {
  const struct {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    TDataSetState State;
    const char* Text;
  } cases[] = {
      {"a letter", Qt::Key_A, Qt::NoModifier, dsEdit, "olda"},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, dsEdit, "ol"},
      {"Delete", Qt::Key_Delete, Qt::NoModifier, dsEdit, "old"},
      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, dsEdit, "oldclip"},
      {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, dsEdit, "oldclip"},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, dsEdit, "old"},
      {"Left", Qt::Key_Left, Qt::NoModifier, dsBrowse, "old"},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, dsBrowse, "old"},
      {"Home", Qt::Key_Home, Qt::NoModifier, dsBrowse, "old"},
  };
  QApplication::clipboard()->setText(QStringLiteral("clip"));
  for (const auto& c : cases) {
    TEditForm form(TRows{{"KAPOW", "old"}});
    // Moves the cursor to the end without selecting.
    form.Edit->end(false);
    QTest::keyClick(form.Edit, c.Key, c.Modifiers);
    EXPECT_EQ(form.Table->State(), c.State) << c.Name;
    EXPECT_EQ(form.Edit->Text(), c.Text) << c.Name;
  }
}

// With auto-edit off, typing and pasting are both ignored and the box stays read-only.
TEST(DBEdit, TypingDoesNothingWhenTheTableWillNotEdit) {
  TEditForm form(TRows{{"KAPOW", "old"}});
  form.Source.AutoEdit = false;
  QTest::keyClicks(form.Edit, QStringLiteral("x"));
  QApplication::clipboard()->setText(QStringLiteral("clip"));
  QTest::keyClick(form.Edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.Table->State(), dsBrowse);
  EXPECT_EQ(form.Edit->Text(), "old");
  EXPECT_TRUE(form.Edit->isReadOnly());
}

TEST(DBEdit, EscapeShowsTheFieldAgainAndTheTableKeepsEditing) {
  TEditForm form(TRows{{"KAPOW", "old"}});
  QTest::keyClicks(form.Edit, QStringLiteral("xyz"));
  QTest::keyClick(form.Edit, Qt::Key_Escape);
  EXPECT_EQ(form.Edit->Text(), "old");
  // Escape selects the restored text, and the edit the typing began stays open.
  EXPECT_EQ(form.Edit->selectedText(), QStringLiteral("old"));
  EXPECT_EQ(form.Table->State(), dsEdit);
  form.Other->setFocus();
  EXPECT_EQ(Value(*form.Table, "USERNAME"), "old");
}

// Writing one field recomputes the calculated ones without telling their boxes, which show a
// field of their own only; entering such a box shows the value as it is now.
TEST(DBEdit, EnteringTheBoxShowsTheFieldAsItIsNow) {
  TEditForm form(TRows{{"John", "", "Smith"}}, "FIRSTNAME", ConfigureContactsDS);
  // The calculated full name is rebuilt from the first and last names whenever fields are
  // recalculated.
  form.Table->OnCalcFields = [](TDataSet& Table) {
    Table.FieldByName("CalcFullName")
        .SetAsString(Value(Table, "FIRSTNAME") + " " + Value(Table, "LASTNAME"));
  };
  form.Table->First();
  auto* fullName = new TDBEdit(&form.Form);
  fullName->setObjectName(QStringLiteral("FullNameEdit"));
  fullName->SetDataSource(&form.Source);
  fullName->SetDataField("CalcFullName");
  fullName->move(0, 60);
  fullName->show();
  ASSERT_EQ(fullName->Text(), "John Smith");

  QTest::keyClicks(form.Edit, QStringLiteral("ny"));
  // The click moves the focus, which writes FIRSTNAME and recalculates; entering fullName then
  // reads "Johnny Smith".
  QTest::mouseClick(fullName, Qt::LeftButton);
  EXPECT_EQ(Value(*form.Table, "FIRSTNAME"), "Johnny");
  EXPECT_EQ(fullName->Text(), "Johnny Smith");
}

TEST(DBEdit, TakesAtMostTheFieldsSizeUnlessToldOtherwise) {
  // A max length of 0 falls back to the field's size, 80 characters; 5 holds only 5 of the 85
  // typed.
  for (const auto& [maxLength, held] : {std::pair{0, 80}, std::pair{5, 5}}) {
    TEditForm form(TRows{{"KAPOW", ""}});
    form.Edit->SetMaxLength(maxLength);
    QTest::keyClicks(form.Edit, QString(85, u'a'));
    EXPECT_EQ(form.Edit->text().size(), held) << maxLength;
  }
}

TEST(DBEdit, AMixedCaseFieldNameBindsTheField) {
  TEditForm form(TRows{{"John", "Quincy", "Adams"}}, "MiddleName", ConfigureContactsDS);
  // The field is found despite the name's letter case and reports its upper-case name.
  EXPECT_EQ(form.Edit->Field()->FieldName(), "MIDDLENAME");
  EXPECT_EQ(form.Edit->Text(), "Quincy");
}

TEST(DBEdit, APasswordCharMasksTheTextOnly) {
  TEditForm form(TRows{{"KAPOW", ""}}, "PASSWORD");
  form.Edit->SetPasswordChar('*');
  QTest::keyClicks(form.Edit, QStringLiteral("s3cr"));
  // Only the display is masked; the field receives the real characters.
  EXPECT_EQ(form.Edit->displayText(), QStringLiteral("****"));
  form.Other->setFocus();
  EXPECT_EQ(Value(*form.Table, "PASSWORD"), "s3cr");
}

TEST(DBEdit, TheContextMenusPasteAsksForTheEditFirst) {
  TEditForm form(TRows{{"KAPOW", "old"}});
  QApplication::clipboard()->setText(QStringLiteral("clip"));
  form.Edit->end(false);
  // The menu is built by the box itself and returned owned by a unique_ptr.
  std::unique_ptr<QMenu> menu = form.Edit->CreateContextMenu();
  QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
  ASSERT_NE(paste, nullptr);
  ASSERT_TRUE(paste->isEnabled());
  paste->trigger();
  EXPECT_EQ(form.Table->State(), dsEdit);
  EXPECT_EQ(form.Edit->Text(), "oldclip");
}

TEST(DBEdit, AWriteThatFailsKeepsTheFocusAndTheTextAndIsShown) {
  TEditForm form(TRows{{"John"}}, "FIRSTNAME", ConfigureContactsDS);
  form.Table->OnCalcFields = [](TDataSet& Table) {
    // Writing "Johnny" makes the recalculation throw, so the write fails.
    if (Table.FieldByName("FIRSTNAME").AsString() == "Johnny") {
      throw std::runtime_error("No nicknames");
    }
  };
  bool exited = false;
  form.Edit->OnExit = [&] { exited = true; };
  QTest::keyClicks(form.Edit, QStringLiteral("ny"));
  // Records the error box from the write the focus change triggers.
  MessageBoxRecorder boxes;
  form.Other->setFocus();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // The exception's message is shown with a full stop added.
  EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("No nicknames."));
  EXPECT_EQ(QApplication::focusWidget(), form.Edit);
  EXPECT_EQ(form.Edit->selectedText(), QStringLiteral("Johnny"));
  EXPECT_TRUE(form.Edit->DataLink().Modified());  // still to be written
  // The focus never really left, so OnExit was not called.
  EXPECT_FALSE(exited);
}

}  // namespace
}  // namespace wrenly
