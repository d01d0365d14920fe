/*
 * Drives the SMS provider dialog through Qt Test against a hidden main window whose tables are
 * loaded from CSV files written to a temporary directory. ProviderSetup writes those files,
 * activates the main window so it opens its tables, and builds the dialog over the window's
 * tables. Each test then shows the dialog, clicks tabs, picks from the selector, types and closes,
 * and checks the layout, the table states, the message boxes and the stored rows.
 * MessageBoxRecorder and ShellRecorder capture what would have been shown or launched, and
 * LoopbackGateway answers balance requests through a proxy. Show must come before any input, and
 * Accounts must come last.
 */
#include "providers/provider_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../table/table_test_support.h"
#include "app/main_window.h"
#include "controls/db_combo_box.h"
#include "controls/db_edit.h"
#include "loopback_gateway.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "providers/provider_account.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

// Header of gateways.csv, giving six fields. A header with only three fields makes the file fail
// to open, as the test at 457 relies on.
const std::string kGatewaysHeader = "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n";
const std::string kBothAccounts =
    kGatewaysHeader + "KAPOW,kuser,kpass,,,\r\nCLICKATELL,cuser,cpass,,,3456\r\n";
const std::string kKapowDefault = "GATEWATY\r\nKAPOW\r\n";
// The no-provider notice, matched character for character, line break included.
const QString kNoProvider =
    QStringLiteral("No provider selected. Please selct provider,\r\nand create an account.");

// The dialog, counting the page changes it is told of.
class TCountingSmsGwayFrm : public TSmsGwayFrm {
 public:
  using TSmsGwayFrm::TSmsGwayFrm;
  // Counts only the calls that reach this override. The test at 480 shows that the user's tab
  // changes are counted and the program's own page switches are not.
  void GWayPageCtrlChange() override {
    ++PageChanges;
    TSmsGwayFrm::GWayPageCtrlChange();
  }
  int PageChanges = 0;
};

// The main window over a directory holding the given provider files (none when empty), with
// its tables opened as its activation opens them, and the provider dialog over it. The main
// window stays hidden, so the dialog is the one window that can be active.
struct ProviderSetup {
  // An empty argument leaves its file out entirely. Activating the main window opens the tables
  // the same way the program does. A file that fails to open leaves its table closed and raises
  // one message box, which some tests count as the first box.
  explicit ProviderSetup(const std::string& DefGway = {}, const std::string& Gateways = {}) {
    if (!DefGway.empty()) {
      Dir.Write("defgway.csv", DefGway);
    }
    if (!Gateways.empty()) {
      Dir.Write("gateways.csv", Gateways);
    }
    RunGuarded([this] { MainFrm.FormActivate(); });
  }

  void Show() {
    Dialog.show();
    // Waits until the dialog is the active window, because the focus and key checks that follow
    // depend on it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Dialog; }));
  }

  void ClickTab(int Index) {
    QTabBar* tabs = Dialog.GWayPageCtrl->tabBar();
    // Clicks the centre of the tab's rectangle, so the page change arrives through the tab bar as
    // a user's click does and reaches GWayPageCtrlChange.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Index).center());
  }

  // Drops the selector's list down and clicks the entry at Index.
  void Choose(int Index) {
    // The selector gets focus first so that leaving it later writes the choice. The popup must be
    // open for the view's entries to have rectangles to click.
    Dialog.DefProvideCombo->setFocus();
    Dialog.DefProvideCombo->showPopup();
    QAbstractItemView* list = Dialog.DefProvideCombo->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(Index, 0)).center());
  }

  void Type(QWidget* Box, const QString& Text) {
    // Clicks the box to give it focus before typing. The tests show that the typed text is
    // appended to what the box already held, so "cpass" becomes "cpasssecret".
    QTest::mouseClick(Box, Qt::LeftButton);
    QTest::keyClicks(Box, Text);
  }

  std::string Account(const char* Field) const {
    // Reads the account table's current record, so the result depends on where the cursor sits.
    return MainFrm.Tables.GatewaysDS.FieldByName(Field).AsString();
  }

  // Every account record as its file line would hold it. Moves the cursor and settles an edit,
  // so it comes last.
  std::vector<std::string> Accounts() { return testing::StoredRows(MainFrm.Tables.GatewaysDS); }

  // Member order matters. The directory exists before the current directory moves into it, the
  // main window is built afterwards so it opens files from there, and the dialog is built last
  // over the window's tables.
  testing::TempDir Dir;
  testing::ScopedCurrentDir Current{Dir.Path()};
  TMainFrm MainFrm;
  TCountingSmsGwayFrm Dialog{MainFrm.Tables, &MainFrm};
};

