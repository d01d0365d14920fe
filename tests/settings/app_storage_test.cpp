/*
 * Exercises the INI settings store against real files in a temporary directory: each test names a
 * file, writes or hand-edits its bytes, and checks what the store reads back or writes out. A
 * parameterised suite feeds hand-written files through ReadAs, which turns every typed read into
 * text so that a value and a raised EAppStorageError message compare the same way. Other tests
 * cover keeping the file's encoding, where lines go when the file is rewritten, read-only and
 * unreadable files, and writes that fail or are killed part way. The last suites check how the
 * settings directory is chosen and how overrides of it nest.
 */
#include "settings/app_storage.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "../table/table_test_support.h"
#include "in_child.h"
#include "platform/file_io.h"
#include "table/db_errors.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::Entries;
using testing::InChild;
using testing::MessageOf;
using testing::TempDir;

// The store on "wrenly.ini" in a directory of the test's own.
class SettingsFile : public ::testing::Test {
 protected:
  // Runs after all three members are built in declaration order, so the override to the test's
  // directory is in place when the store is given its bare file name.
  SettingsFile() { store.SetFileName("wrenly.ini"); }

  // Declared first, so it is built before, and destroyed after, the override and the store that
  // use its path.
  TempDir dir;
  // Points the settings directory at the temporary directory for the fixture's lifetime; the last
  // test in this file shows that overrides nest and are undone on destruction.
  ScopedSettingsDirectory settingsDir{dir.Path().string()};
  TAppIniFileStorage store;
};

// The kinds of value a hand-written file is read as.
enum class Kind { Int, Text, Bool, Color, Charset, Pitch, Style };

// The value at Path read as Kind, as text; each kind's default is one the files do not hold.
std::string ReadAs(TAppIniFileStorage& Store, Kind As, const std::string& Path) {
  // Each branch passes a different default, such as 7 for integers and "(default)" for text, so a
  // result equal to it shows that the key was not found.
  switch (As) {
    case Kind::Int:
      return std::to_string(Store.ReadIntValue(Path, 7));
    case Kind::Text:
      return Store.ReadTextValue(Path, "(default)");
    case Kind::Bool:
      // Bool reads print as the words true or false, so "1", "Y" and "yes" in a file all compare
      // as "true".
      return Store.ReadBoolValue(Path, false) ? "true" : "false";
    case Kind::Color:
      return std::to_string(Store.ReadTypedIntValue(Path, kColorType, clWhite));
    case Kind::Charset:
      return std::to_string(Store.ReadTypedIntValue(Path, kCharsetType, DEFAULT_CHARSET));
    case Kind::Pitch:
      // Enumerations come back as their ordinal, so fpFixed prints as 2.
      return std::to_string(Store.ReadEnumValue(Path, kFontPitchNames, fpVariable));
    case Kind::Style:
      // Sets come back as a bit mask: fsBold with fsStrikeOut gives 9, fsItalic with fsUnderline
      // gives 6, and fsUnderline alone, the default, gives 4.
      return std::to_string(Store.ReadSetValue(Path, kFontStyleNames, FontStyle(fsUnderline)));
  }
  // Reached only if As holds a value outside the enum, since every enumerator's case returns.
  return {};
}

// One value read from a hand-written file: the value, or the error's message.
struct ReadCase {
  // Printed by PrintTo and used as the generated test's name suffix.
  const char* Name;
  // Bytes written to wrenly.ini unchanged before the read.
  std::string File;
  Kind As;
  // Backslash-separated section path whose last part is the key name.
  std::string Path;
  // The text ReadAs gives, or "error: " followed by the exception's message.
  std::string Expected;
};
// Lets gtest name a failing case instead of dumping the struct's bytes.
void PrintTo(const ReadCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ReadingAHandWrittenFile : public SettingsFile,
                                public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadingAHandWrittenFile, GivesTheValueOrTheError) {
  // Each read opens the file afresh, as EveryOperationSeesTheFileAsItIsNow shows, so the store
  // picks up these bytes without being reloaded.
  dir.Write("wrenly.ini", GetParam().File);
  std::string got;
  try {
    got = ReadAs(store, GetParam().As, GetParam().Path);
  } catch (const EAppStorageError& error) {
    // Only EAppStorageError is turned into text; any other exception escapes and fails the test.
    got = std::string("error: ") + error.what();
  }
  EXPECT_EQ(got, GetParam().Expected);
}

