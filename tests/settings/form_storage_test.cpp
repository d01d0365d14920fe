/*
 * Tests the window-settings layer over the INI store: ConfigureMainFrmStorage ties a TFormStorage
 * for a fake main form to a TAppIniFileStorage, and Loaded is called before the storage is used.
 * RestoreWindowSettings reads [MainFrm] placement keys, preferring the key suffixed with the
 * current screen size, plus the props subsections, and applies them to the fake form;
 * SaveWindowSettings writes them back. The tests cover the exact file of a first save, fallback
 * and clamping of the placement, versions and conversion errors, the order in which font
 * properties apply, and the flags that say whether restoring and saving still happen on show,
 * close query and destroy.
 */
#include "settings/form_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "../table/table_test_support.h"
#include "fake_stored_form.h"
#include "table/db_errors.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::MessageOf;
using testing::TempDir;
using FakeForm = testing::FakeStoredForm;

// The main window's storage, as the program configures it, on "wrenly.ini" in a directory of
// the test's own.
class MainFrmStorage : public ::testing::Test {
 protected:
  MainFrmStorage() {
    // Loaded follows configuration; a later call after StoredProps changes is when entries naming
    // missing components are dropped.
    ConfigureMainFrmStorage(fileStorage, storage);
    storage.Loaded();
  }

  // Writes a file of one section [MainFrm] with Lines, followed by Rest.
  void WriteFile(const std::string& Lines, const std::string& Rest = "") {
    dir.Write("wrenly.ini", "[MainFrm]\r\n" + Lines + Rest);
  }

  TempDir dir;
  ScopedSettingsDirectory settingsDir{dir.Path().string()};
  // Built after the directory override, so it resolves its file inside dir.
  TAppIniFileStorage fileStorage;
  FakeForm form;
  // Built after form, which it binds to.
  TFormStorage storage{form};
};

// The file written by a save on a 1024x768 screen at 96 pixels per inch: each placement key
// appears both with and without the screen-size suffix, followed by the memo's colour, its font
// and the font style's own subsection.
const std::string kFirstSave =
    "[MainFrm]\r\n"
    "FormVersion=0\r\n"
    "ShowCmd=1\r\n"
    "Flags=0\r\n"
    "PixelsPerInch=96\r\n"
    "MinMaxPos(1024x768)=-1,-1,-3,-3\r\n"
    "MinMaxPos=-1,-1,-3,-3\r\n"
    "NormPos(1024x768)=362,207,662,561\r\n"
    "NormPos=362,207,662,561\r\n"
    "\r\n"
    "[MainFrm\\props]\r\n"
    "MessageMemo_Color=clWindow\r\n"
    "\r\n"
    "[MainFrm\\props\\MessageMemo_Font]\r\n"
    "Charset=DEFAULT_CHARSET\r\n"
    "Color=clWindowText\r\n"
    "Height=-16\r\n"
    "Name=MS Sans Serif\r\n"
    "Pitch=fpDefault\r\n"
    "Size=12\r\n"
    "\r\n"
    "[MainFrm\\props\\MessageMemo_Font\\Style]\r\n"
    "fsBold=FALSE\r\n"
    "fsItalic=FALSE\r\n"
    "fsUnderline=FALSE\r\n"
    "fsStrikeOut=FALSE\r\n"
    "\r\n";

// Restoring with no file applies defaults without creating it and turns off restore-on-show; the
// save writes kFirstSave, 8 MainFrm keys plus 11 property keys, and turns off save-on-destroy
// while save-on-close-query stays on.
TEST_F(MainFrmStorage, AFirstRunChangesNothingAndItsSaveWritesTheNineteenKeys) {
  EXPECT_TRUE(storage.RestoresOnShow());
  storage.RestoreWindowSettings();
  EXPECT_TRUE(storage.Restored());
  EXPECT_FALSE(storage.RestoresOnShow());
  // Only the last step applies the record, to set where the window goes when maximised.
  EXPECT_EQ(form.placementsApplied, 1);
  EXPECT_EQ(form.record.NormalPosition, (TRect{362, 207, 662, 561}));
  EXPECT_EQ(form.record.MaxPosition, (TPoint{-3, -3}));
  EXPECT_EQ(form.state, TWindowState::Normal);
  EXPECT_EQ(form.memoColor, clWindow);
  EXPECT_FALSE(dir.Exists("wrenly.ini"));

  EXPECT_TRUE(storage.SavesOnDestroy());
  storage.SaveWindowSettings();
  EXPECT_EQ(dir.Read("wrenly.ini"), kFirstSave);
  EXPECT_FALSE(storage.SavesOnDestroy());
  EXPECT_TRUE(storage.SavesOnCloseQuery());
}

