/*
 * Tests the program object and its main window under Qt and GoogleTest. It checks that each dialog
 * is built on demand, shown modally and centred over the main window, and that every window names
 * its controls for a screen reader. It also checks that the main window's activation and close
 * hooks open, keep and write the three CSV tables. Most tests first make a temporary directory
 * current, because showing the main window opens the tables from the current directory. Commands
 * that run a modal loop or the program's own event loop are driven by zero-delay timers that act
 * from inside that loop; a MessageBoxRecorder collects the texts of message boxes raised while it
 * lives.
 */
#include "app/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "about/open_with_dialog.h"
#include "controls/db_lookup_combo_box.h"
#include "controls/memo.h"
#include "platform/message_box.h"
#include "providers/provider_account.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

// Whether Window is centred on Area: their centres, in half pixels, differ by at most one pixel
// each way, as an odd difference of sizes leaves them. The window is taken with its frame, which
// the offscreen platform makes equally wide on every side, so that its centre is the centre of
// its client area too; under a real window manager the title bar would make it a guess.
::testing::AssertionResult CentredOn(const QWidget& Window, const QRect& Area) {
  const QRect frame = Window.frameGeometry();
  // QRect::right() is left() + width() - 1, so summing the two edges halves to the true centre. A
  // 100-wide frame at x 0 centres at 49.5; a 101-wide area at x 0 centres at 50; dx is -0.5,
  // within the allowed pixel.
  const double dx = (frame.left() + frame.right()) / 2.0 - (Area.left() + Area.right()) / 2.0;
  const double dy = (frame.top() + frame.bottom()) / 2.0 - (Area.top() + Area.bottom()) / 2.0;
  // One pixel of slack each way covers the half pixel left over when the two sizes differ by an
  // odd amount.
  if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
    return ::testing::AssertionSuccess();
  }
  // The message gives the window's object name, both rectangles and the offset, so a failing case
  // shows how far off it was.
  return ::testing::AssertionFailure()
         << Window.objectName().toStdString() << " at (" << frame.x() << ", " << frame.y() << ") "
         << frame.width() << " x " << frame.height() << " is off the centre of (" << Area.x()
         << ", " << Area.y() << ") " << Area.width() << " x " << Area.height() << " by (" << dx
         << ", " << dy << ")";
}

// One row per dialog: how to reach it from the program, the caption and size it is built with,
// whether it can be resized, and the user's command that opens it from the main window.
struct DialogCase {
  // Used both as the expected object name and as the test's name suffix.
  const char* Name;
  // The tests call this before and after the command, and compare the result with the modal widget
  // the command showed, so it must return the same object each time.
  QDialog* (*Dialog)(TProgram&);
  QString Caption;
  QSize Size;
  // Checked as minimumSize differing from maximumSize; a fixed dialog has the two equal.
  bool Sizeable;
  // A plain function pointer, so only lambdas without captures fit here.
  void (*Command)(TMainFrm&);
};
// Lets GoogleTest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const DialogCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ProgramDialogs : public ::testing::TestWithParam<DialogCase> {};

TEST_P(ProgramDialogs, EachIsCreatedHiddenAndShownModallyByItsCommand) {
  // Showing the main window opens the tables, and the provider setup seeds the accounts: all of
  // it must happen in a directory of the test's own.
  testing::TempDir dir;
  testing::ScopedCurrentDir inDir(dir.Path());
  TProgram program;
  program.MainFrm.show();
  // Read before any showing, so the size and caption checked below are the ones the dialog was
  // built with.
  QDialog* dialog = GetParam().Dialog(program);
  EXPECT_EQ(dialog->objectName(), QLatin1String(GetParam().Name));
  EXPECT_EQ(dialog->windowTitle(), GetParam().Caption);
  EXPECT_EQ(dialog->size(), GetParam().Size);
  // A dialog is fixed in size exactly when its minimum and maximum sizes are equal.
  EXPECT_EQ(dialog->minimumSize() == dialog->maximumSize(), !GetParam().Sizeable);
  EXPECT_EQ(dialog->parentWidget(), &program.MainFrm);
  // Making the dialog must not show it; only its command does.
  EXPECT_FALSE(dialog->isVisible());

  // Closing the provider setup while no provider is chosen says so; the others close quietly.
  // Each showing centres the dialog on the main window, wherever the user moved that.
  MessageBoxRecorder notices;
  // The widget that was modal at each timer call, in order; nullptr would mean the command showed
  // nothing modal.
  std::vector<QWidget*> shownModally;
  // Runs from inside the modal loop the command starts; reject() ends that loop so the command
  // returns and the next iteration can run.
  auto closeIt = [&] {
    shownModally.push_back(QApplication::activeModalWidget());
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      EXPECT_TRUE(CentredOn(*modal, program.MainFrm.frameGeometry()));
      modal->reject();
    }
  };
  // Two far-apart places, so the second showing must move the dialog again rather than keep where
  // the first one put it.
  for (const QPoint mainAt : {QPoint(40, 60), QPoint(420, 380)}) {
    program.MainFrm.move(mainAt);
    // A zero delay fires only once control reaches an event loop, which is the dialog's modal loop
    // started by the command on the next line; the dialog as context drops the call if it is
    // destroyed first.
    QTimer::singleShot(0, dialog, closeIt);
    // Blocks until closeIt rejects the dialog.
    GetParam().Command(program.MainFrm);
  }
  // Both showings were this same dialog object, not a fresh one.
  EXPECT_EQ(shownModally, (std::vector<QWidget*>{dialog, dialog}));
  EXPECT_FALSE(dialog->isVisible());
  // Only the provider dialog raises a notice, once per closing, as no provider is chosen in a
  // fresh directory: two in all.
  EXPECT_EQ(notices.Boxes().size(), dialog == &program.SmsGwayFrm() ? 2u : 0u);
}