TEST(SmsGwayFrmLayout, HasItsPagesAndControlsBoundToTheMainWindowsTables) {
  ProviderSetup setup;
  TSmsGwayFrm& d = setup.Dialog;
  setup.Show();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("SMS Service Providers"));
  // The size is fixed: the minimum and maximum sizes are checked equal below.
  EXPECT_EQ(d.size(), QSize(343, 189));
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(d.parentWidget(), &setup.MainFrm);
  EXPECT_EQ(d.GWayPageCtrl->geometry(), QRect(0, 0, 343, 148));
  EXPECT_EQ(d.BottomPanel->geometry(), QRect(0, 148, 343, 41));

  // The expected pages in tab order with their captions; each tab is also expected to be 28 pixels
  // high.
  const std::vector<std::pair<QWidget*, QString>> pages = {
      {d.SelectDefaultGwayPage, QStringLiteral("CURRENT PROVIDER")},
      {d.ClickatellPage, QStringLiteral("CLICKATELL")},
      {d.KapowPage, QStringLiteral("KAPOW")}};
  ASSERT_EQ(d.GWayPageCtrl->count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.GWayPageCtrl->widget(i), pages[i].first) << i;
    EXPECT_EQ(d.GWayPageCtrl->tabText(i), pages[i].second) << i;
    EXPECT_EQ(d.GWayPageCtrl->tabBar()->tabRect(i).height(), 28) << i;
  }

  // Name, page, position, width (0: sized to the caption), caption.
  const struct {
    const char* Name;
    QWidget* Page;
    QPoint Position;
    int Width;
    const char* Caption;
  } controls[] = {
      {"DefGwayLbl", d.SelectDefaultGwayPage, {12, 4}, 0, "Currently the used provider is:"},
      {"DefProvideCombo", d.SelectDefaultGwayPage, {164, 4}, 151, nullptr},
      {"ImportantLbl", d.SelectDefaultGwayPage, {8, 24}, 0, "IMPORTANT:"},
      {"NoteLbl",
       d.SelectDefaultGwayPage,
       {8, 40},
       321,
       "When you create an account, you must create a HTML profile.\n"
       "The Username, Password and API_ID(Kapow) are created automatically.\n"
       "Use those details from your HTML profile to enter here into the right boxes."},
      {"CUserNameLbl", d.ClickatellPage, {8, 16}, 64, "User Name:"},
      {"CPasswordLbl", d.ClickatellPage, {8, 40}, 64, "Password:"},
      {"CApiIDLbl", d.ClickatellPage, {8, 64}, 64, "API ID:"},
      {"CUserNameEdit", d.ClickatellPage, {80, 12}, 160, nullptr},
      {"CPasswordEdit", d.ClickatellPage, {80, 36}, 160, nullptr},
      {"CApiIdEdit", d.ClickatellPage, {80, 60}, 160, nullptr},
      {"NeaAccountCLKBtn", d.ClickatellPage, {248, 8}, 75, "Create Clickatell Account"},
      {"KUserNameLbl", d.KapowPage, {8, 16}, 64, "User Name:"},
      {"KPasswordLbl", d.KapowPage, {8, 40}, 64, "Password:"},
      {"KUserNameEdit", d.KapowPage, {80, 12}, 160, nullptr},
      {"KPasswordEdit", d.KapowPage, {80, 36}, 160, nullptr},
      {"NewAccountKapBtn", d.KapowPage, {248, 8}, 75, "Create  Kapow Account"},
      {"OKBtn", d.BottomPanel, {136, 8}, 75, "OK"},
  };
  // Each control is found by its object name, so renaming a control's objectName breaks this
  // lookup.
  for (const auto& c : controls) {
    auto* control = d.findChild<QWidget*>(QLatin1String(c.Name));
    ASSERT_NE(control, nullptr) << c.Name;
    EXPECT_EQ(control->parentWidget(), c.Page) << c.Name;
    EXPECT_EQ(control->pos(), c.Position) << c.Name;
    if (c.Width > 0) {
      EXPECT_EQ(control->width(), c.Width) << c.Name;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(label->text(), QString::fromLatin1(c.Caption)) << c.Name;
      // Every caption fits its label.
      EXPECT_GE(label->width(), label->sizeHint().width()) << c.Name;
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_EQ(button->text(), QString::fromLatin1(c.Caption)) << c.Name;
    }
  }
  EXPECT_EQ(d.NoteLbl->size(), QSize(321, 65));
  EXPECT_TRUE(d.NoteLbl->wordWrap());
  // Checks that the wrapped three-line note fits within its fixed height at width 321.
  EXPECT_GE(d.NoteLbl->height(), d.NoteLbl->heightForWidth(321));
  EXPECT_EQ(d.ImportantLbl->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_TRUE(d.ImportantLbl->font().bold());
  for (QPushButton* button : {d.NeaAccountCLKBtn, d.NewAccountKapBtn}) {
    EXPECT_EQ(button->size(), QSize(75, 75));
  }
  EXPECT_EQ(d.OKBtn->size(), QSize(75, 25));

  // The order matters: entry 0 is CLICKATELL and entry 1 is KAPOW, and every Choose call relies on
  // this.
  EXPECT_EQ(d.DefProvideCombo->Items(), (std::vector<std::string>{"CLICKATELL", "KAPOW"}));
  EXPECT_FALSE(d.DefProvideCombo->isEditable());
  EXPECT_EQ(d.DefProvideCombo->DataSource(), &setup.MainFrm.Tables.DefGwaySRC);
  EXPECT_EQ(d.DefProvideCombo->DataField(), "GATEWATY");
  const std::vector<std::pair<TDBEdit*, const char*>> edits = {{d.CUserNameEdit, "USERNAME"},
                                                               {d.CPasswordEdit, "PASSWORD"},
                                                               {d.CApiIdEdit, "APIID"},
                                                               {d.KUserNameEdit, "USERNAME"},
                                                               {d.KPasswordEdit, "PASSWORD"}};
  // The two password boxes mask with '*'; the others have '\0', meaning no mask.
  for (auto [edit, field] : edits) {
    EXPECT_EQ(edit->DataSource(), &setup.MainFrm.Tables.GatewaysSRC) << field;
    EXPECT_EQ(edit->DataField(), field) << field;
    const bool password = edit == d.CPasswordEdit || edit == d.KPasswordEdit;
    EXPECT_EQ(edit->PasswordChar(), password ? '*' : '\0') << field;
  }

  // The tab order: the tabs, then the controls of the page shown, then OK.
  const std::vector<QWidget*> tabOrder = {d.GWayPageCtrl->tabBar(),
                                          d.DefProvideCombo,
                                          d.CUserNameEdit,
                                          d.CPasswordEdit,
                                          d.CApiIdEdit,
                                          d.NeaAccountCLKBtn,
                                          d.KUserNameEdit,
                                          d.KPasswordEdit,
                                          d.NewAccountKapBtn,
                                          d.OKBtn};
  // Walks the whole focus chain from the tab bar back round to itself and keeps only the listed
  // widgets. Other widgets may sit in between, but the relative order must match.
  std::vector<QWidget*> chain;
  QWidget* w = d.GWayPageCtrl->tabBar();
  do {
    if (std::find(tabOrder.begin(), tabOrder.end(), w) != tabOrder.end()) {
      chain.push_back(w);
    }
    w = w->nextInFocusChain();
  } while (w != d.GWayPageCtrl->tabBar());
  EXPECT_EQ(chain, tabOrder);
}

