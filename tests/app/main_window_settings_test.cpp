/*
 * Checks how the main window stores and restores its place and its message editor settings in
 * wrenly.ini. The fixture points the settings directory at a temporary folder, so each test starts
 * from no file or from one it writes. Tests build a window, show it, and change things through the
 * editor settings dialog or the close box. Values are then read back key by key. Leaving a scope
 * that holds the window acts as Exit: the window is destroyed without being closed, and that
 * destruction writes the file.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../table/table_test_support.h"
#include "app/main_window.h"
#include "controls/color_button.h"
#include "controls/memo.h"
#include "platform/color_dialog.h"
#include "platform/message_box.h"
#include "settings/editor_settings_dialog.h"
#include "table/db_errors.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::MessageOf;
using testing::TempDir;

// The keys of a settings file, "Section\Key" each, in file order.
std::vector<std::string> Keys(const std::string& File) {
  // Parses with the program's in-memory ini class, so sections and keys come out in the file's own
  // order.
  TMemIniFile document;
  document.SetText(File);
  std::vector<std::string> keys;
  for (const auto& section : document.Sections()) {
    for (const auto& line : section.Lines) {
      keys.push_back(section.Name + "\\" + line.Name);
    }
  }
  return keys;
}

// Builds a NormPos value as left,top,right,bottom of the frame, with right as left plus width, one
// past the last pixel: a 300-wide frame at x 10 gives right 310.
std::string NormPos(const QWidget& Window) {
  const QRect frame = Window.frameGeometry();
  return std::to_string(frame.left()) + "," + std::to_string(frame.top()) + "," +
         std::to_string(frame.left() + frame.width()) + "," +
         std::to_string(frame.top() + frame.height());
}

class MainFrmSettings : public ::testing::Test {
 protected:
  // Gives (missing) for an absent key, so a key that was never written fails its comparison
  // visibly.
  std::string Read(std::string_view Path) {
    TAppIniFileStorage store;
    store.SetFileName("wrenly.ini");
    return store.ReadTextValue(Path, "(missing)");
  }

  TempDir dir;
  // Declared after dir, so the folder exists before settings are redirected to it and the
  // redirection ends before the folder is deleted.
  ScopedSettingsDirectory settingsDir{dir.Path().string()};
};

TEST_F(MainFrmSettings, AFirstRunOpensAsDesignedAndItsEndWritesTheNineteenKeys) {
  std::string screen;
  std::string normPos;
  {
    TMainFrm mainFrm;
    mainFrm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainFrm));
    EXPECT_EQ(mainFrm.MessageMemo->Color(), clWindow);
    EXPECT_EQ(mainFrm.MessageMemo->Font().Height(), -16);
    // Nothing is written while the window is open; the file appears only when the window is
    // destroyed.
    EXPECT_FALSE(dir.Exists("wrenly.ini"));
    // Records the screen size that the storage adds as a key suffix, so the expected keys can name
    // the per-screen copies of MinMaxPos and NormPos.
    const TPoint size = TStoredWindow(mainFrm, true).ScreenSize();
    screen = "(" + std::to_string(size.X) + "x" + std::to_string(size.Y) + ")";
    normPos = NormPos(mainFrm);
  }  // as after Exit: the window goes without being closed
  // Nineteen keys in all: eight window keys, two of them with the screen suffix, then the memo
  // colour and ten font keys, four of which are style flags.
  EXPECT_EQ(Keys(dir.Read("wrenly.ini")),
            (std::vector<std::string>{
                "MainFrm\\FormVersion",
                "MainFrm\\ShowCmd",
                "MainFrm\\Flags",
                "MainFrm\\PixelsPerInch",
                "MainFrm\\MinMaxPos" + screen,
                "MainFrm\\MinMaxPos",
                "MainFrm\\NormPos" + screen,
                "MainFrm\\NormPos",
                "MainFrm\\props\\MessageMemo_Color",
                "MainFrm\\props\\MessageMemo_Font\\Charset",
                "MainFrm\\props\\MessageMemo_Font\\Color",
                "MainFrm\\props\\MessageMemo_Font\\Height",
                "MainFrm\\props\\MessageMemo_Font\\Name",
                "MainFrm\\props\\MessageMemo_Font\\Pitch",
                "MainFrm\\props\\MessageMemo_Font\\Size",
                "MainFrm\\props\\MessageMemo_Font\\Style\\fsBold",
                "MainFrm\\props\\MessageMemo_Font\\Style\\fsItalic",
                "MainFrm\\props\\MessageMemo_Font\\Style\\fsUnderline",
                "MainFrm\\props\\MessageMemo_Font\\Style\\fsStrikeOut",
            }));
  EXPECT_EQ(Read("MainFrm\\ShowCmd"), "1");
  EXPECT_EQ(Read("MainFrm\\NormPos"), normPos);
  EXPECT_EQ(Read("MainFrm\\NormPos" + screen), normPos);
  EXPECT_EQ(Read("MainFrm\\props\\MessageMemo_Color"), "clWindow");
  EXPECT_EQ(Read("MainFrm\\props\\MessageMemo_Font\\Name"), "MS Sans Serif");
  EXPECT_EQ(Read("MainFrm\\props\\MessageMemo_Font\\Height"), "-16");
  // Size 12 with Height -16 matches 12 × 96 ÷ 72 = 16 pixels.
  EXPECT_EQ(Read("MainFrm\\props\\MessageMemo_Font\\Size"), "12");
  EXPECT_EQ(Read("MainFrm\\props\\MessageMemo_Font\\Style\\fsBold"), "FALSE");
}

// Colours chosen in the editor settings reach the file at Exit: one that has a name by its
// name, any other as its number; and the next start shows the editor with them.
TEST_F(MainFrmSettings, ColoursFromTheColourDialogAreStoredByNameOrNumberAndComeBack) {
  {
    TMainFrm mainFrm;
    TMsgSettingsFrm settings(*mainFrm.MessageMemo, &mainFrm);
    mainFrm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainFrm));
    settings.show();
    ColorDialogRecorder colorDialog;
    // Answers are used in the order the buttons are clicked below: red for the background, then
    // 1,2,3 for the font.
    colorDialog.SetNextAnswer({RGB(255, 0, 0), std::nullopt});
    colorDialog.SetNextAnswer({RGB(1, 2, 3), std::nullopt});
    for (TColorButton* button : {settings.BkgBtn, settings.FontColorBtn}) {
      QTest::mouseClick(button, Qt::LeftButton);
      // The OtherBtn in each button's palette opens the colour dialog, and the recorder answers
      // it.
      button->Palette()->findChild<QPushButton*>(QStringLiteral("OtherBtn"))->click();
    }
    settings.ApplyBtn->click();
    // Apply puts the colours on the memo before Close; the window's later destruction writes them.
    settings.CloseBtn->click();
  }  // as after Exit
  EXPECT_EQ(Read("MainFrm\\props\\MessageMemo_Color"), "clRed");
  // RGB(1, 2, 3) has no colour name, so it is stored as the number 1 + 2 × 256 + 3 × 65536 =
  // 197121.
  EXPECT_EQ(Read("MainFrm\\props\\MessageMemo_Font\\Color"), "197121");

  TMainFrm mainFrm;
  mainFrm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainFrm));
  EXPECT_EQ(mainFrm.MessageMemo->Color(), clRed);
  EXPECT_EQ(mainFrm.MessageMemo->Font().Color(), RGB(1, 2, 3));
  EXPECT_EQ(mainFrm.MessageMemo->palette().color(QPalette::Text), QColor(1, 2, 3));
}

TEST_F(MainFrmSettings, RestoreDefaultsThenExitStoresTheFormsFontInTheDesktopsColours) {
  // Starts from values that are not the defaults, so each default read back below must have come
  // from Restore.
  dir.Write("wrenly.ini",
            "[MainFrm\\props]\r\nMessageMemo_Color=clYellow\r\n"
            "[MainFrm\\props\\MessageMemo_Font]\r\nName=Arial\r\nSize=14\r\n"
            "Charset=ANSI_CHARSET\r\nPitch=fpFixed\r\n"
            "[MainFrm\\props\\MessageMemo_Font\\Style]\r\nfsBold=TRUE\r\n");
  {
    TMainFrm mainFrm;
    TMsgSettingsFrm settings(*mainFrm.MessageMemo, &mainFrm);
    mainFrm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainFrm));
    settings.show();
    // Nothing is applied or closed after Restore, so the defaults reach the file only through the
    // window's destruction.
    settings.RestoreBtn->click();
  }
  const std::string font = "MainFrm\\props\\MessageMemo_Font\\";
  for (const auto& [key, value] :
       {std::pair{"Name", "MS Sans Serif"}, std::pair{"Height", "-11"}, std::pair{"Size", "8"},
        std::pair{"Color", "clWindowText"}, std::pair{"Charset", "DEFAULT_CHARSET"},
        std::pair{"Pitch", "fpDefault"}, std::pair{"Style\\fsBold", "FALSE"},
        std::pair{"Style\\fsItalic", "FALSE"}, std::pair{"Style\\fsUnderline", "FALSE"},
        std::pair{"Style\\fsStrikeOut", "FALSE"}}) {
    // 8 points at 96 per inch is 10.67 pixels, stored as Height -11; the streamed key names the
    // failing entry.
    EXPECT_EQ(Read(font + key), value) << key;
  }
  EXPECT_EQ(Read("MainFrm\\props\\MessageMemo_Color"), "clWindow");
}

TEST_F(MainFrmSettings, TheWindowOpensWhereItWasStoredAndTheEditorAsItWasStored) {
  // NormPos holds only left and top, and the zero right and bottom must not resize the window.
  dir.Write("wrenly.ini",
            "[MainFrm]\r\nNormPos=120,80,0,0\r\n"
            "[MainFrm\\props]\r\nMessageMemo_Color=clYellow\r\n"
            "[MainFrm\\props\\MessageMemo_Font]\r\nName=Arial\r\nSize=14\r\nColor=clRed\r\n"
            "[MainFrm\\props\\MessageMemo_Font\\Style]\r\nfsBold=TRUE\r\n");
  TMainFrm mainFrm;
  const QSize designed = mainFrm.size();
  mainFrm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainFrm));
  // The frame goes where it was, and the window keeps its designed size.
  EXPECT_EQ(mainFrm.frameGeometry().topLeft(), QPoint(120, 80));
  EXPECT_EQ(mainFrm.size(), designed);
  TMemo& memo = *mainFrm.MessageMemo;
  EXPECT_EQ(memo.Color(), clYellow);
  EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(255, 255, 0));
  EXPECT_EQ(memo.palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(memo.Font().Name(), "Arial");
  // Size 14 gives 14 × 96 ÷ 72 = 18.67, rounded to Height -19 and a Qt pixel size of 19.
  EXPECT_EQ(memo.Font().Height(), -19);
  EXPECT_EQ(memo.font().pixelSize(), 19);
  EXPECT_TRUE(memo.font().bold());
  // The counter has already replaced the design caption once the window is shown.
  EXPECT_EQ(mainFrm.CharsLbl->text(), QStringLiteral("Characters left: 160"));
}

// A screen that was there when the window was saved, or a place typed by hand, may be on no
// screen now: the window then opens where it would without a stored place.
TEST_F(MainFrmSettings, AStoredPlaceOnNoScreenLeavesTheWindowWhereItOpens) {
  // The first place lies far beyond the screen; the second spans the whole int range, so right
  // minus left does not fit in an int.
  for (const char* normPos : {"5000,4000,0,0", "-2147483648,0,2147483647,2147483647"}) {
    dir.Write("wrenly.ini", std::string("[MainFrm]\r\nNormPos=") + normPos + "\r\n");
    TMainFrm mainFrm;
    // Moving before show sets where the window would open without a stored place; the check below
    // allows 20 pixels of window manager drift.
    mainFrm.move(30, 40);
    const QPoint designed = mainFrm.pos();
    mainFrm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainFrm));
    EXPECT_NE(mainFrm.frameGeometry().topLeft(), QPoint(5000, 4000)) << normPos;
    EXPECT_LT((mainFrm.geometry().topLeft() - designed).manhattanLength(), 20) << normPos;
  }
}

TEST_F(MainFrmSettings, TheCloseBoxSavesAndTheWindowsEndThenSavesNoMore) {
  TMainFrm mainFrm;
  mainFrm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainFrm));
  mainFrm.move(50, 60);
  // The move is waited for, since the window manager may apply it later, so that close saves the
  // new place.
  QTRY_COMPARE(mainFrm.frameGeometry().topLeft(), QPoint(50, 60));
  mainFrm.close();
  // Read straight after close, because the close box itself writes the file.
  EXPECT_EQ(Read("MainFrm\\NormPos"), NormPos(mainFrm));
  // Once close has saved, destruction must not write a second time.
  EXPECT_FALSE(mainFrm.FormStorage.SavesOnDestroy());
}

TEST_F(MainFrmSettings, ARestoreThatFailsIsShownAndTriedAgainAtTheNextShowing) {
  // ShowCmd must be an integer, so max makes the restore fail before the memo colour is applied.
  dir.Write("wrenly.ini",
            "[MainFrm]\r\nShowCmd=max\r\n[MainFrm\\props]\r\nMessageMemo_Color=clAqua\r\n");
  MessageBoxRecorder boxes;
  TMainFrm mainFrm;
  mainFrm.show();
  // Exactly one box reports the failure, and the window is still shown with its counter set.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("'max' is not a valid integer value."));
  EXPECT_TRUE(mainFrm.isVisible());
  EXPECT_EQ(mainFrm.CharsLbl->text(), QStringLiteral("Characters left: 160"));
  EXPECT_EQ(mainFrm.MessageMemo->Color(), clWindow);

  mainFrm.hide();
  dir.Write("wrenly.ini",
            "[MainFrm]\r\nShowCmd=1\r\n[MainFrm\\props]\r\nMessageMemo_Color=clAqua\r\n");
  // Showing again retries the restore from the now valid file: no new box appears and the colour
  // comes through.
  mainFrm.show();
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(mainFrm.MessageMemo->Color(), clAqua);
}

TEST_F(MainFrmSettings, AFileThatCannotBeReadStopsTheWindowBeingMade) {
  // A directory in the file's place makes opening fail inside the window's constructor, and the
  // error carries the path.
  std::filesystem::create_directory(dir / "wrenly.ini");
  EXPECT_EQ(MessageOf<EFOpenError>([] { TMainFrm mainFrm; }),
            "Cannot open file \"" + (dir / "wrenly.ini").string() + "\". Is a directory");
}

}  // namespace
}  // namespace wrenly