TEST_P(ProgramDialogs, IsMadeOnlyWhenItsCommandFirstShowsIt) {
  testing::TempDir dir;
  testing::ScopedCurrentDir inDir(dir.Path());
  TProgram program;
  program.MainFrm.show();
  // Showing the main window has made none of the dialogs yet.
  EXPECT_TRUE(program.MainFrm.findChildren<QDialog*>().isEmpty());

  MessageBoxRecorder notices;
  QWidget* shown = nullptr;
  // The main window is the timer's context because the dialog does not exist until the command
  // makes it.
  QTimer::singleShot(0, &program.MainFrm, [&] {
    shown = QApplication::activeModalWidget();
    if (auto* modal = qobject_cast<QDialog*>(shown)) {
      modal->reject();
    }
  });
  GetParam().Command(program.MainFrm);
  // ASSERT stops the test here, so the comparisons below never run against a null widget.
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, GetParam().Dialog(program));
  // The command made its own dialog and no other.
  EXPECT_EQ(program.MainFrm.findChildren<QDialog*>(), QList<QDialog*>{GetParam().Dialog(program)});
}

// Each case's test name is its Name, through the last argument.
INSTANTIATE_TEST_SUITE_P(
    Windows, ProgramDialogs,
    ::testing::Values(DialogCase{"ContactsFrm",
                                 [](TProgram& p) -> QDialog* { return &p.ContactsFrm(); },
                                 QStringLiteral("ContactsFrm"),
                                 {316, 330},
                                 true,
                                 [](TMainFrm& m) { QTest::mouseClick(m.Button, Qt::LeftButton); }},
                      DialogCase{"SmsGwayFrm",
                                 [](TProgram& p) -> QDialog* { return &p.SmsGwayFrm(); },
                                 QStringLiteral("SMS Service Providers"),
                                 {343, 189},
                                 false,
                                 [](TMainFrm& m) { m.ProviderMnu->trigger(); }},
                      DialogCase{"MsgSettingsFrm",
                                 [](TProgram& p) -> QDialog* { return &p.MsgSettingsFrm(); },
                                 QStringLiteral("Message Editor Settings"),
                                 {329, 124},
                                 false,
                                 [](TMainFrm& m) { m.MsgFmtMnu->trigger(); }},
                      DialogCase{"AboutFrm",
                                 [](TProgram& p) -> QDialog* { return &p.AboutFrm(); },
                                 QStringLiteral("About HARWICKDALE-Wrenly"),
                                 {343, 227},
                                 false,
                                 [](TMainFrm& m) { m.AboutWrenlyMnu->trigger(); }}),
    [](const ::testing::TestParamInfo<DialogCase>& Info) { return Info.param.Name; });

TEST(ProgramStart, ShowsTheMainWindowCentredOnTheScreen) {
  testing::TempDir dir;
  testing::ScopedCurrentDir inDir(dir.Path());
  TProgram program;
  // Start() shows the main window; the wait below lets the offscreen platform map it before its
  // place is read.
  program.Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.MainFrm));
  // availableGeometry leaves out the screen parts reserved for panels, so the window is centred on
  // the usable area.
  EXPECT_TRUE(CentredOn(program.MainFrm, QApplication::primaryScreen()->availableGeometry()));
}

TEST(Program, EveryWindowShowsTheProgramsIcon) {
  TProgram program;
  // The application icon must carry each of these sizes as a real image, not only as a scaled one.
  const QIcon icon = QApplication::windowIcon();
  for (const QSize size : {QSize(16, 16), QSize(48, 48), QSize(256, 256)}) {
    EXPECT_TRUE(icon.availableSizes().contains(size)) << size.width();
  }
  for (const QWidget* window : std::initializer_list<const QWidget*>{
           &program.MainFrm, &program.ContactsFrm(), &program.SmsGwayFrm(),
           &program.MsgSettingsFrm(), &program.AboutFrm()}) {
    // Equal cache keys mean each window holds the application's own icon data, not a separate icon
    // that merely looks the same.
    EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey())
        << window->objectName().toStdString();
  }
}

// A control as a screen reader meets it: its role and its name. A combo box, whose name on this
// desktop is the text it shows, is named by its label, through the label's relation.
struct ReadControl {
  // NoRole with empty texts is what Read returns for a widget with no accessible interface.
  QAccessible::Role Role = QAccessible::NoRole;
  QString Name;
  QString Description;
};

// Reads the role, name and description that the accessibility layer reports for Control.
ReadControl Read(QWidget* Control) {
  QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Control);
  if (control == nullptr) {
    return {};
  }
  ReadControl read{control->role(), control->text(QAccessible::Name),
                   control->text(QAccessible::Description)};
  // For a combo box the reported name is replaced by its first label relation's name; with no
  // label the name becomes empty, which the tests then report as missing.
  if (read.Role == QAccessible::ComboBox) {
    const auto labels = control->relations(QAccessible::Label);
    read.Name = labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
  }
  return read;
}

// Roles that tell a screen reader nothing about what a control does.
bool SaysNothing(QAccessible::Role Role) {
  // Containers, frames, plain text and pictures: a focusable control with one of these roles
  // cannot be told apart by a screen reader.
  switch (Role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Border:
    case QAccessible::Grouping:
    case QAccessible::StaticText:
    case QAccessible::Graphic:
      return true;
    default:
      return false;
  }
}