// A default file with two records and no gateways file. Showing the dialog seeds the empty account
// table with one blank record per provider, KAPOW first, and leaves it in browse on record 0.
TEST(SmsGwayFrmShow, SeedsAnEmptyAccountTableOnceAndStartsOnTheFirstPageEachTime) {
  ProviderSetup setup("GATEWATY\r\nKAPOW\r\nCLICKATELL\r\n");
  TMainFrm& m = setup.MainFrm;
  ASSERT_EQ(m.Tables.GatewaysDS.RecordCount(), 0);
  setup.Show();

  EXPECT_EQ(setup.Dialog.GWayPageCtrl->currentIndex(), 0);
  EXPECT_EQ(m.Tables.GatewaysDS.State(), dsBrowse);
  EXPECT_EQ(setup.Account("GATEWAY"), "KAPOW");
  EXPECT_EQ(m.Tables.GatewaysDS.RecNo(), 0);

  // Elsewhere, then shown again: the first page and the first default-provider record, and no
  // further records.
  setup.ClickTab(2);
  // Moves both the page and the default-provider cursor away, so the second Show has to reset both
  // of them.
  m.Tables.DefGway.Last();
  setup.Dialog.accept();
  setup.Show();
  EXPECT_EQ(setup.Dialog.GWayPageCtrl->currentIndex(), 0);
  EXPECT_EQ(m.Tables.DefGway.RecNo(), 0);
  EXPECT_EQ(setup.Dialog.DefProvideCombo->Text(), "KAPOW");
  // There are still only two records after the second Show, because seeding happens only when the
  // table is empty.
  EXPECT_EQ(setup.Accounts(), (std::vector<std::string>{"KAPOW,,,,,", "CLICKATELL,,,,,"}));
}

