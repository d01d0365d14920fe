/*
 * Exercises a record navigation bar bound through a data source to a gateway table: the layout of
 * its nine controls, which of them are enabled at each end of the table or with no table, delete
 * confirmation through a recorded message box, where New and Insert put records, the record-number
 * box, and press-and-hold repeat of Prior and Next. TNavigatorForm builds the table, the source
 * and the bar in that order and gives the bar a manual clock, so repeat timing moves only when a
 * test calls Time.Advance. The numbers shown are zero-based.
 */
#include "controls/db_access_navigator.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "../table/table_test_support.h"
#include "manual_time.h"
#include "platform/message_box.h"
#include "table/data_link.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::MemoryTable;
using testing::TManualTime;
using testing::TRows;
using testing::Value;

// Single-column rows "G0", "G1", ..., filling only the first field.
TRows Gateways(int Count) {
  TRows rows;
  for (int i = 0; i < Count; ++i) {
    rows.push_back({"G" + std::to_string(i)});
  }
  return rows;
}

// A shown bar over a table of Count records, or over an open table, its repeat timer the test's.
struct TNavigatorForm {
  explicit TNavigatorForm(int Count)
      : TNavigatorForm(MemoryTable(ConfigureGatewaysDS, Gateways(Count))) {}
  // The source gets the table before the bar is bound to it, and the clock before the source, so
  // the bar never runs on real time; the window must be active for the focus and key tests.
  explicit TNavigatorForm(std::unique_ptr<TCsvDataSet> Opened) : Table(std::move(Opened)) {
    Source.SetDataSet(Table.get());
    Bar = new TDBAccessNavigator(&Form);
    Bar->setObjectName(QStringLiteral("DBAccessNavigator1"));
    Bar->SetTimeSource(Time);
    Bar->SetDataSource(&Source);
    Form.resize(300, 60);
    Form.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
  }

  QWidget* Control(TNavigateBtn Button) const { return Bar->Control(Button); }
  void Click(TNavigateBtn Button) const { QTest::mouseClick(Control(Button), Qt::LeftButton); }
  // The number and count controls are line edits, so their text is read directly.
  QString Number() const { return static_cast<QLineEdit*>(Control(nbRecNo))->text(); }
  QString Count() const { return static_cast<QLineEdit*>(Control(nbRecordCount))->text(); }
  // The enabled controls, by member name.
  std::string Enabled() const {
    std::string names;
    for (int i = 0; i < kNavigateBtnCount; ++i) {
      QWidget* control = Control(static_cast<TNavigateBtn>(i));
      if (control->isEnabled()) {
        names += (names.empty() ? "" : " ") + control->objectName().toStdString();
      }
    }
    return names;
  }

  TManualTime Time;
  std::unique_ptr<TCsvDataSet> Table;
  TDataSource Source;
  // Declared after the table and the source, so it is destroyed first, taking its child bar with
  // it before the objects the bar refers to.
  QWidget Form;
  // Owned by Form as its Qt child.
  TDBAccessNavigator* Bar;
};

TEST(DBAccessNavigator, LaysOutItsNineControlsTouchingLeftToRight) {
  TNavigatorForm form(3);
  const struct {
    TNavigateBtn Button;
    const char* Name;
    QRect Geometry;
  } controls[] = {
      {nbFirst, "nbFirst", {0, 0, 20, 21}},     {nbPrior, "nbPrior", {20, 0, 20, 21}},
      {nbRecNo, "nbRecNo", {40, 0, 60, 21}},    {nbRecordCount, "nbRecordCount", {120, 0, 60, 21}},
      {nbNext, "nbNext", {180, 0, 20, 21}},     {nbLast, "nbLast", {200, 0, 20, 21}},
      {nbNew, "nbNew", {220, 0, 20, 21}},       {nbInsert, "nbInsert", {240, 0, 20, 21}},
      {nbDelete, "nbDelete", {260, 0, 20, 21}},
  };
  for (const auto& c : controls) {
    QWidget* control = form.Control(c.Button);
    EXPECT_EQ(control->objectName().toStdString(), c.Name);
    EXPECT_EQ(control->geometry(), c.Geometry) << c.Name;
    // Only the buttons are checked here: icon only, 16x16, reachable by Tab but not by click
    // focus.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      EXPECT_TRUE(button->text().isEmpty()) << c.Name;
      EXPECT_EQ(button->icon().pixmap(16, 16).size(), QSize(16, 16)) << c.Name;
      EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << c.Name;
    }
  }
  EXPECT_EQ(form.Bar->OfLabel()->text(), QStringLiteral(" of "));
  EXPECT_EQ(form.Bar->OfLabel()->geometry(), QRect(100, 0, 20, 21));
  EXPECT_EQ(form.Bar->OfLabel()->alignment(), Qt::AlignCenter);
  EXPECT_TRUE(static_cast<QLineEdit*>(form.Control(nbRecordCount))->isReadOnly());
  // Seven 20-pixel buttons, two 60-pixel boxes and the 20-pixel " of " label: 140 + 120 + 20 =
  // 280.
  EXPECT_EQ(form.Bar->sizeHint(), QSize(280, 21));
  EXPECT_EQ(form.Bar->focusPolicy(), Qt::NoFocus);
}