// On a 1280x1024 screen the plain keys are updated in place and keys suffixed for this screen are
// appended after the section's last key; the 1024x768 keys stay as they were.
TEST_F(MainFrmStorage, ASaveAtAnotherScreenSizeAddsItsKeysAtTheEndOfTheSection) {
  dir.Write("wrenly.ini", kFirstSave);
  form.screen = {1280, 1024};
  form.record.NormalPosition = {10, 20, 310, 374};
  storage.SaveWindowSettings();
  std::string expected = kFirstSave;
  auto replace = [&](const std::string& Old, const std::string& New) {
    // Replaces the first match, which in kFirstSave can only be the unsuffixed key, since the
    // suffixed ones contain the screen size before '='.
    expected.replace(expected.find(Old), Old.size(), New);
  };
  replace("MinMaxPos=-1,-1,-3,-3\r\n", "MinMaxPos=-1,-1,-1,-1\r\n");
  replace("NormPos=362,207,662,561\r\n",
          "NormPos=10,20,310,374\r\n"
          "MinMaxPos(1280x1024)=-1,-1,-1,-1\r\n"
          "NormPos(1280x1024)=10,20,310,374\r\n");
  EXPECT_EQ(dir.Read("wrenly.ini"), expected);
}

struct PlacementCase {
  const char* Name;
  std::string Lines;
  TRect Expected;
};
void PrintTo(const PlacementCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class RestoringThePlacement : public MainFrmStorage,
                              public ::testing::WithParamInterface<PlacementCase> {};

// Only the position is restored: the window keeps its own 300 by 354 size, so
// NormPos=100,50,110,60 still gives 100,50,400,404.
TEST_P(RestoringThePlacement, MovesTheWindowAndKeepsItsSize) {
  WriteFile(GetParam().Lines);
  storage.RestoreWindowSettings();
  EXPECT_EQ(form.record.NormalPosition, GetParam().Expected);
}

// The key suffixed for this 1024x768 screen wins over the plain one. A file saved at another
// resolution, 120 pixels per inch, is ignored and the defaults stay. A field that is not an
// integer takes the default's value, so left is 362 and right 362 + 300 = 662. Empty fields are
// skipped. Sides are clamped: 2147483600 + 300 overflows, so right stays 2147483647, and bottom is
// -2147483648 + 354 = -2147483294.
INSTANTIATE_TEST_SUITE_P(
    Files, RestoringThePlacement,
    ::testing::Values(
        PlacementCase{"ThisScreensKeyFirst",
                      "NormPos(1024x768)=20,30,320,384\r\nNormPos=100,50,400,404\r\n",
                      {20, 30, 320, 384}},
        PlacementCase{"ThePlainKeyWhenSavedOnAnotherScreen",
                      "NormPos(800x600)=1,1,301,355\r\nNormPos=100,50,400,404\r\n",
                      {100, 50, 400, 404}},
        PlacementCase{"AStoredSizeIsIgnored", "NormPos=100,50,110,60\r\n", {100, 50, 400, 404}},
        PlacementCase{"BlanksSeparateFieldsToo", "NormPos= 100 ,, 50 \r\n", {100, 50, 400, 404}},
        PlacementCase{"AFieldThatIsNoIntegerTakesItsDefault",
                      "NormPos=left,50,400,404\r\n",
                      {362, 50, 662, 404}},
        PlacementCase{"WithoutPixelsPerInch", "NormPos=100,50,400,404\r\n", {100, 50, 400, 404}},
        PlacementCase{"SavedAtTheSameResolution",
                      "PixelsPerInch=96\r\nNormPos=100,50,400,404\r\n",
                      {100, 50, 400, 404}},
        PlacementCase{"SavedAtAnotherResolution",
                      "PixelsPerInch=120\r\nNormPos=100,50,400,404\r\n",
                      {362, 207, 662, 561}},
        PlacementCase{"SidesBeyondTheIntegersAreKeptWithinThem",
                      "NormPos=2147483600,-2147483648,-2147483648,2147483647\r\n",
                      {2147483600, -2147483648, 2147483647, -2147483294}},
        PlacementCase{"ANegativePositionOnAScreenToTheLeft",
                      "NormPos=-900,10,-600,364\r\n",
                      {-900, 10, -600, 364}}),
    [](const ::testing::TestParamInfo<PlacementCase>& Info) { return Info.param.Name; });

TEST_F(MainFrmStorage, AVersionBelowZeroRestoresNothingAndTheNextSaveWritesZero) {
  WriteFile("FormVersion=-1\r\nShowCmd=3\r\nNormPos=100,50,400,404\r\n",
            "[MainFrm\\props]\r\nMessageMemo_Color=clRed\r\n");
  // A negative FormVersion makes the restore skip every key yet still count as done; the next save
  // writes version 0.
  storage.RestoreWindowSettings();
  EXPECT_TRUE(storage.Restored());
  EXPECT_EQ(form.record.NormalPosition, (TRect{362, 207, 662, 561}));
  EXPECT_EQ(form.state, TWindowState::Normal);
  EXPECT_EQ(form.memoColor, clWindow);
  storage.SaveWindowSettings();
  EXPECT_EQ(fileStorage.ReadIntValue("MainFrm\\FormVersion", -1), 0);
}

TEST_F(MainFrmStorage, AShowCmdThatIsNoIntegerRaisesAndTheRestoreIsTriedAgain) {
  storage.SaveWindowSettings();
  WriteFile("ShowCmd=max\r\nNormPos=100,50,400,404\r\n",
            "[MainFrm\\props]\r\nMessageMemo_Color=clRed\r\n");
  // The conversion error leaves the restore to be tried again on show, and nothing from the props
  // subsection has been applied yet.
  EXPECT_EQ(MessageOf<EAppStorageError>([&] { storage.RestoreWindowSettings(); }),
            "'max' is not a valid integer value");
  EXPECT_FALSE(storage.Restored());
  EXPECT_TRUE(storage.RestoresOnShow());
  EXPECT_TRUE(storage.SavesOnDestroy());  // the restore began, so the save counts no more
  EXPECT_EQ(form.memoColor, clWindow);

  WriteFile("ShowCmd=3\r\nNormPos=100,50,400,404\r\n",
            "[MainFrm\\props]\r\nMessageMemo_Color=clRed\r\n");
  // Once the file is corrected the retry succeeds: ShowCmd=3 maximises the window and the props
  // colour is applied.
  storage.RestoreWindowSettings();
  EXPECT_TRUE(storage.Restored());
  EXPECT_EQ(form.state, TWindowState::Maximized);
  EXPECT_EQ(form.memoColor, clRed);
}

TEST_F(MainFrmStorage, AFileThatCannotBeReadRaisesFromRestoreAndSave) {
  std::filesystem::create_directory(dir / "wrenly.ini");
  // The open error comes out of both restore and save, and the failed save leaves save-on-destroy
  // set.
  EXPECT_THROW(storage.RestoreWindowSettings(), EFOpenError);
  EXPECT_FALSE(storage.Restored());
  EXPECT_THROW(storage.SaveWindowSettings(), EFOpenError);
  EXPECT_TRUE(storage.SavesOnDestroy());
}

TEST_F(MainFrmStorage, AMinimisedMainWindowMinimisesTheProgramAndIsSavedSo) {
  WriteFile("ShowCmd=6\r\n");
  // ShowCmd=6 minimises the program, not the window, which stays Normal and is not repainted; the
  // save then writes ShowCmd=2.
  storage.RestoreWindowSettings();
  EXPECT_TRUE(form.appMinimized);
  EXPECT_EQ(form.state, TWindowState::Normal);
  EXPECT_EQ(form.repaints, 0);
  storage.SaveWindowSettings();
  EXPECT_EQ(fileStorage.ReadIntValue("MainFrm\\ShowCmd", 0), 2);
}

TEST_F(MainFrmStorage, SizeIsAppliedAfterHeight) {
  WriteFile("", "[MainFrm\\props\\MessageMemo_Font]\r\nHeight=-30\r\nSize=9\r\n");
  // Size is applied after Height and overrides it: Size=9 at 96 pixels per inch gives height -9 *
  // 96 / 72 = -12, in place of the stored -30.
  storage.RestoreWindowSettings();
  EXPECT_EQ(form.memoFont.Size(), 9);
  EXPECT_EQ(form.memoFont.Height(), -12);
}

TEST_F(MainFrmStorage, AFontWithoutItsStyleFolderKeepsItsStyle) {
  form.memoFont.SetStyle(FontStyle(fsBold) | FontStyle(fsUnderline));
  WriteFile("", "[MainFrm\\props\\MessageMemo_Font]\r\nName=Arial\r\nSize=14\r\nColor=clRed\r\n");
  // Without a Style subsection the style is left as it was; Size=14 gives height -14 * 96 / 72,
  // rounded to -19.
  storage.RestoreWindowSettings();
  EXPECT_EQ(form.memoFont.Style(), FontStyle(fsBold) | FontStyle(fsUnderline));
  EXPECT_EQ(form.memoFont.Name(), "Arial");
  EXPECT_EQ(form.memoFont.Height(), -19);
  EXPECT_EQ(form.memoFont.Color(), clRed);
}

TEST_F(MainFrmStorage, AValueThatDoesNotConvertEndsOnlyItsPropertySilently) {
  WriteFile("",
            "[MainFrm\\props]\r\nMessageMemo_Color=sky\r\n"
            "[MainFrm\\props\\MessageMemo_Font]\r\nHeight=-20\r\nName=Arial\r\nPitch=wide\r\n"
            "Size=30\r\n[MainFrm\\props\\MessageMemo_Font\\Style]\r\nfsBold=TRUE\r\n");
  // The bad colour leaves clWindow, and no error reaches the caller.
  storage.RestoreWindowSettings();
  EXPECT_TRUE(storage.Restored());
  EXPECT_EQ(form.memoColor, clWindow);
  // Read in order up to the failing Pitch; Size and Style after it are not.
  EXPECT_EQ(form.memoFont.Height(), -20);
  EXPECT_EQ(form.memoFont.Name(), "Arial");
  EXPECT_EQ(form.memoFont.Style(), 0u);
}

TEST_F(MainFrmStorage, StoredPropsNameComponentsInAnyCaseAndLoseThoseThatDoNotExist) {
  // Each entry must name an existing component and property on either side of one dot; Loaded
  // drops the rest. A save rewrites a kept entry's component name in its real case and without
  // blanks, leaving the property part as given, and writes no key for Hint.
  storage.StoredProps = {"messagememo . color", "NoDot",       ".Font",
                         "MessageMemo.",        "Ghost.Color", "MessageMemo.Hint"};
  storage.Loaded();
  EXPECT_EQ(storage.StoredProps,
            (std::vector<std::string>{"messagememo . color", "MessageMemo.Hint"}));
  form.memoColor = clYellow;
  storage.SaveWindowSettings();
  EXPECT_EQ(storage.StoredProps,
            (std::vector<std::string>{"MessageMemo.color", "MessageMemo.Hint"}));
  EXPECT_EQ(fileStorage.ReadTextValue("MainFrm\\props\\MessageMemo_Color", ""), "clYellow");
  EXPECT_FALSE(fileStorage.HasValue("MainFrm\\props\\MessageMemo_Hint"));
}

TEST_F(MainFrmStorage, AnInactiveStorageOrOneWithoutStoreDoesNothing) {
  // Clearing either Active or AppStorage turns off the restore on show and both saves.
  storage.Active = false;
  EXPECT_FALSE(storage.RestoresOnShow());
  EXPECT_FALSE(storage.SavesOnCloseQuery());
  EXPECT_FALSE(storage.SavesOnDestroy());
  storage.Active = true;
  storage.AppStorage = nullptr;
  EXPECT_FALSE(storage.RestoresOnShow());
  EXPECT_FALSE(storage.SavesOnCloseQuery());
  EXPECT_FALSE(storage.SavesOnDestroy());
}

}  // namespace
}  // namespace wrenly