TEST(SmsGwayFrmShow, LeavesAnAccountTableWithRecordsAsItWas) {
  ProviderSetup setup(kKapowDefault, kBothAccounts);
  // The cursor is put on record 1 before showing; a table that already has records is neither
  // reseeded nor moved.
  setup.MainFrm.Tables.GatewaysDS.Last();
  setup.Show();
  EXPECT_EQ(setup.MainFrm.Tables.GatewaysDS.RecNo(), 1);
  EXPECT_EQ(setup.Accounts(),
            (std::vector<std::string>{"KAPOW,kuser,kpass,,,", "CLICKATELL,cuser,cpass,,,3456"}));
}

// A table whose file failed to open stays closed: the dialog shows it empty, and neither
// showing nor choosing raises another error.
TEST(SmsGwayFrmShow, ShowsClosedTablesWithoutAnError) {
  MessageBoxRecorder boxes;
  // The header's trailing comma makes the default file fail to open; that failure is the single
  // box asserted next.
  ProviderSetup setup("GATEWATY,\r\nKAPOW\r\n");
  ASSERT_FALSE(setup.MainFrm.Tables.DefGway.Active());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  setup.Show();
  // Pressing Down in a selector bound to a closed table raises no box.
  QTest::keyClick(setup.Dialog.DefProvideCombo, Qt::Key_Down);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(setup.Dialog.GWayPageCtrl->currentIndex(), 0);
  setup.Dialog.accept();
  // Accepting adds exactly one box, the no-provider notice.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].Text, kNoProvider);
}

