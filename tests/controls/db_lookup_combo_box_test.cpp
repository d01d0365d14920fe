/*
 * Drives a TDBLookupComboBox widget on a real, shown form with mouse, key and focus events. It
 * checks the drop-down list's size and placement, the ways the list closes (accepting, Escape,
 * outside presses, focus loss), type-ahead search, drag-scrolling past the list, the list's scroll
 * bar, and what screen readers see. Each test builds its own TLookupForm, whose TManualTime is
 * shared with the combo. Timed behaviour therefore moves only when a test calls Advance.
 */
#include "controls/db_lookup_combo_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <string>
#include <vector>

#include "../table/table_test_support.h"
#include "manual_time.h"

namespace wrenly {
namespace {

using testing::MemoryTable;
using testing::TManualTime;
using testing::TRows;

// A shown form with a contact lookup of FULLNAME, which has the focus, over contacts of the
// given full names. The lookup's clock is the test's.
struct TLookupForm {
  // Each name becomes one row with only the fourth column filled and the other three empty.
  explicit TLookupForm(const std::vector<std::string>& Names) {
    TRows rows;
    for (const std::string& name : Names) {
      rows.push_back({"", "", "", name});
    }
    Table = MemoryTable(ConfigureContactsDS, rows);
    Source.SetDataSet(Table.get());
    Combo = new TDBLookupComboBox(&Form);
    Combo->setObjectName(QStringLiteral("ContactCombo"));
    // A 201 by 21 box: the tests expect the list to be 201 wide and to start at the box's y of 21,
    // just under its bottom edge.
    Combo->setGeometry(10, 10, 201, 21);
    // Set before any key or mouse event, so search pauses and drag ticks are measured on the
    // test's clock.
    Combo->SetTimeSource(Time);
    Combo->SetListSource(&Source);
    Combo->SetKeyField("FULLNAME");
    Combo->SetListField("FULLNAME");
    // Counts every close of the list, whether or not a row is accepted.
    Combo->OnCloseUp = [this] { ++CloseUps; };
    // A second focusable widget, so the focus can leave the lookup.
    Other = new QLineEdit(&Form);
    Other->move(10, 50);
    Form.resize(300, 200);
    Form.show();
    // The form must be active, or the key and focus events below would not reach the combo.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    Combo->setFocus();
  }

  QWidget* List() const { return Combo->List(); }
  // The 1 skips the list's top border, matching the 2 pixels the height test adds for both
  // borders. With a row height of 16, row 2 centres at y = 1 + 32 + 8 = 41.
  QPoint RowCentre(int Row) const {
    const int height = Combo->List()->RowHeight();
    return {List()->width() / 2, 1 + Row * height + height / 2};
  }