// Starts at the parent, so a combo box or menu bar is not counted as within itself; cast() also
// matches subclasses of Kind.
bool Within(const QWidget* Widget, const QMetaObject& Kind) {
  for (const QWidget* up = Widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (Kind.cast(up) != nullptr) {
      return true;
    }
  }
  return false;
}

// A control of Window the user reaches with Tab or presses. A combo box's edit and list are its
// own parts, which it names; the menu bar's parts are its items, read on their own; a widget
// that hands its focus to another (a page control to its tabs) is that other one.
bool Interactive(const QWidget* Widget, const QWidget* Window) {
  // Tab focus catches edits and lists; buttons count even when they only take focus by click.
  // Widgets in another top-level window, such as a popup list, are left to that window.
  return Widget->window() == Window && Widget->focusProxy() == nullptr &&
         ((Widget->focusPolicy() & Qt::TabFocus) != 0 ||
          qobject_cast<const QAbstractButton*>(Widget) != nullptr) &&
         !Within(Widget, QComboBox::staticMetaObject) &&
         !Within(Widget, QMenuBar::staticMetaObject);
}

// The items of a menu bar, and of its menus, below Menu: each must say what it does.
void ExpectNamedItems(QAccessibleInterface* Menu, const std::string& Path) {
  // Walks the whole accessible tree under Menu, so items of submenus are checked as well as the
  // bar's own titles.
  for (int i = 0; i < Menu->childCount(); ++i) {
    QAccessibleInterface* item = Menu->child(i);
    // In a void helper, ASSERT returns only from this call, so the other branches are still
    // checked.
    ASSERT_NE(item, nullptr) << Path;
    // Separators have no name and nothing below them.
    if (item->role() == QAccessible::Separator) {
      continue;
    }
    const std::string name = item->text(QAccessible::Name).toStdString();
    if (item->role() == QAccessible::MenuItem) {
      // Only menu items must be named; other roles met on the way are descended into but not
      // judged.
      EXPECT_FALSE(name.empty()) << Path << " item " << i;
    }
    // Path grows by one name per level, so a failure shows the chain of menus that leads to the
    // unnamed item.
    ExpectNamedItems(item, Path + " > " + name);
  }
}

// The expected reading of one named control; Control is found by its object name anywhere under
// the window.
struct NamedControl {
  const char* Control;  // its object name
  QAccessible::Role Role;
  const char* Name;
  const char* Description = nullptr;  // not checked when nullptr
};

// One window to check: how to get or build it, and the controls it must present by role and name.
struct WindowCase {
  const char* Name;
  // May build the window on the spot, as for the open-with dialog, with the main window as parent.
  QWidget* (*Window)(TProgram&);
  std::vector<NamedControl> Controls;
};
void PrintTo(const WindowCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ProgramWindowsToScreenReaders : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ProgramWindowsToScreenReaders, NameEveryControlWithItsRoleAndHaveNoFrames) {
  testing::TempDir dir;
  testing::ScopedCurrentDir inDir(dir.Path());
  TProgram program;
  // The window is not shown; the accessibility interfaces are read from the widgets as built.
  QWidget* window = GetParam().Window(program);

  for (const NamedControl& c : GetParam().Controls) {
    // findChild searches all descendants, not only direct children.
    auto* control = window->findChild<QWidget*>(QLatin1String(c.Control));
    // ASSERT ends the test at once, since a missing control would be dereferenced below.
    ASSERT_NE(control, nullptr) << c.Control;
    const ReadControl read = Read(control);
    EXPECT_EQ(read.Role, c.Role) << c.Control;
    EXPECT_EQ(read.Name, QString::fromUtf8(c.Name)) << c.Control;
    if (c.Description != nullptr) {
      EXPECT_EQ(read.Description, QString::fromUtf8(c.Description)) << c.Control;
    }
  }

  // No control is left out of the list above without a role and a name, and a panel or a
  // picture is never read out as a frame.
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // Class and object name, so an unnamed widget can still be found from the message.
    const std::string which =
        std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString();
    const ReadControl read = Read(widget);
    // Every interactive control is checked, named in the list or not.
    if (Interactive(widget, window)) {
      EXPECT_FALSE(SaysNothing(read.Role)) << which << " has no role of a control";
      EXPECT_FALSE(read.Name.isEmpty()) << which << " has no name";
    }
    // Only widgets belonging to this top-level window are checked.
    if (widget->window() == window) {
      EXPECT_NE(read.Role, QAccessible::Border) << which << " is read out as a frame";
    }
  }
  // Menu items are not reached by the widget walk above, since Interactive skips everything inside
  // a menu bar; they are checked here through the accessible tree.
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    ExpectNamedItems(QAccessible::queryAccessibleInterface(bar), "menu bar");
  }
}