// Tail of the message for a value that does not convert; a Bool read of "maybe" raises the same
// message.
const std::string kNotAnInteger = "' is not a valid integer value";

// Section and key names match in any case, and leading, doubled or trailing backslashes in the
// path are ignored. Lines end at CR, LF or both, and a NUL ends the text. Keys before the first
// section, or behind ';', are not found and give the default 7. A repeated section replaces the
// earlier one, so S\k is gone. A charset keeps only its low byte: 257 gives 1. An empty section
// part, or one beginning with a dot, raises "Section undefined".
INSTANTIATE_TEST_SUITE_P(
    Values, ReadingAHandWrittenFile,
    ::testing::Values(
        ReadCase{"SectionAndKeyInAnyCase", "[mainfrm]\r\nshowcmd=3\r\n", Kind::Int,
                 "MainFrm\\ShowCmd", "3"},
        ReadCase{"DoubledLeadingAndTrailingBackslashes", "[MainFrm]\r\nShowCmd=3\r\n", Kind::Int,
                 "\\MainFrm\\\\ShowCmd\\", "3"},
        ReadCase{"BlanksAroundNameEqualsAndValue", "[S]\r\n  key \t=  a value  \r\n", Kind::Text,
                 "S\\KEY", "a value"},
        ReadCase{"AValueHoldingEquals", "[S]\r\na=b=c\r\n", Kind::Text, "S\\a", "b=c"},
        ReadCase{"CommentsAndLinesBeforeTheFirstSection", "k=1\r\n[S]\r\n;k=2\r\n  ; k=3\r\n",
                 Kind::Int, "S\\k", "7"},
        ReadCase{"ARepeatedKeyGivesTheLaterLine", "[S]\r\nk=1\r\nk=2\r\n", Kind::Int, "S\\k", "2"},
        ReadCase{"ARepeatedSectionGivesTheLaterOne", "[S]\r\nk=1\r\n[T]\r\n[s]\r\nj=2\r\n",
                 Kind::Int, "S\\k", "7"},
        ReadCase{"ALineWithoutEqualsIsNoKey", "[S]\r\nk\r\n", Kind::Text, "S\\k", "(default)"},
        ReadCase{"LinesEndingInCrOrLf", "[S]\rk=1\n\nj=2", Kind::Int, "S\\j", "2"},
        ReadCase{"ANulEndsTheText", "[S]\r\nk=1\r\n\0j=2\r\n"s, Kind::Int, "S\\j", "7"},
        ReadCase{"AByteOrderMarkIsSkipped", "\xEF\xBB\xBF[S]\r\nk=1\r\n", Kind::Int, "S\\k", "1"},
        ReadCase{"AnEmptyIntegerIsZero", "[S]\r\nk=\r\n", Kind::Int, "S\\k", "0"},
        ReadCase{"HexadecimalAfterDollar", "[S]\r\nk=$FF\r\n", Kind::Int, "S\\k", "255"},
        ReadCase{"HexadecimalAfter0x", "[S]\r\nk=-0x10\r\n", Kind::Int, "S\\k", "-16"},
        ReadCase{"DecimalBeyond32Bits", "[S]\r\nk=2147483648\r\n", Kind::Int, "S\\k",
                 "error: '2147483648" + kNotAnInteger},
        ReadCase{"TextAfterTheDigits", "[S]\r\nk=12px\r\n", Kind::Int, "S\\k",
                 "error: '12px" + kNotAnInteger},
        ReadCase{"BooleanYes", "[S]\r\nk=yes\r\n", Kind::Bool, "S\\k", "true"},
        ReadCase{"BooleanY", "[S]\r\nk=Y\r\n", Kind::Bool, "S\\k", "true"},
        ReadCase{"BooleanTrueInMixedCase", "[S]\r\nk=True\r\n", Kind::Bool, "S\\k", "true"},
        ReadCase{"BooleanOne", "[S]\r\nk=1\r\n", Kind::Bool, "S\\k", "true"},
        ReadCase{"BooleanN", "[S]\r\nk=n\r\n", Kind::Bool, "S\\k", "false"},
        ReadCase{"BooleanNo", "[S]\r\nk=No\r\n", Kind::Bool, "S\\k", "false"},
        ReadCase{"BooleanZero", "[S]\r\nk=0\r\n", Kind::Bool, "S\\k", "false"},
        ReadCase{"BooleanMaybe", "[S]\r\nk=maybe\r\n", Kind::Bool, "S\\k",
                 "error: 'maybe" + kNotAnInteger},
        ReadCase{"ColourByName", "[S]\r\nk=clRed\r\n", Kind::Color, "S\\k", "255"},
        ReadCase{"ColourByNameInCapitals", "[S]\r\nk=CLRED\r\n", Kind::Color, "S\\k", "255"},
        ReadCase{"ColourByNumber", "[S]\r\nk=$FF\r\n", Kind::Color, "S\\k", "255"},
        ReadCase{"AnEmptyColourIsBlack", "[S]\r\nk=\r\n", Kind::Color, "S\\k", "0"},
        ReadCase{"ASystemColourInHexadecimal", "[S]\r\nk=$FF000005\r\n", Kind::Color, "S\\k",
                 std::to_string(clWindow)},
        ReadCase{"AMissingColourIsTheDefault", "[S]\r\n", Kind::Color, "S\\k",
                 std::to_string(clWhite)},
        ReadCase{"ACharsetByName", "[S]\r\nk=greek_charset\r\n", Kind::Charset, "S\\k", "161"},
        ReadCase{"ACharsetKeepsItsByte", "[S]\r\nk=257\r\n", Kind::Charset, "S\\k", "1"},
        ReadCase{"AnEnumerationByName", "[S]\r\nk=FPFIXED\r\n", Kind::Pitch, "S\\k", "2"},
        ReadCase{"AnEnumerationByOrdinal", "[S]\r\nk=0\r\n", Kind::Pitch, "S\\k", "0"},
        ReadCase{"AnEnumerationOutOfRange", "[S]\r\nk=3\r\n", Kind::Pitch, "S\\k",
                 "error: '3' is not a value from fpDefault to fpFixed"},
        ReadCase{"ASetFromItsFolder",
                 "[F\\Style]\r\nfsBold=TRUE\r\nfsItalic=no\r\nfsStrikeOut=1\r\n", Kind::Style,
                 "F\\Style", "9"},
        ReadCase{"ASetFromAListOfNames", "[F]\r\nStyle=[fsItalic, FSUNDERLINE]\r\n", Kind::Style,
                 "F\\Style", "6"},
        ReadCase{"AMissingSetIsTheDefault", "[F]\r\n", Kind::Style, "F\\Style", "4"},
        ReadCase{"APathWithoutSection", "[S]\r\n", Kind::Int, "\\ShowCmd\\",
                 "error: TAppIniFileStorage.ReadValue: Section undefined"},
        ReadCase{"ASectionBeginningWithADot", "[.S]\r\nk=1\r\n", Kind::Int, ".S\\k",
                 "error: TAppIniFileStorage.ReadValue: Section undefined"}),
    [](const ::testing::TestParamInfo<ReadCase>& Info) { return Info.param.Name; });

