/*
 * Checks the desktop-entry layer: parsing one entry into an application record, listing
 * application directories with the user's first, and merging entries across directories. It also
 * checks sorting applications into those for a file's types and the rest, and turning an Exec line
 * into a command holding a path. Only the merging test builds real directories through the fake
 * desktop; the rest work on strings.
 */
#include "platform/desktop_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_desktop.h"

namespace wrenly {
namespace {

using testing::FakeDesktop;
using Words = std::vector<std::string>;

// Keeps the ids in their order, so one expectation checks both order and membership.
std::vector<std::string> Ids(const std::vector<TDesktopApplication>& Apps) {
  std::vector<std::string> ids;
  for (const TDesktopApplication& app : Apps) {
    ids.push_back(app.Id);
  }
  return ids;
}

TEST(DesktopEntry, ReadsTheEntrysOwnGroup) {
  const auto app = ParseDesktopEntry(
      "# a viewer\r\n"
      "[Desktop Entry]\r\n"
      "Type=Application\r\n"
      "Name[de]=Betrachter\r\n"
      "Name = Text\\sViewer\r\n"
      "Icon=text-viewer\r\n"
      "Exec=viewer --new %F\r\n"
      "MimeType=application/rtf;text/plain;\r\n"
      "NoDisplay=true\r\n"
      "\r\n"
      "[Desktop Action Window]\r\n"
      "Name=New Window\r\n"
      "Exec=viewer --window\r\n",
      "viewer.desktop");
  // Only the [Desktop Entry] group counts: the comment, the localized Name[de] and the later
  // action group's Name and Exec are ignored. Spaces around '=' are trimmed, \s becomes a space,
  // and the trailing ';' in MimeType adds no empty type.
  ASSERT_TRUE(app.has_value());
  EXPECT_EQ(app->Id, "viewer.desktop");
  EXPECT_EQ(app->Name, "Text Viewer");
  EXPECT_EQ(app->Icon, "text-viewer");
  EXPECT_EQ(app->Exec, "viewer --new %F");
  EXPECT_EQ(app->MimeTypes, (Words{"application/rtf", "text/plain"}));
  EXPECT_TRUE(app->NoDisplay);
  EXPECT_FALSE(app->Terminal);
}

TEST(DesktopEntry, DescribesNoApplicationWithoutTypeNameOrExecOrWhenHidden) {
  const struct {
    const char* Name;
    const char* Text;
  } cases[] = {
      {"a link", "[Desktop Entry]\nType=Link\nName=Site\nExec=x\n"},
      {"hidden", "[Desktop Entry]\nType=Application\nName=X\nExec=x\nHidden=true\n"},
      {"no Exec", "[Desktop Entry]\nType=Application\nName=X\n"},
      {"no Name", "[Desktop Entry]\nType=Application\nExec=x\n"},
      {"another group first", "[Other]\nType=Application\nName=X\nExec=x\n"},
      {"not an entry at all",
       "\x7f"
       "ELF\x02\x01"},
  };
  // Each text lacks something an application needs or is no entry at all, and every one yields no
  // application.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDesktopEntry(c.Text, "x.desktop"), std::nullopt) << c.Name;
  }
}

TEST(DesktopEntry, ApplicationDirsPutTheUsersFirst) {
  FakeDesktop desktop;
  // The fake home's applications directory comes first, then each colon-separated XDG_DATA_DIRS
  // entry with applications appended; with the variable unset, the list ends in the standard
  // system directory.
  setenv("XDG_DATA_DIRS", "/a:/b/c", 1);
  EXPECT_EQ(ApplicationDirs(),
            (std::vector<std::filesystem::path>{desktop.Dir / "home/applications",
                                                "/a/applications", "/b/c/applications"}));
  unsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(ApplicationDirs().back(), "/usr/share/applications");
}

TEST(LoadApplications, TheUsersEntriesHideTheSystemsOfTheSameId) {
  FakeDesktop desktop;
  desktop.AddEntry("viewer.desktop", FakeDesktop::Entry("System Viewer", "viewer"));
  desktop.AddEntry("viewer.desktop", FakeDesktop::Entry("My Viewer", "viewer"), true);
  desktop.AddEntry("editor.desktop", FakeDesktop::Entry("editor", "editor"));
  desktop.AddEntry("editor.desktop", "[Desktop Entry]\nType=Application\nHidden=true\n", true);
  desktop.AddEntry("kde/writer.desktop", FakeDesktop::Entry("Writer", "writer"));
  desktop.AddEntry("Zed.desktop", FakeDesktop::Entry("zed", "zed"));
  desktop.AddEntry("notes.txt", FakeDesktop::Entry("Notes", "notes"));
  // A pipe named like an entry is passed over, not waited on.
  ASSERT_EQ(::mkfifo((desktop.Dir / "system/applications/pipe.desktop").c_str(), 0600), 0);

  // The user directory comes first, so its viewer.desktop replaces the system one and its Hidden
  // editor.desktop removes the system editor altogether. The entry in the kde subdirectory takes
  // the id kde-writer.desktop, notes.txt is skipped for its suffix, and the missing directory is
  // passed over.
  const std::vector<TDesktopApplication> apps =
      LoadApplications({desktop.Dir / "home/applications", desktop.Dir / "system/applications",
                        desktop.Dir / "missing"});
  // By name, whatever the letter case.
  EXPECT_EQ(Ids(apps), (Words{"viewer.desktop", "kde-writer.desktop", "Zed.desktop"}));
  // The names sort as My Viewer, Writer, zed, which puts Zed.desktop last; apps[0] shows the
  // user's viewer won.
  EXPECT_EQ(apps[0].Name, "My Viewer");
}

TEST(ChooseApplications, ThoseForTheTypeFirstThenTheOthersThatMenusShow) {
  const auto entry = [](const char* Id, Words Types, bool NoDisplay = false,
                        bool Terminal = false) {
    return TDesktopApplication{Id, Id, "", "x", std::move(Types), NoDisplay, Terminal};
  };
  // With types application/rtf and text/rtf, b and d match, and d counts despite NoDisplay. a and
  // c match nothing and are offered as others. e shows in no menu and matches nothing, and f runs
  // in a terminal, so neither appears anywhere.
  const TApplicationChoice choice =
      ChooseApplications({entry("a", {"text/plain"}), entry("b", {"text/rtf"}), entry("c", {}),
                          entry("d", {"application/rtf"}, true), entry("e", {}, true),
                          entry("f", {"text/rtf"}, false, true)},
                         {"application/rtf", "text/rtf"});
  EXPECT_EQ(Ids(choice.ForType), (Words{"b", "d"}));
  EXPECT_EQ(Ids(choice.Others), (Words{"a", "c"}));
}

// An Exec line with the argument list it should give for the fixed path, or no value when it can
// give no command.
struct TExecCase {
  const char* Name;
  const char* Exec;
  std::optional<Words> Command;
};

class CommandForExec : public ::testing::TestWithParam<TExecCase> {};

TEST_P(CommandForExec, PutsThePathWhereTheEntrySaysAsOneArgument) {
  EXPECT_EQ(CommandFor(GetParam().Exec, "/opt/my docs/EULA.rtf"), GetParam().Command);
}

// Each file or URL code puts the path in as one argument despite its space, and with no code the
// path is appended. %i, %c and %k vanish, and %% becomes %. Double quotes take backslash escapes,
// while single quotes keep their content. An unclosed quote, a trailing backslash, an empty line
// or a line of codes alone gives no command.
INSTANTIATE_TEST_SUITE_P(
    Exec, CommandForExec,
    ::testing::Values(
        TExecCase{"File", "viewer %f", Words{"viewer", "/opt/my docs/EULA.rtf"}},
        TExecCase{"FileList", "viewer --new %F", Words{"viewer", "--new", "/opt/my docs/EULA.rtf"}},
        TExecCase{"Url", "viewer %u", Words{"viewer", "/opt/my docs/EULA.rtf"}},
        TExecCase{"UrlList", "viewer %U", Words{"viewer", "/opt/my docs/EULA.rtf"}},
        TExecCase{"NoPlaceAppendsIt", "viewer", Words{"viewer", "/opt/my docs/EULA.rtf"}},
        TExecCase{"OtherCodesDropped", "viewer %i --name %c %k %f",
                  Words{"viewer", "--name", "/opt/my docs/EULA.rtf"}},
        TExecCase{"InsideAWord", "viewer --file=%f",
                  Words{"viewer", "--file=/opt/my docs/EULA.rtf"}},
        TExecCase{"Percent", "viewer --zoom=100%% %f",
                  Words{"viewer", "--zoom=100%", "/opt/my docs/EULA.rtf"}},
        TExecCase{"QuotedProgram", "\"/opt/my app/view\" \"a \\\"b\\\" \\\\c\" %f",
                  Words{"/opt/my app/view", "a \"b\" \\c", "/opt/my docs/EULA.rtf"}},
        TExecCase{"SingleQuotes", "sh -c 'view \"$0\"' %f",
                  Words{"sh", "-c", "view \"$0\"", "/opt/my docs/EULA.rtf"}},
        TExecCase{"UnclosedQuote", "\"viewer %f", std::nullopt},
        TExecCase{"StrayBackslash", "viewer %f \\", std::nullopt},
        TExecCase{"Empty", "", std::nullopt}, TExecCase{"OnlyCodes", "%i %c", std::nullopt}),
    [](const ::testing::TestParamInfo<TExecCase>& Info) { return Info.param.Name; });

}  // namespace
}  // namespace wrenly