// Each case's test name is its Name, through the last argument.
INSTANTIATE_TEST_SUITE_P(
    Windows, ProgramWindowsToScreenReaders,
    ::testing::Values(
        WindowCase{"MainFrm",
                   [](TProgram& p) -> QWidget* { return &p.MainFrm; },
                   {{"ContactCombo", QAccessible::ComboBox, "Recipient:"},
                    {"Button", QAccessible::PushButton, "Contacts"},
                    {"NumberCombo", QAccessible::ComboBox, "Number:"},
                    {"SendBtn", QAccessible::PushButton, "Send"},
                    {"MessageMemo", QAccessible::EditableText, "Message"},
                    {"ResponseMemo", QAccessible::EditableText, "Response"},
                    {"CloseBtn", QAccessible::PushButton, "Exit"}}},
        WindowCase{"ContactsFrm",
                   [](TProgram& p) -> QWidget* { return &p.ContactsFrm(); },
                   {{"ContactCombo", QAccessible::ComboBox, "Go to..."},
                    {"FirstNameEdit", QAccessible::EditableText, "First Name:"},
                    {"MiddleNameEdit", QAccessible::EditableText, "Middle Name:"},
                    {"LastNameEdit", QAccessible::EditableText, "Last Name:"},
                    {"Mobile1Edit", QAccessible::EditableText, "Mobile 1:"},
                    {"Mobille2Edit", QAccessible::EditableText, "Mobile2:"},
                    {"Mobile3Edit", QAccessible::EditableText, "Mobile 3:"},
                    {"nbFirst", QAccessible::PushButton, "First"},
                    {"nbPrior", QAccessible::PushButton, "Prior"},
                    {"nbRecNo", QAccessible::EditableText, "Record number"},
                    {"nbRecordCount", QAccessible::EditableText, "Record count"},
                    {"nbNext", QAccessible::PushButton, "Next"},
                    {"nbLast", QAccessible::PushButton, "Last"},
                    {"nbNew", QAccessible::PushButton, "New"},
                    {"nbInsert", QAccessible::PushButton, "Insert"},
                    {"nbDelete", QAccessible::PushButton, "Delete"},
                    {"CloseBtn", QAccessible::PushButton, "Close"}}},
        WindowCase{"SmsGwayFrm",
                   [](TProgram& p) -> QWidget* { return &p.SmsGwayFrm(); },
                   {{"DefProvideCombo", QAccessible::ComboBox, "Currently the used provider is:"},
                    {"CUserNameEdit", QAccessible::EditableText, "User Name:"},
                    {"CPasswordEdit", QAccessible::EditableText, "Password:"},
                    {"CApiIdEdit", QAccessible::EditableText, "API ID:"},
                    {"NeaAccountCLKBtn", QAccessible::PushButton, "Create Clickatell Account"},
                    {"KUserNameEdit", QAccessible::EditableText, "User Name:"},
                    {"KPasswordEdit", QAccessible::EditableText, "Password:"},
                    {"NewAccountKapBtn", QAccessible::PushButton, "Create  Kapow Account"},
                    {"OKBtn", QAccessible::PushButton, "OK"}}},
        WindowCase{"MsgSettingsFrm",
                   [](TProgram& p) -> QWidget* { return &p.MsgSettingsFrm(); },
                   {{"FontCombo", QAccessible::ComboBox, "Font:"},
                    {"FontSizeEdit", QAccessible::EditableText, "Size"},
                    {"UpDownBtn", QAccessible::SpinBox, "Size"},
                    {"FontColorBtn", QAccessible::PushButton, "Text colour"},
                    {"BkgBtn", QAccessible::PushButton, "Background"},
                    {"RestoreBtn", QAccessible::PushButton, "Restore Defaults"},
                    {"ApplyBtn", QAccessible::PushButton, "Apply"},
                    {"CloseBtn", QAccessible::PushButton, "Close"}}},
        WindowCase{"AboutFrm",
                   [](TProgram& p) -> QWidget* { return &p.AboutFrm(); },
                   {{"OKBtn", QAccessible::PushButton, "OK"},
                    {"VisitUsLbl", QAccessible::Link, "Visit our website",
                     "http://www.harwickdale.example"}}},
        // An "&" in the document's name stays as it is in the list's name.
        WindowCase{"OpenWithFrm",
                   [](TProgram& p) -> QWidget* {
                     // One other program offered besides any default, so the list has an entry to
                     // show.
                     TDesktopApplication viewer;
                     viewer.Id = "viewer.desktop";
                     viewer.Name = "Viewer";
                     viewer.Exec = "viewer %f";
                     TApplicationChoice programs;
                     programs.Others.push_back(viewer);
                     // The main window as parent owns the dialog, so it goes with the program at
                     // the end of the test; the list's expected name holds only the file name, not
                     // its directory.
                     return new TOpenWithFrm("/tmp/Terms & Conditions.rtf", programs, &p.MainFrm);
                   },
                   {{"ProgramList", QAccessible::List,
                     "Choose the program to open \"Terms & Conditions.rtf\" with:"},
                    {"OtherBtn", QAccessible::PushButton, "Other program..."},
                    {"OKBtn", QAccessible::PushButton, "OK"},
                    {"CancelBtn", QAccessible::PushButton, "Cancel"}}}),
    [](const ::testing::TestParamInfo<WindowCase>& Info) { return Info.param.Name; });

// The character counter describes the message editor, so a screen reader gives the count with
// the box that has the focus while it changes.
TEST(MainFrmToScreenReaders, TheMessageEditorIsDescribedByTheCounterAsItCounts) {
  testing::TempDir dir;
  testing::ScopedCurrentDir inDir(dir.Path());
  TProgram program;
  // Started so that the window is active and key clicks reach the editor.
  program.Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.MainFrm));
  TMainFrm& mainFrm = program.MainFrm;
  // An empty message leaves all 160 characters.
  EXPECT_EQ(Read(mainFrm.MessageMemo).Description, QStringLiteral("Characters left: 160"));
  QTest::keyClicks(mainFrm.MessageMemo, QStringLiteral("hello"));
  // Five typed characters leave 160 - 5 = 155.
  EXPECT_EQ(Read(mainFrm.MessageMemo).Description, QStringLiteral("Characters left: 155"));
  // The description is the counter label's text, kept the same as it changes.
  EXPECT_EQ(Read(mainFrm.MessageMemo).Description, mainFrm.CharsLbl->text());
}