// With no file, reads give the default and HasValue and HasFolder are false without creating it;
// the first write creates the file, and lookups then match in any case and with stray backslashes.
TEST_F(SettingsFile, AMissingFileReadsDefaultsAndTheFirstWriteCreatesIt) {
  EXPECT_EQ(store.FullFileName(), (dir / "wrenly.ini").string());
  EXPECT_EQ(store.ReadIntValue("MainFrm\\FormVersion", 0), 0);
  EXPECT_FALSE(store.HasValue("MainFrm\\FormVersion"));
  EXPECT_FALSE(store.HasFolder("MainFrm"));
  EXPECT_FALSE(dir.Exists("wrenly.ini"));

  store.WriteIntValue("MainFrm\\FormVersion", 0);
  // Each section is followed by an empty line, so the file ends in two CRLFs.
  EXPECT_EQ(dir.Read("wrenly.ini"), "[MainFrm]\r\nFormVersion=0\r\n\r\n");
  EXPECT_TRUE(store.HasValue("mainfrm\\formversion"));
  EXPECT_TRUE(store.HasFolder("\\MainFrm\\"));
}

// The file keeps the encoding it was read in; names compare ignoring case in any script.
TEST_F(SettingsFile, KeepsItsEncodingAndFindsNamesInAnyScript) {
  // Each case holds the bytes on disk, what MainFrm\Font then reads, and the bytes after writing
  // MainFrm\K=1. The third file has no MainFrm section, so Font reads empty and the write appends
  // a new section after the existing one.
  const struct {
    const char* Name;
    std::string Given;
    std::string Font;  // what MainFrm\Font reads
    std::string Written;
  } cases[] = {
      {"Windows1252", "[MainFrm]\r\nFont=Caf\xE9\r\n", "Café",
       "[MainFrm]\r\nFont=Caf\xE9\r\nK=1\r\n\r\n"},
      {"Utf8WithByteOrderMark", "\xEF\xBB\xBF[MainFrm]\r\nFont=Łódź\r\n", "Łódź",
       "\xEF\xBB\xBF[MainFrm]\r\nFont=Łódź\r\nK=1\r\n\r\n"},
      {"Utf8SectionInCapitals", "[ŁÓDŹ]\r\nFont=x\r\n", "",
       "[ŁÓDŹ]\r\nFont=x\r\n\r\n[MainFrm]\r\nK=1\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    dir.Write("wrenly.ini", c.Given);
    EXPECT_EQ(store.ReadTextValue("MainFrm\\Font", ""), c.Font);
    // Every write rewrites the whole file in the encoding it was read in, so the Windows-1252 byte
    // and the byte order mark survive.
    store.WriteIntValue("MainFrm\\K", 1);
    EXPECT_EQ(dir.Read("wrenly.ini"), c.Written);
  }
  // Reads the file the loop wrote last: its upper-case section is found through a lower-case path.
  EXPECT_EQ(store.ReadTextValue("łódź\\font", ""), "x");
  // A Windows-1252 file that gains a letter the code page lacks is written whole as UTF-8.
  dir.Write("wrenly.ini", "[MainFrm]\r\nFont=Caf\xE9\r\n");
  // The existing é is re-encoded as well, and the UTF-8 file that results starts with no byte
  // order mark.
  store.WriteTextValue("MainFrm\\Font2", "Łódź");
  EXPECT_EQ(dir.Read("wrenly.ini"), "[MainFrm]\r\nFont=Café\r\nFont2=Łódź\r\n\r\n");
}

// The name is kept as given, but FullFileName uses only its last component inside the settings
// directory, whether the separators are backslashes or slashes.
TEST_F(SettingsFile, OnlyTheNamePartOfTheFileNameCounts) {
  store.SetFileName("C:\\Program Files\\Wrenly\\wrenly.ini");
  EXPECT_EQ(store.FileName(), "C:\\Program Files\\Wrenly\\wrenly.ini");
  EXPECT_EQ(store.FullFileName(), (dir / "wrenly.ini").string());
  store.SetFileName("sub/other.ini");
  EXPECT_EQ(store.FullFileName(), (dir / "other.ini").string());
}

// A hand-edited file with LF line ends, a key before any section, a comment, padded blanks, a
// repeated key and a line without '='.
TEST_F(SettingsFile, AWriteKeepsEveryOtherLineInItsPlaceAndDropsOnlyComments) {
  dir.Write("wrenly.ini",
            "stray=1\n"
            "[mainfrm]\n"
            "; placed by hand\n"
            "  showcmd = 3  \n"
            "Flags=0\n"
            "k=first\n"
            "note without equals\n"
            "k=second\n"
            "[Other]\n"
            "a=b=c\n");
  store.WriteIntValue("MainFrm\\ShowCmd", 1);
  store.WriteTextValue("MainFrm\\K", "third");
  store.WriteIntValue("MainFrm\\PixelsPerInch", 96);
  store.WriteTextValue("MainFrm\\props\\MessageMemo_Color", "clWindow");
  // The stray line and the comment are gone. ShowCmd is replaced in place under the new spelling.
  // Of the two k lines the later becomes K=third and the earlier stays. New keys go at the end of
  // their section and a new section after all the others. Every line ends in CRLF, with a blank
  // line after each section.
  EXPECT_EQ(dir.Read("wrenly.ini"),
            "[mainfrm]\r\n"
            "ShowCmd=1\r\n"
            "Flags=0\r\n"
            "k=first\r\n"
            "note without equals\r\n"
            "K=third\r\n"
            "PixelsPerInch=96\r\n"
            "\r\n"
            "[Other]\r\n"
            "a=b=c\r\n"
            "\r\n"
            "[MainFrm\\props]\r\n"
            "MessageMemo_Color=clWindow\r\n"
            "\r\n");
}

TEST_F(SettingsFile, EachKindIsWrittenInItsCanonicalForm) {
  store.WriteIntValue("S\\Int", -16);
  store.WriteTextValue("S\\Text", "MS Sans Serif=x");
  store.WriteBoolValue("S\\Yes", true);
  store.WriteTypedIntValue("S\\Named", kColorType, clWindowText);
  store.WriteTypedIntValue("S\\Picked", kColorType, RGB(1, 2, 3));
  store.WriteTypedIntValue("S\\Unnamed", kColorType, SystemColor(25));
  store.WriteTypedIntValue("S\\Charset", kCharsetType, 238);
  store.WriteEnumValue("S\\Pitch", kFontPitchNames, fpDefault);
  store.WriteSetValue("S\\Style", kFontStyleNames, FontStyle(fsItalic));
  // Booleans are written TRUE or FALSE. A named colour is written by name, others as decimal:
  // RGB(1,2,3) is 1 + 2*256 + 3*65536 = 197121, and SystemColor(25) the signed -16777191. Charset
  // 238 and the enum are written by name. A set gets a subsection of its own with one TRUE or
  // FALSE key per member.
  EXPECT_EQ(dir.Read("wrenly.ini"),
            "[S]\r\n"
            "Int=-16\r\n"
            "Text=MS Sans Serif=x\r\n"
            "Yes=TRUE\r\n"
            "Named=clWindowText\r\n"
            "Picked=197121\r\n"
            "Unnamed=-16777191\r\n"
            "Charset=EASTEUROPE_CHARSET\r\n"
            "Pitch=fpDefault\r\n"
            "\r\n"
            "[S\\Style]\r\n"
            "fsBold=FALSE\r\n"
            "fsItalic=TRUE\r\n"
            "fsUnderline=FALSE\r\n"
            "fsStrikeOut=FALSE\r\n"
            "\r\n");
  // Named and unnamed colours and the set's subsection read back as the values written.
  EXPECT_EQ(store.ReadTypedIntValue("S\\Named", kColorType, 0), clWindowText);
  EXPECT_EQ(store.ReadTypedIntValue("S\\Unnamed", kColorType, 0), SystemColor(25));
  EXPECT_EQ(store.ReadSetValue("S\\Style", kFontStyleNames, 0), FontStyle(fsItalic));
  // Text is written without quotes, so outer blanks do not come back.
  store.WriteTextValue("S\\Text", "  padded ");
  EXPECT_EQ(store.ReadTextValue("S\\Text", ""), "padded");
}

// Writes reach the disk at once, and each read or write reloads the file first, so a hand edit
// made in between is both seen and kept.
TEST_F(SettingsFile, EveryOperationSeesTheFileAsItIsNow) {
  store.WriteIntValue("S\\k", 1);
  dir.Write("wrenly.ini", "[S]\r\nk=2\r\nj=hand\r\n");
  EXPECT_EQ(store.ReadIntValue("S\\k", 0), 2);
  store.WriteIntValue("S\\k", 3);
  EXPECT_EQ(dir.Read("wrenly.ini"), "[S]\r\nk=3\r\nj=hand\r\n\r\n");
}

// With the file readable but not writable, the store reports read-only and ignores writes both on
// disk and in what it reads back, and it does not rewrite the file when destroyed.
TEST_F(SettingsFile, AFileNoOneMayWriteStaysByteForByte) {
  const std::string bytes = "; mine\n[S]\nk = 1\n";
  dir.Write("wrenly.ini", bytes);
  // Replaces the permissions, so no one keeps write access, the owner included.
  fs::permissions(dir / "wrenly.ini", fs::perms::owner_read | fs::perms::group_read);
  {
    TAppIniFileStorage readOnly;
    readOnly.SetFileName("wrenly.ini");
    EXPECT_TRUE(readOnly.IsReadOnly());
    EXPECT_EQ(readOnly.ReadIntValue("S\\k", 0), 1);
    readOnly.WriteIntValue("S\\k", 2);
    readOnly.WriteIntValue("T\\k", 2);
    EXPECT_EQ(readOnly.ReadIntValue("S\\k", 0), 1);
  }  // and it writes nothing when it goes
  EXPECT_EQ(dir.Read("wrenly.ini"), bytes);

  // The same store writes again once the file may be written.
  fs::permissions(dir / "wrenly.ini", fs::perms::owner_write, fs::perm_options::add);
  // This write drops the comment and normalises blanks and line ends, as any rewrite does.
  store.WriteIntValue("S\\k", 2);
  EXPECT_FALSE(store.IsReadOnly());
  EXPECT_EQ(dir.Read("wrenly.ini"), "[S]\r\nk=2\r\n\r\n");
}

// Setting ReadOnly by hand suppresses both the write and an explicit SaveFile, so no file is ever
// created.
TEST_F(SettingsFile, AStoreMadeReadOnlyWritesNothing) {
  store.ReadOnly = true;
  store.WriteIntValue("S\\k", 2);
  store.SaveFile();
  EXPECT_FALSE(dir.Exists("wrenly.ini"));
}

TEST_F(SettingsFile, AFileThatCannotBeReadRaisesToTheCallerAndIsNeverReplaced) {
  dir.Write("wrenly.ini", "[S]\r\nk=1\r\n");
  EXPECT_EQ(store.ReadIntValue("S\\k", 0), 1);
  fs::remove(dir / "wrenly.ini");
  // A directory at the file's path makes every open fail with EFOpenError.
  fs::create_directory(dir / "wrenly.ini");
  const std::string error =
      "Cannot open file \"" + (dir / "wrenly.ini").string() + "\". Is a directory";
  // Reads, writes and folder checks all pass the open error on rather than falling back to
  // defaults.
  EXPECT_EQ(MessageOf<EFOpenError>([&] { store.ReadIntValue("S\\k", 0); }), error);
  EXPECT_EQ(MessageOf<EFOpenError>([&] { store.WriteIntValue("S\\k", 2); }), error);
  EXPECT_EQ(MessageOf<EFOpenError>([&] { store.HasFolder("S"); }), error);

  // Whatever takes its place before the store goes is not overwritten by what the store read
  // before.
  fs::remove(dir / "wrenly.ini");
  dir.Write("wrenly.ini", "[T]\r\nj=2\r\n");
  // The store still holds what it read earlier, yet SaveFile leaves the new file's bytes
  // unchanged.
  store.SaveFile();
  EXPECT_EQ(dir.Read("wrenly.ini"), "[T]\r\nj=2\r\n");
}

TEST_F(SettingsFile, ItIsWrittenOnceMoreWhenTheStoreGoes) {
  {
    TAppIniFileStorage other;
    other.SetFileName("wrenly.ini");
    // The first load finds no file; the second loads the hand-written one, which the destructor
    // then rewrites without its comment and with a blank line after the section.
    other.LoadFile();
    dir.Write("wrenly.ini", ";comment\r\n[S]\r\nk=1\r\n");
    other.LoadFile();
  }
  EXPECT_EQ(dir.Read("wrenly.ini"), "[S]\r\nk=1\r\n\r\n");
}

TEST_F(SettingsFile, AWriteThatFailsPartWayIsSilentAndLeavesTheOldFile) {
  const std::string old = "[S]\r\nk=1\r\n\r\n";
  dir.Write("wrenly.ini", old);
  const int status = InChild([&] {
    // Without this, exceeding the size limit would raise SIGXFSZ and end the child instead of
    // failing the write.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    // Caps every file the child writes at 64 bytes, too few for the 100-character value.
    setrlimit(RLIMIT_FSIZE, &limit);
    store.WriteTextValue("S\\k", std::string(100, 'x'));  // must not raise
    // The exit code carries the result back to the parent: 0 when the write raised nothing and the
    // old value still reads.
    return store.ReadTextValue("S\\k", "") == "1" ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Read("wrenly.ini"), old);
  // No other entry is left in the directory after the failed write.
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"wrenly.ini"}));
}