// Three records: at the last Next and Last are off and the number is 2; at the first First and
// Prior are off and it is 0.
TEST(DBAccessNavigator, FollowsTheEndsOfTheTableWithZeroBasedNumbers) {
  TNavigatorForm form(3);
  form.Click(nbLast);
  EXPECT_EQ(form.Enabled(), "nbFirst nbPrior nbRecNo nbRecordCount nbNew nbInsert nbDelete");
  EXPECT_EQ(form.Number(), QStringLiteral("2"));
  EXPECT_EQ(form.Count(), QStringLiteral("3"));
  form.Click(nbFirst);
  EXPECT_EQ(form.Enabled(), "nbRecNo nbRecordCount nbNext nbLast nbNew nbInsert nbDelete");
  EXPECT_EQ(form.Number(), QStringLiteral("0"));
  EXPECT_EQ(form.Count(), QStringLiteral("3"));
}

TEST(DBAccessNavigator, OnAnEmptyTableOnlyNewAndInsertAct) {
  TNavigatorForm form(0);
  // With no records even the number box is off; only the count, New and Insert stay on.
  EXPECT_EQ(form.Enabled(), "nbRecordCount nbNew nbInsert");
  EXPECT_EQ(form.Count(), QStringLiteral("0"));
}

TEST(DBAccessNavigator, EverythingIsDisabledUntilTheTableOpens) {
  TNavigatorForm form(3);
  form.Table->Close();
  EXPECT_EQ(form.Enabled(), "");
  form.Table->Open();
  // After reopening, the bar shows the same set as over an empty table.
  EXPECT_EQ(form.Enabled(), "nbRecordCount nbNew nbInsert");
  form.Bar->SetDataSource(nullptr);
  EXPECT_EQ(form.Enabled(), "");
}

TEST(DBAccessNavigator, DeleteAsksFirstAndCancelKeepsTheRecord) {
  // A new form per answer, with the second record, G1, current before the delete.
  for (const auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
    TNavigatorForm form(3);
    form.Click(nbNext);
    MessageBoxRecorder boxes;
    boxes.SetNextAnswer(answer);
    form.Click(nbDelete);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Title, QStringLiteral("Confirm"));
    EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("Delete record?"));
    EXPECT_EQ(boxes.Boxes()[0].Icon, QMessageBox::Question);
    EXPECT_EQ(boxes.Boxes()[0].Buttons, QMessageBox::Ok | QMessageBox::Cancel);
    const bool deleted = answer == QMessageBox::Ok;
    // An accepted delete removes G1, leaves G2 current and updates the count box; Cancel leaves
    // all three.
    EXPECT_EQ(form.Table->RecordCount(), deleted ? 2 : 3);
    EXPECT_EQ(Value(*form.Table, "GATEWAY"), deleted ? "G2" : "G1");
    EXPECT_EQ(form.Count().toInt(), form.Table->RecordCount());
  }
}