// F10 opens the first menu, as on the rest of the desktop, from wherever the focus is; Escape
// closes the menu, and once the menu bar is left the focus is back where it was. (Enter on the
// lit item, Exit, is left to the end-to-end test: it ends the program.)
TEST(MainFrmKeys, F10OpensTheFirstMenuAndEscapeGivesTheFocusBack) {
  testing::TempDir dir;
  testing::ScopedCurrentDir inDir(dir.Path());
  TProgram program;
  program.Start();
  // Focus and key handling need the window active, so the test waits for that first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.MainFrm));
  TMainFrm& mainFrm = program.MainFrm;
  // Starting points of three kinds: a combo box, a multi-line editor and a button.
  for (QWidget* focused : std::initializer_list<QWidget*>{mainFrm.ContactCombo, mainFrm.MessageMemo,
                                                          mainFrm.CloseBtn}) {
    const std::string which = focused->objectName().toStdString();
    // The ASSERT below checks that the focus really moved before F10 is pressed.
    focused->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focused) << which;
    QTest::keyClick(focused, Qt::Key_F10);
    // F10 lights the first title at once, before its popup appears.
    EXPECT_EQ(mainFrm.menuBar()->activeAction(), mainFrm.AppMnu->menuAction()) << which;
    // The popup may open only after further events, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainFrm.AppMnu->isVisible(); })) << which;
    ASSERT_EQ(QApplication::activePopupWidget(), mainFrm.AppMnu) << which;
    // Its first item lit, for Enter to choose.
    EXPECT_EQ(mainFrm.AppMnu->activeAction(), mainFrm.HistoryMnu) << which;

    // The first Escape closes only the popup.
    QTest::keyClick(mainFrm.AppMnu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mainFrm.AppMnu->isVisible(); })) << which;
    // As after a click on the bar, its first title may stay lit for the arrow keys.
    if (QApplication::focusWidget() == mainFrm.menuBar()) {
      QTest::keyClick(mainFrm.menuBar(), Qt::Key_Escape);
    }
    // Focus may come back only after further events, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focused; })) << which;
    // No title stays lit once the bar is left.
    EXPECT_EQ(mainFrm.menuBar()->activeAction(), nullptr) << which;
  }
  // Nothing was chosen on the way.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(mainFrm.isVisible());
}

// A main window that counts its two hooks.
class CountingMainFrm : public TMainFrm {
 public:
  void FormActivate() override {
    ++Activations;
    // The base hook still runs, so the window behaves as usual while being counted.
    TMainFrm::FormActivate();
  }
  void FormClose() override {
    ++Closes;
    TMainFrm::FormClose();
  }
  // Counts of the two hooks' runs since construction.
  int Activations = 0;
  int Closes = 0;
};

// The program's five windows around the counting main window.
struct CountingProgram {
  CountingProgram() {
    // Only the first of the four dialog factories is given, returning the member ContactsFrm; the
    // other three are empty.
    MainFrm.SetDialogs({[this] { return &ContactsFrm; }, {}, {}, {}});
    // Shown at construction, which activates the window and so runs FormActivate the first time.
    MainFrm.show();
  }
  // The destructor body runs before members are destroyed, so the factories are cleared while
  // ContactsFrm still exists.
  ~CountingProgram() { MainFrm.SetDialogs({}); }
  CountingMainFrm MainFrm;
  // Declared after MainFrm, so it is built after it, with its Tables, and destroyed before it.
  TContactsFrm ContactsFrm{MainFrm.Tables, &MainFrm};
};

TEST(MainFrmActivate, RunsWhenTheWindowBecomesTheCurrentFormAgainOnly) {
  CountingProgram program;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.MainFrm));
  // The first activation ran the hook once.
  EXPECT_EQ(program.MainFrm.Activations, 1);

  // A message box over the window, such as the error box that FormActivate itself may raise,
  // does not make it run again when it closes.
  {
    // A child of the main window, destroyed at the end of this block; only the activation it takes
    // away and hands back is tested.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Wrenly"), QStringLiteral("Error."),
                    QMessageBox::Ok, &program.MainFrm);
    box.show();
    box.activateWindow();
    // QTRY_VERIFY polls, since activation arrives through events.
    QTRY_VERIFY(QApplication::activeWindow() == &box);
  }
  program.MainFrm.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.MainFrm));
  // The window's coming back from its own message box did not run the hook.
  EXPECT_EQ(program.MainFrm.Activations, 1);

  // Closing a dialog of the program hands the window back, and it runs.
  QTimer::singleShot(0, &program.ContactsFrm, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&program.ContactsFrm));
    program.ContactsFrm.reject();
  });
  // Opens the contacts dialog modally through the factory and returns once the timer rejects it.
  program.MainFrm.ButtonClick();
  program.MainFrm.activateWindow();
  // QTRY_COMPARE keeps processing events until the count reaches 2 or its timeout passes.
  QTRY_COMPARE(program.MainFrm.Activations, 2);
}

TEST(MainFrmActivate, AFailureIsShownOnceAndTheWindowStaysUsable) {
  class FailingMainFrm : public TMainFrm {
   public:
    // Fails on every run, so a second run would raise a second box.
    void FormActivate() override {
      ++Runs;
      throw std::runtime_error("Cannot open file contacts.csv");
    }
    int Runs = 0;
  };
  MessageBoxRecorder boxes;
  FailingMainFrm mainFrm;
  mainFrm.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainFrm));
  // Typing after the failure shows the window still takes input.
  QTest::keyClicks(mainFrm.NumberCombo, QStringLiteral("07"));

  // The hook ran once, although its error box took the activation and handed it back.
  EXPECT_EQ(mainFrm.Runs, 1);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // The shown text is the exception's message with a full stop added.
  EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("Cannot open file contacts.csv."));
  EXPECT_EQ(mainFrm.NumberCombo->currentText(), QStringLiteral("07"));
}