// The account table failed to open: choosing a provider shows no page and moves the focus
// nowhere, so nothing is posted behind the user's back. The choice itself is the selector's,
// written when the user leaves it.
TEST(SmsGwayFrmChoiceWithoutAccounts, ShowsNoPageAndPostsNothing) {
  MessageBoxRecorder boxes;
  // The three-field header makes the account file fail to open, while the default file opens.
  ProviderSetup setup(kKapowDefault, "GATEWAY,USERNAME,PASSWORD,\r\nKAPOW,kuser,kpass\r\n");
  ASSERT_TRUE(setup.MainFrm.Tables.DefGway.Active());
  ASSERT_FALSE(setup.MainFrm.Tables.GatewaysDS.Active());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  setup.Show();
  // Entry 0 is CLICKATELL. The default record goes into edit but still holds KAPOW, because the
  // choice is written only when the selector is left.
  setup.Choose(0);

  EXPECT_EQ(setup.Dialog.GWayPageCtrl->currentIndex(), TSmsGwayFrm::kCurrentProviderPage);
  EXPECT_EQ(QApplication::focusWidget(), setup.Dialog.DefProvideCombo);
  EXPECT_EQ(setup.MainFrm.Tables.DefGway.State(), dsEdit);
  EXPECT_FALSE(setup.MainFrm.Tables.DefGway.Changed());
  EXPECT_EQ(DefaultProviderName(setup.MainFrm.Tables.DefGway), "KAPOW");
  EXPECT_FALSE(setup.MainFrm.Tables.GatewaysDS.Active());
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(setup.Dialog.PageChanges, 0);

  // Clicking OK leaves the selector, which writes CLICKATELL into the one default record and posts
  // it, with no new box.
  QTest::mouseClick(setup.Dialog.OKBtn, Qt::LeftButton);
  EXPECT_EQ(setup.MainFrm.Tables.DefGway.State(), dsBrowse);
  EXPECT_EQ(DefaultProviderName(setup.MainFrm.Tables.DefGway), "CLICKATELL");
  EXPECT_EQ(setup.MainFrm.Tables.DefGway.RecordCount(), 1);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST(SmsGwayFrmPages, TheUsersPageChangesMoveTheAccountTableAndTheProgramsDoNot) {
  ProviderSetup setup(kKapowDefault, kBothAccounts);
  TSmsGwayFrm& d = setup.Dialog;
  setup.Show();
  // Before any tab is clicked, the account table sits on its first record, KAPOW. Clicking the
  // CURRENT PROVIDER tab later moves nothing, so the table stays on CLICKATELL.
  ASSERT_EQ(setup.Account("GATEWAY"), "KAPOW");

  const struct {
    const char* Name;
    std::function<void()> Act;
    int Page;
    const char* Account;
  } steps[] = {
      {"click CLICKATELL", [&] { setup.ClickTab(1); }, 1, "CLICKATELL"},
      {"click CURRENT PROVIDER", [&] { setup.ClickTab(0); }, 0, "CLICKATELL"},
      {"click KAPOW", [&] { setup.ClickTab(2); }, 2, "KAPOW"},
      {"Left on the tabs",
       [&] {
         // The tab bar needs focus for Left to move from page 2 to page 1.
         d.GWayPageCtrl->tabBar()->setFocus();
         QTest::keyClick(d.GWayPageCtrl->tabBar(), Qt::Key_Left);
       },
       1, "CLICKATELL"},
  };
  for (const auto& step : steps) {
    step.Act();
    EXPECT_EQ(d.GWayPageCtrl->currentIndex(), step.Page) << step.Name;
    EXPECT_EQ(setup.Account("GATEWAY"), step.Account) << step.Name;
  }
  EXPECT_EQ(setup.Dialog.PageChanges, 4);

  // The program's own switches: to the first page on showing, to a provider's page on choosing.
  d.accept();
  // Showing resets to page 0 and choosing entry 0 switches to page 1, yet the count stays at 4.
  setup.Show();
  setup.Choose(0);
  EXPECT_EQ(d.GWayPageCtrl->currentIndex(), 1);
  EXPECT_EQ(setup.Dialog.PageChanges, 4);
}

// A tab finds its provider's record by the whole key: a longer or shorter name, standing
// before it, is another provider's.
TEST(SmsGwayFrmPages, ATabFindsItsProvidersRecordByTheWholeKey) {
  // The near keys come before the real rows, so a prefix or partial match would stop on one of
  // them first.
  ProviderSetup setup(kKapowDefault,
                      kGatewaysHeader +
                          "KAPOWX,longer,,,,\r\nKAPO,shorter,,,,\r\n"
                          "CLICKATELLX,longer,,,,\r\nCLICKATEL,shorter,,,,\r\n"
                          "KAPOW,kuser,kpass,,,\r\nCLICKATELL,cuser,cpass,,,3456\r\n");
  setup.Show();
  setup.ClickTab(TSmsGwayFrm::kKapowPage);
  EXPECT_EQ(setup.Dialog.KUserNameEdit->Text(), "kuser");
  setup.ClickTab(TSmsGwayFrm::kClickatellPage);
  EXPECT_EQ(setup.Dialog.CUserNameEdit->Text(), "cuser");
}

struct ChoiceCase {
  const char* Name;
  std::string DefGway;  // contents of defgway.csv, none when empty
  int Entry;            // the entry chosen in the selector
  std::vector<std::string> Default;
  int Page;
  // Pointer to the dialog member whose user name box should have focus after the choice.
  TDBEdit* TSmsGwayFrm::*UserNameEdit;
};
void PrintTo(const ChoiceCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class SmsGwayFrmChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The account table starts on KAPOW, as seeding leaves it. The boxes of the page shown then
// edit the chosen provider's record, whichever was current before.
TEST_P(SmsGwayFrmChoice, ShowsTheProvidersPageAndPostsTheChoice) {
  const ChoiceCase& c = GetParam();
  ProviderSetup setup(c.DefGway);
  TMainFrm& m = setup.MainFrm;
  setup.Show();
  setup.Choose(c.Entry);

  EXPECT_EQ(setup.Dialog.GWayPageCtrl->currentIndex(), c.Page);
  // The choice is already posted when picked from the list: browse state, with Changed set.
  EXPECT_EQ(m.Tables.DefGway.State(), dsBrowse);
  EXPECT_TRUE(m.Tables.DefGway.Changed());
  // The account table follows the selector onto the chosen provider's seeded record.
  EXPECT_EQ(setup.Account("GATEWAY"), setup.Dialog.DefProvideCombo->Text());
  TDBEdit* userName = setup.Dialog.*c.UserNameEdit;
  EXPECT_EQ(QApplication::focusWidget(), userName);
  QTest::keyClicks(userName, QStringLiteral("me"));
  QTest::mouseClick(setup.Dialog.OKBtn, Qt::LeftButton);
  EXPECT_EQ(setup.Dialog.result(), QDialog::Accepted);

  std::vector<std::string> defaults;
  for (m.Tables.DefGway.First(); !m.Tables.DefGway.Eof(); m.Tables.DefGway.Next()) {
    defaults.push_back(m.Tables.DefGway.FieldByName("GATEWATY").AsString());
  }
  EXPECT_EQ(defaults, c.Default);
  // Seeding gives blank KAPOW and CLICKATELL records, and only the chosen provider's user name
  // receives "me".
  EXPECT_EQ(setup.Accounts(), c.Page == TSmsGwayFrm::kKapowPage
                                  ? (std::vector<std::string>{"KAPOW,me,,,,", "CLICKATELL,,,,,"})
                                  : (std::vector<std::string>{"KAPOW,,,,,", "CLICKATELL,me,,,,"}));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SmsGwayFrmChoice,
    ::testing::Values(
        ChoiceCase{"KapowOnAnEmptyTable", {}, 1, {"KAPOW"}, 2, &TSmsGwayFrm::KUserNameEdit},
        ChoiceCase{
            "ClickatellOnAnEmptyTable", {}, 0, {"CLICKATELL"}, 1, &TSmsGwayFrm::CUserNameEdit},
        ChoiceCase{"ClickatellOverKapow",
                   kKapowDefault,
                   0,
                   {"CLICKATELL"},
                   1,
                   &TSmsGwayFrm::CUserNameEdit}),
    [](const ::testing::TestParamInfo<ChoiceCase>& Info) { return Info.param.Name; });

TEST(SmsGwayFrmAccounts, WhatIsTypedOnEachPageLandsInThatProvidersRecordOnly) {
  ProviderSetup setup(kKapowDefault, kBothAccounts);
  TSmsGwayFrm& d = setup.Dialog;
  setup.Show();
  setup.ClickTab(1);
  setup.Type(d.CUserNameEdit, QStringLiteral("new"));
  setup.Type(d.CPasswordEdit, QStringLiteral("secret"));
  setup.Type(d.CApiIdEdit, QStringLiteral("77"));
  // The password box shows one "*" for each character and stores what was typed.
  EXPECT_EQ(d.CPasswordEdit->displayText(), QString(11, u'*'));
  EXPECT_EQ(d.CPasswordEdit->Text(), "cpasssecret");
  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(setup.MainFrm.Tables.GatewaysDS.State(), dsBrowse);

  setup.Show();
  setup.ClickTab(2);
  setup.Type(d.KPasswordEdit, QStringLiteral("2"));
  setup.ClickTab(1);  // posts KAPOW's password before CLICKATELL's record shows
  // "cusernew" shows that the first visit's typing was posted when OK was clicked.
  EXPECT_EQ(d.CUserNameEdit->Text(), "cusernew");
  QTest::mouseClick(d.OKBtn, Qt::LeftButton);

  // The API id "3456" gains the typed "77", and KAPOW's password gains "2".
  EXPECT_EQ(setup.Accounts(),
            (std::vector<std::string>{"KAPOW,kuser,kpass2,,,",
                                      "CLICKATELL,cusernew,cpasssecret,,,345677"}));
}

struct CloseCase {
  const char* Name;
  std::string DefGway;
  std::function<void(ProviderSetup&)> Prepare;
  std::function<void(TSmsGwayFrm&)> Close;
  // Whether the no-provider notice is expected on closing.
  bool Notice;
  TDataSetState StateAfter;
  std::vector<std::string> Accounts;  // once the pending record is settled
};
void PrintTo(const CloseCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class SmsGwayFrmClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(SmsGwayFrmClose, PostsAnEditOrSaysThatNoProviderIsChosenAndClosesEitherWay) {
  const CloseCase& c = GetParam();
  ProviderSetup setup(c.DefGway, kBothAccounts);
  setup.Show();
  c.Prepare(setup);
  // Created after Show, so boxes from opening the tables are not counted here.
  MessageBoxRecorder boxes;
  c.Close(setup.Dialog);

  EXPECT_FALSE(setup.Dialog.isVisible());
  if (c.Notice) {
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const MessageBoxRecord& box = boxes.Boxes()[0];
    EXPECT_EQ(box.Text, kNoProvider);
    EXPECT_EQ(box.Title, QStringLiteral("Wrenly_ui_tests"));
    EXPECT_EQ(box.Icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.Buttons, QMessageBox::Ok);
  } else {
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  EXPECT_EQ(setup.MainFrm.Tables.GatewaysDS.State(), c.StateAfter);
  // A pending edit or insert is cancelled first, because Accounts would otherwise settle it; the
  // rows then show only what was posted.
  if (c.StateAfter != dsBrowse) {
    setup.MainFrm.Tables.GatewaysDS.Cancel();
  }
  EXPECT_EQ(setup.Accounts(), c.Accounts);
}

void TypeKapowUser(ProviderSetup& Setup) {
  Setup.ClickTab(2);
  Setup.Type(Setup.Dialog.KUserNameEdit, QStringLiteral("2"));
}
void CloseBox(TSmsGwayFrm& Dialog) {
  Dialog.close();
}
// The rows as loaded, for the cases that post nothing.
const std::vector<std::string> kUntouched = {"KAPOW,kuser,kpass,,,",
                                             "CLICKATELL,cuser,cpass,,,3456"};

// Closing always hides the dialog. With a default provider, a focused box's edit is posted;
// without one, the notice shows and the typed edit stays pending in dsEdit, whether the dialog is
// closed by its close box or by OK.
INSTANTIATE_TEST_SUITE_P(
    Ways, SmsGwayFrmClose,
    ::testing::Values(
        // The box still has the focus: posting writes its text first.
        CloseCase{"CloseBoxPostsTypedText",
                  kKapowDefault,
                  TypeKapowUser,
                  CloseBox,
                  false,
                  dsBrowse,
                  {"KAPOW,kuser2,kpass,,,", "CLICKATELL,cuser,cpass,,,3456"}},
        CloseCase{
            "NothingSelectedPostsNothing", {}, TypeKapowUser, CloseBox, true, dsEdit, kUntouched},
        CloseCase{"OkWithNothingSelected",
                  {},
                  TypeKapowUser,
                  [](TSmsGwayFrm& d) { QTest::mouseClick(d.OKBtn, Qt::LeftButton); },
                  true,
                  dsEdit,
                  kUntouched},
        CloseCase{"InsertIsNotPosted", kKapowDefault,
                  [](ProviderSetup& s) {
                    // An insert started outside the boxes stays pending through the close, unlike
                    // an edit typed into a box.
                    s.MainFrm.Tables.GatewaysDS.Insert();
                    s.MainFrm.Tables.GatewaysDS.FieldByName("GATEWAY").SetAsString("OTHER");
                  },
                  CloseBox, false, dsInsert, kUntouched}),
    [](const ::testing::TestParamInfo<CloseCase>& Info) { return Info.param.Name; });

TEST(SmsGwayFrmSignUp, HandsTheProvidersPageToTheShellAndSaysWhenNoBrowserStarts) {
  ProviderSetup setup(kKapowDefault, kBothAccounts);
  TSmsGwayFrm& d = setup.Dialog;
  setup.Show();
  const struct {
    int Page;
    QPushButton* Button;
    QString Url;
  } buttons[] = {{1, d.NeaAccountCLKBtn, QStringLiteral("https://www.clickatell.com/sign-up/")},
                 {2, d.NewAccountKapBtn, QStringLiteral("https://www.kapow.co.uk/")}};
  // Each sign-up button is tried twice, first with the shell reporting that it started and then
  // that it failed; only the failure adds a box that names the address.
  for (const auto& b : buttons) {
    setup.ClickTab(b.Page);
    for (bool started : {true, false}) {
      ShellRecorder shell;
      shell.SetStarted(started);
      MessageBoxRecorder boxes;
      QTest::mouseClick(b.Button, Qt::LeftButton);
      ASSERT_EQ(shell.Requests().size(), 1u) << b.Url.toStdString();
      EXPECT_EQ(shell.Requests()[0].Target, b.Url);
      // The request is a web address, not a file.
      EXPECT_FALSE(shell.Requests()[0].IsFile);
      std::vector<QString> shown;
      for (const MessageBoxRecord& box : boxes.Boxes()) {
        shown.push_back(box.Text);
      }
      EXPECT_EQ(shown, started ? std::vector<QString>{}
                               : std::vector<QString>{
                                     QStringLiteral("Cannot start a web browser to open ") + b.Url +
                                     u'.'});
    }
  }
  // Signing up leaves the account table in browse and the dialog open.
  EXPECT_EQ(setup.MainFrm.Tables.GatewaysDS.State(), dsBrowse);
  EXPECT_TRUE(d.isVisible());
}

}  // namespace
}  // namespace wrenly

namespace wrenly {
namespace {

// The Balance button asks the gateway about the account on its page, as typed there, and shows
// the one line it answers; the hourglass shows while it waits.
TEST(SmsGwayFrmBalance, ShowsWhatEachPagesAccountHasLeft) {
  // The proxy sends the dialog's requests to the local gateway, which still records the address
  // each one was meant for.
  testing::LoopbackGateway gateway;
  testing::ScopedProxy proxy{gateway.Url()};
  ProviderSetup setup(kKapowDefault, kGatewaysHeader +
                                         "KAPOW,kuser,kpass,,,\r\n"
                                         "CLICKATELL,,,,,k3yS3cret\r\n");
  setup.Show();
  MessageBoxRecorder boxes;
  bool waitedUnderHourglass = false;
  // Replies are handed out in click order: this JSON answers the CLICKATELL page's request.
  // OnArrival runs when the request reaches the gateway and records whether the override cursor
  // was set at that moment.
  gateway.QueueReply({.Body = R"({"balance":3.5,"currency":"EUR"})", .OnArrival = [&] {
                        waitedUnderHourglass = QApplication::overrideCursor() != nullptr;
                      }});
  setup.ClickTab(TSmsGwayFrm::kClickatellPage);
  QTest::mouseClick(setup.Dialog.CBalanceBtn, Qt::LeftButton);
  // A plain-text answer is shown as it is, as a warning.
  gateway.QueueReply({.Body = "USERPASS"});
  setup.ClickTab(TSmsGwayFrm::kKapowPage);
  QTest::mouseClick(setup.Dialog.KBalanceBtn, Qt::LeftButton);

  ASSERT_EQ(boxes.Boxes().size(), 2u);
  // The 3.5 in the reply is shown with two decimals, followed by its currency.
  EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("Balance: 3.50 EUR"));
  EXPECT_EQ(boxes.Boxes()[0].Icon, QMessageBox::Information);
  EXPECT_EQ(boxes.Boxes()[1].Text, QStringLiteral("USERPASS"));
  EXPECT_EQ(boxes.Boxes()[1].Icon, QMessageBox::Warning);
  EXPECT_TRUE(waitedUnderHourglass);
  const std::vector<testing::RecordedRequest> requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Url(), "https://platform.clickatell.com/public-client/balance");
  // The KAPOW request carries that record's user name and password in its query.
  EXPECT_EQ(requests[1].Url(),
            "https://www.kapow.co.uk/scripts/chk_credit.php?username=kuser&password=kpass");
  // The override cursor is removed after each request.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace wrenly