  // Members are destroyed in reverse order, so Form, and the combo it owns, goes before Source,
  // Table and Time, which the combo points at.
  TManualTime Time;
  std::unique_ptr<TCsvDataSet> Table;
  TDataSource Source;
  QWidget Form;
  // Owned by Form as its child widget.
  TDBLookupComboBox* Combo;
  QLineEdit* Other;
  int CloseUps = 0;
};

std::vector<std::string> Numbered(int Count) {
  std::vector<std::string> names;
  for (int i = 0; i < Count; ++i) {
    names.push_back("Contact " + std::to_string(i));
  }
  return names;
}

// 3 records give 3 rows, while 10 records are capped at 7 rows. The height is rows times the row
// height plus 2 border pixels.
TEST(DBLookupComboBox, APressOpensAListOfOneRowPerRecordUpToSeven) {
  for (const auto& [records, rows] : {std::pair{3, 3}, std::pair{10, 7}}) {
    TLookupForm form(Numbered(records));
    QTest::mousePress(form.Combo, Qt::LeftButton);
    ASSERT_TRUE(form.List()->isVisible()) << records;
    EXPECT_EQ(form.List()->height(), rows * form.Combo->List()->RowHeight() + 2) << records;
    EXPECT_EQ(form.List()->width(), 201);
    // The list opens flush under the box, at the box's bottom-left corner in screen coordinates.
    EXPECT_EQ(form.List()->mapToGlobal(QPoint(0, 0)), form.Combo->mapToGlobal(QPoint(0, 21)));
    // Releasing where the press began, on the box, leaves the list open.
    QTest::mouseRelease(form.Combo, Qt::LeftButton);
    EXPECT_TRUE(form.List()->isVisible()) << records;
    EXPECT_EQ(form.CloseUps, 0);
  }
}

// Press on the box, drag over row 1, release on row 2: the release row is the one accepted. RecNo
// 2 is the third record, Joan.
TEST(DBLookupComboBox, ReleasingTheButtonOnARowAcceptsIt) {
  TLookupForm form({"Adam", "John Smith", "Joan"});
  QTest::mousePress(form.Combo, Qt::LeftButton);
  QTest::mouseMove(form.List(), form.RowCentre(1));
  QTest::mouseRelease(form.List(), Qt::LeftButton, {}, form.RowCentre(2));
  EXPECT_FALSE(form.List()->isVisible());
  EXPECT_EQ(form.Combo->Text(), "Joan");
  EXPECT_EQ(form.Table->RecNo(), 2);
  EXPECT_EQ(form.CloseUps, 1);
}

// Alt+Down opens the list. Two Downs move the cursor from Adam (0) to Joan (2), and Escape closes
// the list without changing the text. A cancelled close still counts as a close-up.
TEST(DBLookupComboBox, EscapeAfterBrowsingLeavesTheCursorMovedAndTheTextAsItWas) {
  TLookupForm form({"Adam", "John Smith", "Joan"});
  form.Combo->SetKeyValue("Adam");
  QTest::keyClick(form.Combo, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(form.List()->isVisible());
  QTest::keyClick(form.List(), Qt::Key_Down);
  QTest::keyClick(form.List(), Qt::Key_Down);
  QTest::keyClick(form.List(), Qt::Key_Escape);
  EXPECT_FALSE(form.List()->isVisible());
  EXPECT_EQ(form.Table->RecNo(), 2);
  EXPECT_EQ(form.Combo->Text(), "Adam");
  EXPECT_EQ(form.CloseUps, 1);
}

// Both ways close the list without accepting the row browsed to, and each counts one close-up.
TEST(DBLookupComboBox, AClickOutsideTheListOrLeavingTheBoxDismissesIt) {
  const struct {
    const char* Name;
    std::function<void(TLookupForm&)> Dismiss;
  } cases[] = {
      {"a press on the box",
       [](TLookupForm& f) {
         // The box's point (5,5) is translated into the list's coordinates and sent to the list,
         // so the press falls outside the list's area.
         QTest::mousePress(f.List(), Qt::LeftButton, {},
                           f.List()->mapFromGlobal(f.Combo->mapToGlobal(QPoint(5, 5))));
       }},
      {"the focus moving on", [](TLookupForm& f) { f.Other->setFocus(); }},
  };
  for (const auto& c : cases) {
    TLookupForm form({"Adam", "John Smith"});
    form.Combo->SetKeyValue("Adam");
    form.Combo->DropDown();
    QTest::keyClick(form.List(), Qt::Key_Down);
    c.Dismiss(form);
    EXPECT_FALSE(form.List()->isVisible()) << c.Name;
    EXPECT_EQ(form.Combo->Text(), "Adam") << c.Name;
    EXPECT_EQ(form.CloseUps, 1) << c.Name;
  }
}

// "jo" finds the first match, John Smith. A 2001 ms pause starts a new search, so "a" finds Adam.
// Down with the list closed steps to the next record without opening it.
TEST(DBLookupComboBox, TypingQuicklySearchesOnAndAPauseStartsAgain) {
  TLookupForm form({"Adam", "John Smith", "Joan"});
  QTest::keyClicks(form.Combo, QStringLiteral("jo"));
  EXPECT_EQ(form.Combo->Text(), "John Smith");
  form.Time.Advance(2001);
  QTest::keyClicks(form.Combo, QStringLiteral("a"));
  EXPECT_EQ(form.Combo->Text(), "Adam");
  QTest::keyClick(form.Combo, Qt::Key_Down);
  EXPECT_EQ(form.Combo->Text(), "John Smith");
  EXPECT_EQ(form.CloseUps, 0);
}

// A press on row 6 puts the cursor on record 6.
TEST(DBLookupComboBox, DraggingBelowTheListScrollsItByTheTick) {
  TLookupForm form(Numbered(10));
  form.Combo->DropDown();
  QTest::mousePress(form.List(), Qt::LeftButton, {}, form.RowCentre(6));
  EXPECT_EQ(form.Table->RecNo(), 6);
  // 10 pixels below the list: a step every 50 ms.
  QTest::mouseMove(form.List(), QPoint(10, form.List()->height() + 9));
  // Moving to height + 9 is 10 pixels past the list's last pixel, giving a 200 - 15 * 10 = 50 ms
  // tick. So 100 ms gives two steps, from 6 to 8.
  form.Time.Advance(100);
  EXPECT_EQ(form.Table->RecNo(), 8);
  QTest::mouseRelease(form.List(), Qt::LeftButton, {}, QPoint(10, form.List()->height() + 9));
  // After the release no further ticks move the cursor. Nothing was accepted because no key had
  // been set, so the text stays empty.
  form.Time.Advance(1000);
  EXPECT_EQ(form.Table->RecNo(), 8);
  EXPECT_FALSE(form.List()->isVisible());
  EXPECT_EQ(form.Combo->Text(), "");  // released outside: dismissed
}

// Where the scroll bar draws its thumb now.
QRect Thumb(const QScrollBar& Bar) {
  // Builds the style option from the bar's own state, so the thumb rectangle matches whatever
  // style is drawing it.
  QStyleOptionSlider option;
  option.initFrom(&Bar);
  option.orientation = Bar.orientation();
  option.minimum = Bar.minimum();
  option.maximum = Bar.maximum();
  option.sliderPosition = Bar.sliderPosition();
  option.sliderValue = Bar.value();
  option.singleStep = Bar.singleStep();
  option.pageStep = Bar.pageStep();
  return Bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                     &Bar);
}

// 7 records fit the 7 rows, so no bar is shown.
TEST(DBLookupComboBox, TheListOfMoreRecordsThanRowsScrollsByItsBarAndTheRowFollows) {
  TLookupForm few(Numbered(7));
  few.Combo->DropDown();
  EXPECT_FALSE(few.Combo->List()->ScrollBar()->isVisible());

  TLookupForm form(Numbered(10));
  form.Combo->DropDown();
  QScrollBar* bar = form.Combo->List()->ScrollBar();
  ASSERT_TRUE(bar->isVisible());
  // right() is x + width - 1, so width - 2 keeps the bar inside the list's 1-pixel border, as does
  // height - 2.
  EXPECT_EQ(bar->geometry().right(), form.List()->width() - 2);
  EXPECT_EQ(bar->height(), form.List()->height() - 2);
  // One bar position per record, 0 to 9 for 10 records, with the value following the cursor's
  // record.
  EXPECT_EQ(bar->maximum(), 9);
  EXPECT_EQ(bar->value(), 0);

  // Near the bar's bottom end, so the click lands on its down arrow, which moves one record.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 2));
  EXPECT_EQ(form.Table->RecNo(), 1);  // its arrow: one record on
  QTest::keyClick(form.List(), Qt::Key_Down);
  EXPECT_EQ(bar->value(), 2);  // and it follows the other ways of browsing

  // Pressing on the thumb's centre, whatever the style, so the moves below drag it.
  const QPoint grip = Thumb(*bar).center();
  QTest::mousePress(bar, Qt::LeftButton, {}, grip);
  QTest::mouseMove(bar, QPoint(grip.x(), bar->height() / 2));
  EXPECT_GT(form.Table->RecNo(), 2);
  // Dragging past the bar's end clamps at the last record. That record shows in row 6, the last of
  // the 7 visible rows, and the list stays open.
  QTest::mouseMove(bar, QPoint(grip.x(), bar->height() + 20));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(grip.x(), bar->height() + 20));
  EXPECT_EQ(form.Table->RecNo(), 9);
  EXPECT_EQ(form.Combo->Logic().ListKeyValue(), "Contact 9");
  EXPECT_TRUE(form.Combo->Logic().ListRowSelected(6));
  EXPECT_TRUE(form.List()->isVisible());
  EXPECT_EQ(form.CloseUps, 0);