// One way of ending the program, and how many times FormClose must have run by the end.
struct EndCase {
  const char* Name;
  std::function<void(TMainFrm&)> End;
  int Closes;
};
void PrintTo(const EndCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ProgramEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEnd, ExitEndsWithoutClosingTheWindowWhileTheCloseBoxRunsFormClose) {
  CountingProgram program;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.MainFrm));
  // End runs from inside the event loop started below.
  QTimer::singleShot(0, &program.MainFrm, [&] { GetParam().End(program.MainFrm); });
  QTimer giveUp;
  giveUp.setSingleShot(true);
  // If the program never ends, exec() returns 1 after ten seconds, failing the test instead of
  // hanging it.
  QObject::connect(&giveUp, &QTimer::timeout, &giveUp, [] { QCoreApplication::exit(1); });
  giveUp.start(10'000);

  // 0 means the program itself ended the loop, before the timer did.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(program.MainFrm.Closes, GetParam().Closes);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramEnd,
    ::testing::Values(EndCase{"ExitButton",
                              [](TMainFrm& m) { QTest::mouseClick(m.CloseBtn, Qt::LeftButton); },
                              0},
                      EndCase{"ExitMenu", [](TMainFrm& m) { m.ExitMnu->trigger(); }, 0},
                      EndCase{"CloseBox", [](TMainFrm& m) { m.close(); }, 1},
                      // Why Exit uses exit(): Qt's quit() closes every window first, and so would
                      // run FormClose.
                      EndCase{"QtQuitWouldClose", [](TMainFrm&) { QCoreApplication::quit(); }, 1}),
    [](const ::testing::TestParamInfo<EndCase>& Info) { return Info.param.Name; });

// Header lines as the table files are written, ending in CR LF.
const std::string kContactsHeader =
    "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n";
const std::string kGatewaysHeader = "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n";

// A directory holding the three table files, current for the life of the object.
class TableFiles {
 public:
  // Two contacts, one default provider and two provider accounts, the second with an API ID.
  TableFiles() {
    Dir.Write("contacts.csv",
              kContactsHeader + "Ann,,Lee,Ann Lee,0770,,\r\nBob,,Day,Bob Day,0771,,\r\n");
    Dir.Write("defgway.csv", "GATEWATY\r\nKAPOW\r\n");
    Dir.Write("gateways.csv",
              kGatewaysHeader + "KAPOW,kuser,kpass,,,\r\nCLICKATELL,cuser,cpass,,,3456\r\n");
  }
  testing::TempDir Dir;
  // Declared after Dir, so the directory exists before it becomes current and is still there while
  // the former directory is restored.
  testing::ScopedCurrentDir Current{Dir.Path()};
};

// The texts of the recorded boxes, in the order they were raised.
std::vector<QString> Texts(const MessageBoxRecorder& Boxes) {
  std::vector<QString> texts;
  for (const MessageBoxRecord& box : Boxes.Boxes()) {
    texts.push_back(box.Text);
  }
  return texts;
}

// No window is shown and no directory made: the tables are only built, not opened.
TEST(MainFrmTables, AreCreatedClosedBehindTheirDataSources) {
  TMainFrm mainFrm;
  // Each table paired with its data source, which must point back at it and put the table into
  // edit mode on change.
  for (auto [table, source] : {std::pair{&mainFrm.Tables.ContactsDS, &mainFrm.Tables.ContactsSRC},
                               std::pair{&mainFrm.Tables.GatewaysDS, &mainFrm.Tables.GatewaysSRC},
                               std::pair{&mainFrm.Tables.DefGway, &mainFrm.Tables.DefGwaySRC}}) {
    EXPECT_FALSE(table->Active()) << table->Name;
    EXPECT_EQ(source->DataSet(), table) << table->Name;
    EXPECT_TRUE(source->AutoEdit) << table->Name;
  }
}

TEST(MainFrmTables, ActivationOpensThemAndLeavesOpenOnesAsTheyAre) {
  TableFiles files;
  TMainFrm mainFrm;
  mainFrm.show();
  // Showing and activating the window opens all three tables from the files made above.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainFrm));
  ASSERT_TRUE(mainFrm.Tables.ContactsDS.Active() && mainFrm.Tables.DefGway.Active() &&
              mainFrm.Tables.GatewaysDS.Active());
  // Moves each cursor off its first record; RecNo counts from 0, so it reads 1 afterwards.
  mainFrm.Tables.ContactsDS.Next();
  mainFrm.Tables.GatewaysDS.Next();

  // Another program rewrites the files; an open table does not read them again.
  files.Dir.Write("contacts.csv", kContactsHeader + "Cy,,Fox,Cy Fox,0772,,\r\n");
  files.Dir.Write("defgway.csv", "GATEWATY\r\nCLICKATELL\r\n");
  files.Dir.Write("gateways.csv", kGatewaysHeader + "KAPOW,other,,,,\r\n");
  // Called directly, with all three tables already open.
  mainFrm.FormActivate();

  // The old count, cursor and values remain: two contacts, still on Bob at record 1, default
  // provider unchanged, account user cuser.
  EXPECT_EQ(mainFrm.Tables.ContactsDS.RecordCount(), 2);
  EXPECT_EQ(mainFrm.Tables.ContactsDS.RecNo(), 1);
  EXPECT_EQ(mainFrm.Tables.ContactsDS.FieldByName("FIRSTNAME").AsString(), "Bob");
  EXPECT_EQ(DefaultProviderName(mainFrm.Tables.DefGway), "KAPOW");
  EXPECT_EQ(mainFrm.Tables.GatewaysDS.RecordCount(), 2);
  EXPECT_EQ(mainFrm.Tables.GatewaysDS.RecNo(), 1);
  EXPECT_EQ(mainFrm.Tables.GatewaysDS.FieldByName("USERNAME").AsString(), "cuser");
}