TEST(DBAccessNavigator, NewThenPriorDiscardsTheUntouchedRecord) {
  TNavigatorForm form(3);
  form.Click(nbNew);
  EXPECT_EQ(form.Table->State(), dsInsert);
  // A new record is numbered one past the last, 3 here.
  EXPECT_EQ(form.Number(), QStringLiteral("3"));
  form.Click(nbPrior);
  // Moving off an untouched new record cancels it instead of posting it.
  EXPECT_EQ(form.Table->State(), dsBrowse);
  EXPECT_EQ(form.Table->RecordCount(), 3);
  EXPECT_EQ(form.Count(), QStringLiteral("3"));
}

// A post leaves the table at neither end, so the bar offers Next and Last again even on the
// last record; Next then finds the end once more.
TEST(DBAccessNavigator, AfterAPostNextAndLastAreOfferedAgain) {
  TNavigatorForm form(3);
  form.Click(nbLast);
  form.Click(nbNew);
  form.Table->FieldByName("GATEWAY").SetAsString("G3");
  form.Table->Post();
  EXPECT_EQ(form.Enabled(),
            "nbFirst nbPrior nbRecNo nbRecordCount nbNext nbLast nbNew nbInsert nbDelete");
  EXPECT_EQ(form.Number(), QStringLiteral("3"));
  EXPECT_EQ(form.Count(), QStringLiteral("4"));
  // From the posted last record Next finds no further one and turns Next and Last off again.
  form.Click(nbNext);
  EXPECT_EQ(form.Enabled(), "nbFirst nbPrior nbRecNo nbRecordCount nbNew nbInsert nbDelete");
  EXPECT_EQ(Value(*form.Table, "GATEWAY"), "G3");
}

// Seen where it lasts: in the order of the lines written to the file.
TEST(DBAccessNavigator, InsertGoesBeforeTheCurrentRecordAndNewAfterTheLast) {
  const std::string header = "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n";
  testing::TempDir dir;
  // The table reads and writes gateways.csv in the current directory, which is now the temporary
  // one.
  testing::ScopedCurrentDir inDir(dir.Path());
  dir.Write("gateways.csv", header + "A,,,,,\r\nB,,,,,\r\nC,,,,,\r\n");
  auto table = std::make_unique<TCsvDataSet>();
  ConfigureGatewaysDS(*table);
  table->Open();
  TNavigatorForm form(std::move(table));

  // Next makes B current, so Insert puts its record before B.
  form.Click(nbNext);
  form.Click(nbInsert);
  form.Table->FieldByName("GATEWAY").SetAsString("INSERTED");
  form.Click(nbNew);  // posts the inserted record first
  form.Table->FieldByName("GATEWAY").SetAsString("NEW");
  // Moving to the first record posts NEW, and closing writes the file that is read back below.
  form.Click(nbFirst);
  form.Table->Close();
  EXPECT_EQ(dir.Read("gateways.csv"),
            header + "A,,,,,\r\nINSERTED,,,,,\r\nB,,,,,\r\nC,,,,,\r\nNEW,,,,,\r\n");
}

TEST(DBAccessNavigator, AFailingActionIsSwallowed) {
  TNavigatorForm form(3);
  // Every post fails, so any navigation that must post first fails too.
  form.Table->BeforePost = [](TDataSet&) { throw std::runtime_error("refused"); };
  form.Table->Edit();
  form.Table->FieldByName("USERNAME").SetAsString("me");
  form.Click(nbNext);  // must post first, and cannot; the test's main fails on any box
  // The failed post leaves the edit open and the table on record 0, and the number box agrees.
  EXPECT_EQ(form.Table->State(), dsEdit);
  EXPECT_EQ(form.Table->RecNo(), 0);
  EXPECT_EQ(form.Number(), QStringLiteral("0"));
}

TEST(DBAccessNavigator, TheNumberBoxGoesOnlyToExistingRecords) {
  const struct {
    const char* Typed;
    int RecNo;
    const char* Shown;
  } cases[] = {{"2", 2, "2"}, {"0", 0, "0"}, {"3", 1, "1"}, {"-1", 1, "1"}, {"two", 1, "two"}};
  for (const auto& c : cases) {
    TNavigatorForm form(3);
    form.Click(nbNext);
    auto* box = static_cast<QLineEdit*>(form.Control(nbRecNo));
    box->setFocus();
    // Selecting everything lets the typed digits replace the shown number.
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(c.Typed));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(form.Table->RecNo(), c.RecNo) << c.Typed;
    EXPECT_EQ(form.Number().toStdString(), c.Shown) << c.Typed;
  }
}