  QTest::keyClick(form.List(), Qt::Key_Return);
  EXPECT_EQ(form.Combo->Text(), "Contact 9");
}

// Screen readers meet the lookup as they meet the toolkit's combo boxes on this desktop: a combo
// box named by its label until it shows a record, then by the record, the label still naming it
// through its relation; the open list expands it.
TEST(DBLookupComboBox, IsAComboBoxToScreenReadersNamedByItsLabelAndByTheRecordShown) {
  // Label is given the combo as its buddy, which becomes its accessible Label relation.
  TLookupForm form({"Adam", "John Smith"});
  auto* label = new QLabel(QStringLiteral("Recipient:"), &form.Form);
  label->setBuddy(form.Combo);
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form.Combo);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->role(), QAccessible::ComboBox);
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Recipient:"));
  EXPECT_EQ(box->text(QAccessible::Value), QString());
  const auto labels = box->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->object(), label);
  EXPECT_TRUE(box->state().focusable);
  EXPECT_TRUE(box->state().expandable);
  EXPECT_TRUE(box->state().collapsed);

  // Once a key is set, the shown record's text serves as both the Name and the Value.
  form.Combo->SetKeyValue("John Smith");
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("John Smith"));
  EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("John Smith"));
  form.Combo->DropDown();
  ASSERT_TRUE(form.List()->isVisible());
  EXPECT_TRUE(box->state().expanded);
  EXPECT_FALSE(box->state().collapsed);
  // Closing with false leaves the selection unaccepted, and the expanded state clears.
  form.Combo->CloseUp(false);
  EXPECT_FALSE(box->state().expanded);
}

}  // namespace
}  // namespace wrenly