TEST(MainFrmTables, AFailedOpenIsShownOnceAndTriedAgainAtTheNextActivation) {
  TableFiles files;
  // A header line the default-provider table cannot parse.
  files.Dir.Write("defgway.csv", "GATEWATY,\r\nKAPOW\r\n");
  MessageBoxRecorder boxes;
  TMainFrm mainFrm;
  mainFrm.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainFrm));
  // Lets the box raised during activation be handled before the checks.
  QApplication::processEvents();

  // Only the default-provider file is reported; the expectations below need contacts open and both
  // provider tables still closed.
  EXPECT_EQ(Texts(boxes), std::vector<QString>{QStringLiteral(
                              "defgway.csv: Error processing first line of CSV file.")});
  EXPECT_TRUE(mainFrm.Tables.ContactsDS.Active());
  EXPECT_FALSE(mainFrm.Tables.DefGway.Active());
  EXPECT_FALSE(mainFrm.Tables.GatewaysDS.Active());

  files.Dir.Write("defgway.csv", "GATEWATY\r\nKAPOW\r\n");
  // The failed and the never-opened tables open now, and no second box is raised.
  mainFrm.FormActivate();
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(DefaultProviderName(mainFrm.Tables.DefGway), "KAPOW");
  EXPECT_EQ(mainFrm.Tables.GatewaysDS.RecordCount(), 2);
}

// Runs the program as main() does. Act runs once the main window is active; it ends the program.
int RunProgram(TProgram& Program, const std::function<void()>& Act) {
  // A zero delay fires once Run() has entered its event loop; the main window as context drops the
  // call if it is destroyed.
  QTimer::singleShot(0, &Program.MainFrm, [&] {
    if (QTest::qWaitForWindowActive(&Program.MainFrm)) {
      Act();
    } else {
      // Exit code 2 tells a window that never became active from a hang, which gives 1.
      QCoreApplication::exit(2);
    }
  });
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, &giveUp, [] { QCoreApplication::exit(1); });
  giveUp.start(10'000);
  // Run() returns the exit code of the program's event loop.
  return Program.Run();
}

void Change(TDataSet& Table, std::string_view Field, std::string_view Value) {
  // Puts the current record into edit mode, sets the field, and posts it so the table counts as
  // changed.
  Table.Edit();
  Table.FieldByName(Field).SetAsString(Value);
  Table.Post();
}

TEST(ProgramTables, ANamedPipeForATableFileIsShownAtOnceAndTheProgramGoesOn) {
  TableFiles files;
  const std::filesystem::path gateways = std::filesystem::current_path() / "gateways.csv";
  // The regular file is removed so that a named pipe can take its name.
  std::filesystem::remove(gateways);
  // mkfifo returns 0 on success; 0600 gives read and write to the owner only.
  ASSERT_EQ(::mkfifo(gateways.c_str(), 0600), 0);
  MessageBoxRecorder boxes;
  TProgram program;
  TMainFrm& mainFrm = program.MainFrm;
  bool wentOn = false;

  EXPECT_EQ(RunProgram(program,
                       [&] {
                         // The tables before the pipe in opening order are open, and the gateways
                         // table stays closed instead of waiting on the pipe.
                         wentOn = mainFrm.Tables.ContactsDS.Active() &&
                                  mainFrm.Tables.DefGway.Active() &&
                                  !mainFrm.Tables.GatewaysDS.Active();
                         // Ends the program so Run() returns and the checks below can run.
                         QTest::mouseClick(mainFrm.CloseBtn, Qt::LeftButton);
                       }),
            0);
  EXPECT_TRUE(wentOn);
  // The box names the full path and the reason the file was refused.
  EXPECT_EQ(Texts(boxes), std::vector<QString>{QStringLiteral("Cannot open file \"") +
                                               QString::fromStdString(gateways.string()) +
                                               QStringLiteral("\". Not a regular file.")});
  // The pipe is still there at the end: closing the program did not replace it with a file.
  EXPECT_TRUE(std::filesystem::is_fifo(gateways));
}

