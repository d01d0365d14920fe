/*
 * Checks the main window's built form and its behaviour without sending anything. It covers where
 * each control sits and what it says, the fixed size and fonts, the tab order and menus, and what
 * two menu items do. It also covers the characters-left counter as the message changes, how
 * gateway replies are appended, and the contact lookup fed from a contacts file. The parameterised
 * suites use case structs whose names gtest prints, through PrintTo, and also uses as the test
 * names. Most tests only construct the window; those needing focus, painting or key handling show
 * it first.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controls/db_lookup_combo_box.h"
#include "controls/memo.h"
#include "fake_desktop.h"
#include "platform/program_path.h"
#include "platform/shell.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

// A memo's caption is its plain text and a combo box's its current text. Other widgets are read
// through the text property, which turns to an empty string on widgets that have none, such as the
// panels.
QString Caption(const QWidget* Control) {
  if (auto* memo = qobject_cast<const TMemo*>(Control)) {
    return memo->toPlainText();
  }
  if (auto* combo = qobject_cast<const QComboBox*>(Control)) {
    return combo->currentText();
  }
  return Control->property("text").toString();
}

struct ControlCase {
  const char* Name;
  const char* Panel;
  QRect Geometry;  // an empty size checks the position only
  QString Caption;
};
void PrintTo(const ControlCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class MainFrmLayout : public ::testing::TestWithParam<ControlCase> {};

TEST_P(MainFrmLayout, PlacesTheControlWithItsCaption) {
  TMainFrm mainFrm;
  const ControlCase& c = GetParam();
  auto* control = mainFrm.findChild<QWidget*>(QLatin1String(c.Name));
  ASSERT_NE(control, nullptr);
  // The three panels expect a parent with an empty object name, which is what their cases give as
  // Panel.
  EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(c.Panel));
  // Labels size themselves to their text, so their cases give 0 by 0 and only the top-left corner
  // is compared.
  if (c.Geometry.size().isEmpty()) {
    EXPECT_EQ(control->pos(), c.Geometry.topLeft());
  } else {
    EXPECT_EQ(control->geometry(), c.Geometry);
  }
  EXPECT_EQ(Caption(control), c.Caption);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, MainFrmLayout,
    ::testing::Values(
        ControlCase{"TopPanel", "", {0, 0, 300, 121}, {}},
        ControlCase{"MessagePanel", "", {0, 121, 300, 154}, {}},
        ControlCase{"BottomPanel", "", {0, 275, 300, 41}, {}},
        ControlCase{"ToLbl", "TopPanel", {8, 36, 0, 0}, QStringLiteral("Recipient:")},
        ControlCase{"ContactCombo", "TopPanel", {64, 32, 201, 21}, {}},
        ControlCase{"Button", "TopPanel", {268, 32, 21, 21}, {}},
        ControlCase{"NumberLbl", "TopPanel", {8, 68, 0, 0}, QStringLiteral("Number:")},
        ControlCase{"NumberCombo", "TopPanel", {64, 64, 225, 21}, {}},
        ControlCase{"SendBtn", "TopPanel", {232, 88, 57, 25}, QStringLiteral("Send >>>")},
        ControlCase{"MessageLbl", "TopPanel", {8, 104, 0, 0}, QStringLiteral("Message:")},
        ControlCase{
            "CharsLbl", "TopPanel", {72, 104, 0, 0}, QStringLiteral("Characters Left: 160")},
        ControlCase{"LogoImg", "TopPanel", {206, 4, 87, 16}, {}},
        ControlCase{"MessageMemo", "MessagePanel", {0, 0, 300, 154}, {}},
        ControlCase{
            "ResponseMemo", "BottomPanel", {0, 0, 209, 41}, QStringLiteral("Response code:")},
        ControlCase{"CloseBtn", "BottomPanel", {217, 8, 75, 25}, QStringLiteral("&Exit")}),
    [](const ::testing::TestParamInfo<ControlCase>& Info) { return Info.param.Name; });

TEST(MainFrm, IsAFixedWindowWithTheFormFontAndItsPictures) {
  TMainFrm mainFrm;
  EXPECT_EQ(mainFrm.objectName(), QStringLiteral("MainFrm"));
  EXPECT_EQ(mainFrm.windowTitle(), QStringLiteral("HARWICKDALE-Wrenly"));
  EXPECT_EQ(mainFrm.centralWidget()->size(), QSize(300, 316));
  // An equal minimum and maximum size keep the window fixed, while the minimize hint stays on and
  // the maximize hint is off.
  EXPECT_EQ(mainFrm.minimumSize(), mainFrm.maximumSize());
  EXPECT_TRUE(mainFrm.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(mainFrm.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(mainFrm.font().family(), QStringLiteral("MS Sans Serif"));
  // Controls take the form's 11-pixel font, while the memo carries its own 16-pixel one.
  EXPECT_EQ(mainFrm.SendBtn->font().pixelSize(), 11);
  EXPECT_EQ(mainFrm.MessageMemo->font().family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(mainFrm.MessageMemo->font().pixelSize(), 16);
  EXPECT_TRUE(mainFrm.LogoImg->pixmap().hasAlphaChannel());
  EXPECT_EQ(mainFrm.LogoImg->pixmap().size(), QSize(87, 16));
  EXPECT_EQ(mainFrm.Button->iconSize(), QSize(16, 16));
  EXPECT_FALSE(mainFrm.Button->icon().isNull());
  // AppDir starts as the program's directory; the licence test below overwrites it.
  EXPECT_EQ(mainFrm.AppDir, AppDir());
}

TEST(MainFrm, TabGoesThroughTheControlsInOrderAndRoundAgain) {
  TMainFrm mainFrm;
  mainFrm.show();
  // Focus is read from the application, so the window must be active before the first Tab.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainFrm));
  std::vector<QString> visited;
  // Eight visits cover the seven stops and show that Tab wraps back to the first.
  for (int i = 0; i < 8; ++i) {
    visited.push_back(QApplication::focusWidget()->objectName());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited,
            (std::vector<QString>{QStringLiteral("ContactCombo"), QStringLiteral("Button"),
                                  QStringLiteral("NumberCombo"), QStringLiteral("SendBtn"),
                                  QStringLiteral("MessageMemo"), QStringLiteral("ResponseMemo"),
                                  QStringLiteral("CloseBtn"), QStringLiteral("ContactCombo")}));
}

TEST(MainFrm, MenuHoldsEveryItemUnderItsNameWithoutAccelerators) {
  TMainFrm mainFrm;
  std::vector<std::vector<QString>> menus;
  for (QAction* top : mainFrm.menuBar()->actions()) {
    // Each menu is listed as its object name and title, followed by its items, so a stray
    // ampersand for an accelerator would show in the text.
    std::vector<QString> entries{top->menu()->objectName() + u' ' + top->text()};
    for (QAction* item : top->menu()->actions()) {
      entries.push_back(item->objectName() + u' ' + item->text());
    }
    menus.push_back(entries);
  }
  EXPECT_EQ(menus,
            (std::vector<std::vector<QString>>{
                {QStringLiteral("AppMnu Application"),
                 QStringLiteral("HistoryMnu Sent Messages..."), QStringLiteral("ExitMnu Exit")},
                {QStringLiteral("OptionsMnu Options"), QStringLiteral("ProviderMnu Provider Setup"),
                 QStringLiteral("MsgFmtMnu Message Editor Settings"),
                 QStringLiteral("StartUpMnu Startup Options"),
                 QStringLiteral("KeepHistoryMnu Keep Sent Messages")},
                {QStringLiteral("AboutMnu About"), QStringLiteral("EULAMnu License Agreement"),
                 QStringLiteral("AboutWrenlyMnu About Harwickdale Wrenly")}}));
}

TEST(MainFrm, StartupOptionsDoesNothing) {
  TMainFrm mainFrm;
  mainFrm.NumberCombo->setEditText(QStringLiteral("07700"));
  // Neither the number box nor the response box may change when the item is triggered.
  mainFrm.StartUpMnu->trigger();
  EXPECT_EQ(mainFrm.NumberCombo->currentText(), QStringLiteral("07700"));
  EXPECT_EQ(mainFrm.ResponseMemo->toPlainText(), QStringLiteral("Response code:"));
}

TEST(MainFrm, LicenseAgreementOpensTheAgreementBesideTheProgramEachTime) {
  testing::FakeDesktop desktop;
  // Registers a viewer for RTF files so that the shell request has a handler to go to.
  desktop.AddEntry("viewer.desktop",
                   testing::FakeDesktop::Entry("Viewer", "viewer %f", "application/rtf;"));
  // A folder name with a space checks that the path is passed whole.
  std::filesystem::create_directories(desktop.Dir / "my app");
  desktop.Dir.Write("my app/EndUserLicenseAgreement.rtf", "{\\rtf1 Text.}");
  TMainFrm mainFrm;
  // The trailing slash matters, because the file name is appended straight to AppDir.
  mainFrm.AppDir = (desktop.Dir / "my app").string() + "/";
  ShellRecorder shell;
  // Triggered twice so that each trigger must make its own request with the full path.
  mainFrm.EULAMnu->trigger();
  mainFrm.EULAMnu->trigger();
  const QString path =
      QString::fromStdString(mainFrm.AppDir) + QStringLiteral("EndUserLicenseAgreement.rtf");
  ASSERT_EQ(shell.Requests().size(), 2u);
  EXPECT_EQ(shell.Requests()[0].Target, path);
  EXPECT_EQ(shell.Requests()[1].Target, path);
}

// Records the caption of a label each time it is painted.
class PaintedTexts : public QObject {
 public:
  // Installing the filter at construction means every paint after show is seen, the first one
  // included.
  explicit PaintedTexts(QLabel* Label) : label_(Label) { Label->installEventFilter(this); }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == label_ && Event->type() == QEvent::Paint) {
      Texts.push_back(label_->text());
    }
    // Returning false lets the label paint as usual; the filter only watches.
    return false;
  }
  std::vector<QString> Texts;

 private:
  QLabel* label_;
};

TEST(MainFrmCounter, FirstPaintShowsTheCountNeverTheDesignCaption) {
  TMainFrm mainFrm;
  PaintedTexts painted(mainFrm.CharsLbl);
  mainFrm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainFrm));
  // Waits until the first paint has come through the event loop.
  QTRY_VERIFY(!painted.Texts.empty());
  // The first paint must already show the lower-case count, never the design caption with its
  // capital L.
  EXPECT_EQ(painted.Texts.front(), QStringLiteral("Characters left: 160"));
}

struct CounterCase {
  const char* Name;
  std::function<void(TMainFrm&)> Act;
  int Left;    // the counter's number
  int Length;  // the message's length, line breaks counting two
  // Appended after the number, as in ' (Unicode)'; empty by default.
  const char* Note = "";
};
void PrintTo(const CounterCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

// Types Text into the memo one character at a time, as a keyboard would.
void Keys(TMainFrm& MainFrm, const QString& Text) {
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i].unicode() < 0x80) {
      // ASCII goes through keyClicks, which maps each character to its key.
      QTest::keyClicks(MainFrm.MessageMemo, QString(Text[i]));
      continue;
    }
    // Beyond ASCII a key brings its text alone; a surrogate pair comes in one event.
    const qsizetype length = Text[i].isHighSurrogate() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, MainFrm.MessageMemo, Qt::Key_unknown, Text.mid(i, length),
                        Qt::NoModifier);
    // A surrogate pair was sent in one event, so the loop also skips its second half.
    i += length - 1;
  }
}

class MainFrmCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(MainFrmCounter, CountsAtEachChange) {
  TMainFrm mainFrm;
  mainFrm.show();
  GetParam().Act(mainFrm);
  // The expected caption is built from Left and Note: 67 with ' (Unicode)' gives 'Characters left:
  // 67 (Unicode)'.
  EXPECT_EQ(mainFrm.CharsLbl->text(), QStringLiteral("Characters left: ") +
                                          QString::number(GetParam().Left) +
                                          QString::fromUtf8(GetParam().Note));
  // TextLength counts a line break as two, separately from the counter's number.
  EXPECT_EQ(mainFrm.MessageMemo->TextLength(), GetParam().Length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFrmCounter,
    ::testing::Values(
        CounterCase{"AtStart", [](TMainFrm&) {}, 160, 0},
        CounterCase{"FiveLetters", [](TMainFrm& m) { Keys(m, QStringLiteral("hello")); }, 155, 5},
        CounterCase{"EnterCountsTwo",
                    [](TMainFrm& m) {
                      Keys(m, QStringLiteral("ab"));
                      // Return adds a line break worth two, so ab plus Return has length 4 and
                      // leaves 160 − 4 = 156.
                      QTest::keyClick(m.MessageMemo, Qt::Key_Return);
                    },
                    156, 4},
        CounterCase{"ExtensionCharacterCountsTwo",
                    [](TMainFrm& m) { Keys(m, QStringLiteral(u"a€")); }, 157, 2},
        CounterCase{"OneCharacterOutsideMakesItUnicode",
                    [](TMainFrm& m) { Keys(m, QStringLiteral(u"abł")); }, 67, 3, " (Unicode)"},
        CounterCase{"EmojiCountsTwoUnits",
                    [](TMainFrm& m) { Keys(m, QStringLiteral(u"\U0001F600")); }, 68, 1,
                    " (Unicode)"},
        CounterCase{"UnicodeStopsAtSeventy",
                    [](TMainFrm& m) {
                      // Eighty copies of one non-ASCII letter are pasted; only 70 are kept and
                      // none are left.
                      QApplication::clipboard()->setText(QString(80, u'ż'));
                      QTest::keyClick(m.MessageMemo, Qt::Key_V, Qt::ControlModifier);
                    },
                    0, 70, " (Unicode)"},
        CounterCase{"ACharacterThatWouldMakeAFullMessageUnicodeIsRefused",
                    [](TMainFrm& m) {
                      // One hundred characters already exceed the 70 a Unicode message holds, so
                      // the non-ASCII letter that follows is refused and 60 stay left.
                      Keys(m, QString(100, u'x'));
                      Keys(m, QStringLiteral(u"ł"));
                    },
                    60, 100},
        CounterCase{"LineBreakCountsTwo",
                    [](TMainFrm& m) {
                      Keys(m, QStringLiteral("ab"));
                      QTest::keyClick(m.MessageMemo, Qt::Key_Return);
                      Keys(m, QStringLiteral("c"));
                    },
                    155, 5},
        CounterCase{"TextChangedWithoutAKeyCounts",
                    [](TMainFrm& m) {
                      m.MessageMemo->insertPlainText(QStringLiteral("abc"));
                      QApplication::clipboard()->setText(QStringLiteral("de"));
                      // Both changes come without a key press, yet 3 + 2 = 5 characters must leave
                      // 155.
                      m.MessageMemo->paste();
                    },
                    155, 5},
        CounterCase{"ShiftRecounts",
                    [](TMainFrm& m) {
                      m.MessageMemo->insertPlainText(QStringLiteral("abc"));
                      // Shift alone changes no text, and the count must still be right afterwards.
                      QTest::keyClick(m.MessageMemo, Qt::Key_Shift);
                    },
                    157, 3},
        CounterCase{"ArrowRecounts",
                    [](TMainFrm& m) {
                      m.MessageMemo->insertPlainText(QStringLiteral("abcd"));
                      // An arrow key moves the cursor only, and the count of 4 must stand.
                      QTest::keyClick(m.MessageMemo, Qt::Key_Left);
                    },
                    156, 4},
        CounterCase{"TypingStopsAt160", [](TMainFrm& m) { Keys(m, QString(170, u'x')); }, 0, 160},
        CounterCase{"PastingIsCutAt160",
                    [](TMainFrm& m) {
                      Keys(m, QString(150, u'x'));
                      QApplication::clipboard()->setText(QString(20, u'y'));
                      // 150 typed plus 20 pasted would make 170, so the paste is cut to 10 and the
                      // total stops at 160.
                      QTest::keyClick(m.MessageMemo, Qt::Key_V, Qt::ControlModifier);
                    },
                    0, 160}),
    [](const ::testing::TestParamInfo<CounterCase>& Info) { return Info.param.Name; });

TEST(MainFrm, AppendsEachReplyAsANewLastLine) {
  TMainFrm mainFrm;
  // Each reply goes on its own line after the existing caption, joined with CRLF, and an empty
  // reply still adds an empty line.
  mainFrm.AppendResponse("ID: 3f2a");
  mainFrm.AppendResponse("");
  // A reply that is not valid UTF-8 still appears, its stray byte becoming a two-byte sequence,
  // while the valid UTF-8 in the next reply passes unchanged.
  mainFrm.AppendResponse("ERR: 105, Invalid Destination Address \xE9");  // not UTF-8
  mainFrm.AppendResponse("OK \xC5\x82");
  EXPECT_EQ(mainFrm.ResponseMemo->Text(),
            "Response code:\r\nID: 3f2a\r\n\r\nERR: 105, Invalid Destination Address \xC3\xA9"
            "\r\nOK \xC5\x82");
}

TEST(MainFrm, TheContactLookupListsTheFullNamesOfTheContactsFile) {
  testing::TempDir dir;
  // The file and the directory switch come before the window is built, so FormActivate opens the
  // table from them.
  dir.Write("contacts.csv",
            "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n"
            "John,,Smith,John Smith,0711,,\r\n"
            "Mary,Ann,Jones,Mary A . Jones,,0722,\r\n");
  testing::ScopedCurrentDir inDir(dir.Path());
  TMainFrm mainFrm;
  mainFrm.FormActivate();
  TDBLookupComboBox& lookup = *mainFrm.ContactCombo;
  lookup.DropDown();
  std::vector<std::string> rows;
  // Reads the rows through the lookup's logic rather than the drawn list, in list order.
  for (int row = 0; row < lookup.Logic().ListRows(); ++row) {
    rows.push_back(lookup.Logic().ListRowText(row));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"John Smith", "Mary A . Jones"}));
  // One Down from the start of the open list lands on Mary, and Return accepts her.
  QTest::keyClick(lookup.List(), Qt::Key_Down);
  QTest::keyClick(lookup.List(), Qt::Key_Return);
  EXPECT_EQ(lookup.Text(), "Mary A . Jones");
  EXPECT_EQ(mainFrm.Tables.ContactsDS.RecNo(), 1);
  // The tables are closed before the window and the temporary directory go away.
  mainFrm.CloseTables();
}

}  // namespace
}  // namespace wrenly