struct NumberBoxCase {
  const char* Name;
  // Takes both controls so that one case can click away from the box.
  void (*Act)(QLineEdit& Box, QWidget& Elsewhere);  // another control of the form
};
// Names each case in test output by its Name.
void PrintTo(const NumberBoxCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class DBAccessNavigatorNumberBox : public ::testing::TestWithParam<NumberBoxCase> {};

TEST_P(DBAccessNavigatorNumberBox, GoesToTheTypedRecord) {
  TNavigatorForm form(3);
  // A second focusable control on the form, owned by it, to take the focus from the box.
  auto* elsewhere = new QLineEdit(&form.Form);
  elsewhere->move(0, 30);
  elsewhere->show();
  auto* box = static_cast<QLineEdit*>(form.Control(nbRecNo));
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("2"));
  GetParam().Act(*box, *elsewhere);
  EXPECT_EQ(form.Table->RecNo(), 2);
  EXPECT_EQ(form.Number(), QStringLiteral("2"));
}

// Enter, Tab, a click elsewhere and a click on the box itself must each go to the typed record;
// the generator uses Name as the test-name suffix, so names must be plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    Ways, DBAccessNavigatorNumberBox,
    ::testing::Values(
        NumberBoxCase{"Enter",
                      [](QLineEdit& Box, QWidget&) { QTest::keyClick(&Box, Qt::Key_Return); }},
        NumberBoxCase{"TabLeavesIt",
                      [](QLineEdit& Box, QWidget&) { QTest::keyClick(&Box, Qt::Key_Tab); }},
        NumberBoxCase{
            "ClickElsewhere",
            [](QLineEdit&, QWidget& Elsewhere) { QTest::mouseClick(&Elsewhere, Qt::LeftButton); }},
        NumberBoxCase{"ClickOnIt",
                      [](QLineEdit& Box, QWidget&) { QTest::mouseClick(&Box, Qt::LeftButton); }}),
    [](const ::testing::TestParamInfo<NumberBoxCase>& Info) { return Info.param.Name; });

// A plain click steps once, on release. Held, the button first steps at 400 ms, then every 100 ms:
// 300 ms more gives three steps, record 2 to 5.
TEST(DBAccessNavigator, PriorAndNextRepeatWhileHeld) {
  TNavigatorForm form(10);
  QWidget* next = form.Control(nbNext);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(form.Table->RecNo(), 1);
  QTest::mousePress(next, Qt::LeftButton);
  form.Time.Advance(399);
  EXPECT_EQ(form.Table->RecNo(), 1);
  form.Time.Advance(1);
  EXPECT_EQ(form.Table->RecNo(), 2);
  form.Time.Advance(300);
  EXPECT_EQ(form.Table->RecNo(), 5);
  QTest::mouseRelease(next, Qt::LeftButton);  // the release after repeats adds no step
  form.Time.Advance(1000);
  EXPECT_EQ(form.Table->RecNo(), 5);
}

TEST(DBAccessNavigator, RepeatingStopsWhileThePointerIsOffTheHeldButton) {
  TNavigatorForm form(10);
  QWidget* next = form.Control(nbNext);
  // 30 pixels right of the button, level with its middle.
  const QPoint off(next->width() + 30, next->height() / 2);
  QTest::mousePress(next, Qt::LeftButton);
  form.Time.Advance(400);
  EXPECT_EQ(form.Table->RecNo(), 1);
  // Off the button, holding adds no steps, and releasing there adds no step either.
  QTest::mouseMove(next, off);
  form.Time.Advance(1000);
  EXPECT_EQ(form.Table->RecNo(), 1);
  QTest::mouseRelease(next, Qt::LeftButton, {}, off);
  form.Time.Advance(1000);
  EXPECT_EQ(form.Table->RecNo(), 1);
}

}  // namespace
}  // namespace wrenly