// One of the user's ways of ending the program.
struct UserEnd {
  const char* Name;
  std::function<void(TMainFrm&)> End;
};
void PrintTo(const UserEnd& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ProgramEndTables : public ::testing::TestWithParam<UserEnd> {};

TEST_P(ProgramEndTables, WritesTheChangedTablesAndLeavesTheOthers) {
  TableFiles files;
  // The default-provider file's content and time before the run, to show afterwards that it was
  // not rewritten.
  const std::string defGway = files.Dir.Read("defgway.csv");
  const auto defGwayTime = std::filesystem::last_write_time(files.Dir / "defgway.csv");
  TProgram program;
  TMainFrm& mainFrm = program.MainFrm;

  EXPECT_EQ(RunProgram(program,
                       [&] {
                         // Two of the three tables changed; the default-provider table is left as
                         // loaded.
                         Change(mainFrm.Tables.ContactsDS, "FIRSTNAME", "Anna");
                         Change(mainFrm.Tables.GatewaysDS, "USERNAME", "newuser");
                         GetParam().End(mainFrm);
                       }),
            0);

  // Written before the windows go, not by the tables' destructors.
  EXPECT_FALSE(mainFrm.Tables.ContactsDS.Active() || mainFrm.Tables.DefGway.Active() ||
               mainFrm.Tables.GatewaysDS.Active());
  // The post stored the full name composed anew.
  EXPECT_EQ(files.Dir.Read("contacts.csv"),
            kContactsHeader + "Anna,,Lee,Anna Lee,0770,,\r\nBob,,Day,Bob Day,0771,,\r\n");
  EXPECT_EQ(files.Dir.Read("gateways.csv"),
            kGatewaysHeader + "KAPOW,newuser,kpass,,,\r\nCLICKATELL,cuser,cpass,,,3456\r\n");
  // The unchanged file keeps both its content and its modification time, so it was not rewritten
  // even with the same bytes.
  EXPECT_EQ(files.Dir.Read("defgway.csv"), defGway);
  EXPECT_EQ(std::filesystem::last_write_time(files.Dir / "defgway.csv"), defGwayTime);
}

TEST_P(ProgramEndTables, ShowsAFileThatCannotBeWrittenBeforeTheProgramEnds) {
  TableFiles files;
  const std::filesystem::path gateways = std::filesystem::current_path() / "gateways.csv";
  MessageBoxRecorder boxes;
  {
    TProgram program;
    TMainFrm& mainFrm = program.MainFrm;
    // The exit code is not checked here; only the writes and the box are.
    RunProgram(program, [&] {
      Change(mainFrm.Tables.GatewaysDS, "USERNAME", "newuser");
      Change(mainFrm.Tables.ContactsDS, "FIRSTNAME", "Anna");
      // The file's place is taken, so it cannot be replaced.
      std::filesystem::remove(gateways);
      std::filesystem::create_directory(gateways);
      GetParam().End(mainFrm);
    });

    // Exactly one box names the path and the reason.
    EXPECT_EQ(Texts(boxes), std::vector<QString>{QStringLiteral("Cannot create file \"") +
                                                 QString::fromStdString(gateways.string()) +
                                                 QStringLiteral("\". Is a directory.")});
    // The other tables were written all the same.
    EXPECT_EQ(files.Dir.Read("contacts.csv").substr(kContactsHeader.size(), 4), "Anna");
    // Frees the path before the program is destroyed at the end of this block.
    std::filesystem::remove(gateways);
  }
  // The table kept its changes, and its destructor wrote them once the place was free again.
  EXPECT_EQ(files.Dir.Read("gateways.csv"),
            kGatewaysHeader + "KAPOW,newuser,kpass,,,\r\nCLICKATELL,cuser,cpass,,,3456\r\n");
  // The destructor's later write raised no second box.
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// The close box ends the address book at once; the provider tables stay open, their changes
// unwritten, until the program itself ends.
TEST(MainFrmClose, ClosesTheContactsTableOnlyAndTheProgramEndWritesTheOthers) {
  TableFiles files;
  const std::string defGway = files.Dir.Read("defgway.csv");
  const std::string gateways = files.Dir.Read("gateways.csv");
  TProgram program;
  TMainFrm& mainFrm = program.MainFrm;
  EXPECT_EQ(RunProgram(program,
                       [&] {
                         Change(mainFrm.Tables.ContactsDS, "FIRSTNAME", "Anna");
                         Change(mainFrm.Tables.DefGway, "GATEWATY", "CLICKATELL");
                         Change(mainFrm.Tables.GatewaysDS, "USERNAME", "newuser");
                         // close() runs FormClose before returning, so the effects are checked at
                         // once, still inside the event loop.
                         mainFrm.close();

                         // The contacts table is closed and its change is already in its file.
                         EXPECT_FALSE(mainFrm.Tables.ContactsDS.Active());
                         EXPECT_EQ(files.Dir.Read("contacts.csv").substr(kContactsHeader.size(), 4),
                                   "Anna");
                         // The two provider tables stay open, with the change in memory and their
                         // files still as they were.
                         EXPECT_TRUE(mainFrm.Tables.DefGway.Active());
                         EXPECT_TRUE(mainFrm.Tables.GatewaysDS.Active());
                         EXPECT_EQ(DefaultProviderName(mainFrm.Tables.DefGway), "CLICKATELL");
                         EXPECT_EQ(files.Dir.Read("defgway.csv"), defGway);
                         EXPECT_EQ(files.Dir.Read("gateways.csv"), gateways);
                       }),
            0);

  // After Run() returns, both provider files hold the changes made before the close.
  EXPECT_EQ(files.Dir.Read("defgway.csv"), "GATEWATY\r\nCLICKATELL\r\n");
  EXPECT_EQ(files.Dir.Read("gateways.csv"),
            kGatewaysHeader + "KAPOW,newuser,kpass,,,\r\nCLICKATELL,cuser,cpass,,,3456\r\n");
}

// Each case's test name is its Name, through the last argument.
INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramEndTables,
    ::testing::Values(UserEnd{"ExitButton",
                              [](TMainFrm& m) { QTest::mouseClick(m.CloseBtn, Qt::LeftButton); }},
                      UserEnd{"ExitMenu", [](TMainFrm& m) { m.ExitMnu->trigger(); }},
                      UserEnd{"CloseBox", [](TMainFrm& m) { m.close(); }}),
    [](const ::testing::TestParamInfo<UserEnd>& Info) { return Info.param.Name; });

}  // namespace
}  // namespace wrenly