TEST_F(SettingsFile, ACopyLeftByAKilledWriteIsRemovedAtTheFirstRead) {
  const std::string old = "[S]\r\nk=1\r\n\r\n";
  dir.Write("wrenly.ini", old);
  const std::string path = (dir / "wrenly.ini").string();
  const int status = InChild([&] {
    ReplaceFileContents(path, "[S]\r\nk=2\r\n\r\n",
                        [](const std::string&) { std::raise(SIGKILL); });
    return 1;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  // Confirms the killed write left an extra entry, so the later check proves that the read removed
  // it.
  ASSERT_EQ(Entries(dir.Path()).size(), 2u);
  // The old value is still read, and the leftover entry is gone afterwards.
  EXPECT_EQ(store.ReadIntValue("S\\k", 0), 1);
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"wrenly.ini"}));
}

struct LocationCase {
  const char* Name;
  // When true, the program directory wins over every other rule.
  bool AppDirWritable;
  // Null when unset; only an absolute, non-empty value is used.
  const char* ConfigHome;
  // Null when unset; gives Home/.config/wrenly/ when ConfigHome cannot be used.
  const char* Home;
  std::string Expected;
};
void PrintTo(const LocationCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class SettingsLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocation, IsBesideTheProgramWhereverThatCanBeWritten) {
  const LocationCase& c = GetParam();
  // Results always end in a slash, whether or not the input has one; with no usable home at all
  // the program directory is used even when it cannot be written.
  EXPECT_EQ(SettingsDirectoryFor("/opt/wrenly/", c.AppDirWritable, c.ConfigHome, c.Home),
            c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsLocation,
    ::testing::Values(
        LocationCase{"WritableProgramDirectory", true, "/home/u/.cfg", "/home/u", "/opt/wrenly/"},
        LocationCase{"ConfigHome", false, "/home/u/.cfg/", "/home/u", "/home/u/.cfg/wrenly/"},
        LocationCase{"RelativeConfigHomeIsIgnored", false, "cfg", "/home/u",
                     "/home/u/.config/wrenly/"},
        LocationCase{"EmptyConfigHome", false, "", "/home/u/", "/home/u/.config/wrenly/"},
        LocationCase{"NoConfigHome", false, nullptr, "/home/u", "/home/u/.config/wrenly/"},
        LocationCase{"NoHomeAtAll", false, nullptr, nullptr, "/opt/wrenly/"}),
    [](const ::testing::TestParamInfo<LocationCase>& Info) { return Info.param.Name; });

// The newest override wins and gets a trailing slash if it lacks one; destroying it brings back
// the one before, down to the program's own directory.
TEST(SettingsDirectoryOverride, TheNewestCountsUntilItGoes) {
  const std::string program = SettingsDirectory();
  {
    ScopedSettingsDirectory outer("/tmp/outer");
    {
      ScopedSettingsDirectory inner("/tmp/inner/");
      EXPECT_EQ(SettingsDirectory(), "/tmp/inner/");
    }
    EXPECT_EQ(SettingsDirectory(), "/tmp/outer/");
  }
  EXPECT_EQ(SettingsDirectory(), program);
}

}  // namespace
}  // namespace wrenly
