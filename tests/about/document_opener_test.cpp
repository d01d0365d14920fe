/*
 * Tests opening a document against a fake desktop: OpenDocument hands the file to the desktop when
 * a program is registered for its type and otherwise shows the Open With dialog, OpenWith shows
 * that dialog directly, and DocumentTypes names a file's types. Each test builds an OpenerSetup,
 * whose recorders capture shell requests and message boxes, and answers the modal dialog through a
 * queued callback. The agreement lies in a folder whose name holds a blank, so each path must
 * reach a program as one argument.
 */
#include "about/document_opener.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "about/open_with_dialog.h"
#include "fake_desktop.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/shell.h"

namespace wrenly {
namespace {

using testing::FakeDesktop;

// A desktop of the test's own, with the agreement in a folder whose name holds blanks.
struct OpenerSetup {
  // Every setup has two desktop entries, Notes and a terminal-only editor, but no program for RTF;
  // AddViewer adds one that declares text/rtf and whose command quotes a name with a blank.
  OpenerSetup() {
    std::filesystem::create_directories(Desktop.Dir / "my programs");
    Desktop.Dir.Write("my programs/EndUserLicenseAgreement.rtf", "{\\rtf1\\ansi Text.}");
    Desktop.AddEntry("notes.desktop", FakeDesktop::Entry("Notes", "notes --edit %U"));
    Desktop.AddEntry("terminal-editor.desktop",
                     FakeDesktop::Entry("Terminal Editor", "ed %f") + "Terminal=true\n");
  }
  void AddViewer() const {
    Desktop.AddEntry("org.example.Viewer.desktop",
                     FakeDesktop::Entry("RTF Viewer", "\"rtf viewer\" %f", "text/rtf;"));
  }

  FakeDesktop Desktop;
  // Desktop is declared first, so its Dir is set before Path and PathText are built from it.
  std::string Path = (Desktop.Dir / "my programs/EndUserLicenseAgreement.rtf").string();
  QString PathText = QString::fromStdString(Path);
  ShellRecorder Shell;
  MessageBoxRecorder Boxes;
};

std::vector<QString> Items(const QListWidget* List) {
  std::vector<QString> texts;
  for (int row = 0; row < List->count(); ++row) {
    texts.push_back(List->item(row)->text());
  }
  return texts;
}

// Answers the Open With dialog, once it is shown, with Answer; the names it listed go to
// *Listed.
void AnswerOpenWith(std::function<void(TOpenWithFrm&)> Answer,
                    std::vector<QString>* Listed = nullptr) {
  // Queued on the application, the callback runs once the modal dialog's event loop starts;
  // ASSERT_NE returns only from this lambda, so a missing dialog fails the test without answering
  // it.
  QTimer::singleShot(0, qApp, [Answer = std::move(Answer), Listed] {
    auto* dialog = qobject_cast<TOpenWithFrm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "the Open With dialog is not shown";
    if (Listed != nullptr) {
      *Listed = Items(dialog->ProgramList);
    }
    Answer(*dialog);
  });
}

TEST(OpenDocument, HandsTheDocumentToTheDesktopWhenItHasAProgramForIt) {
  OpenerSetup s;
  s.AddViewer();
  EXPECT_TRUE(OpenDocument(nullptr, s.Path));
  // Asked again, it asks again.
  EXPECT_TRUE(OpenDocument(nullptr, s.Path));
  ASSERT_EQ(s.Shell.Requests().size(), 2u);
  for (const ShellRequest& request : s.Shell.Requests()) {
    EXPECT_EQ(request.Target, s.PathText);
    EXPECT_TRUE(request.IsFile);
  }
  EXPECT_TRUE(s.Boxes.Boxes().empty());
}

TEST(OpenDocument, OffersTheDesktopsProgramsWhenItHasNoneForTheDocument) {
  OpenerSetup s;
  std::vector<QString> listed;
  // OK with the one listed program, Notes, starts notes with --edit and the path in place of %U,
  // the blank kept inside one argument.
  AnswerOpenWith([](TOpenWithFrm& d) { d.OKBtn->click(); }, &listed);
  EXPECT_FALSE(OpenDocument(nullptr, s.Path));

  // Programs that run only in a terminal are not offered.
  EXPECT_EQ(listed, std::vector<QString>{QStringLiteral("Notes")});
  ASSERT_EQ(s.Shell.Requests().size(), 1u);
  EXPECT_EQ(s.Shell.Requests()[0].Target, QStringLiteral("notes"));
  EXPECT_EQ(s.Shell.Requests()[0].Arguments, (QStringList{QStringLiteral("--edit"), s.PathText}));
  EXPECT_TRUE(s.Boxes.Boxes().empty());
}

TEST(OpenDocument, FallsBackWhenTheDesktopsOpenerCannotStartAndSaysWhenNothingCan) {
  OpenerSetup s;
  s.AddViewer();
  // With starts failing, the desktop's opener cannot run, so the dialog appears; activating row 0
  // picks RTF Viewer, whose start fails too and is reported once in a critical box.
  s.Shell.SetStarted(false);
  std::vector<QString> listed;
  AnswerOpenWith([](TOpenWithFrm& d) { d.ProgramList->itemActivated(d.ProgramList->item(0)); },
                 &listed);
  // As the menu command runs it: the error goes to the error box.
  RunGuarded([&] { OpenDocument(nullptr, s.Path); });

  // The programs for the type come first.
  EXPECT_EQ(listed,
            (std::vector<QString>{QStringLiteral("RTF Viewer"), QStringLiteral("Other programs"),
                                  QStringLiteral("Notes")}));
  // The first request is the desktop hand-off, the second the chosen viewer, its quoted name
  // unquoted as the target.
  ASSERT_EQ(s.Shell.Requests().size(), 2u);
  EXPECT_TRUE(s.Shell.Requests()[0].IsFile);
  EXPECT_EQ(s.Shell.Requests()[1].Target, QStringLiteral("rtf viewer"));
  EXPECT_EQ(s.Shell.Requests()[1].Arguments, QStringList{s.PathText});
  ASSERT_EQ(s.Boxes.Boxes().size(), 1u);
  EXPECT_EQ(s.Boxes.Boxes()[0].Text, QStringLiteral("Cannot open \"") + s.PathText +
                                         QStringLiteral("\" with rtf viewer: the program could "
                                                        "not be started."));
  EXPECT_EQ(s.Boxes.Boxes()[0].Icon, QMessageBox::Critical);
}

TEST(OpenWith, AProgramBrowsedForOpensTheDocument) {
  OpenerSetup s;
  AnswerOpenWith([](TOpenWithFrm& d) {
    // Replacing the file browser lets the test pick a program path containing a blank without a
    // real file dialog.
    d.BrowseForProgram = [](QWidget*) { return QStringLiteral("/opt/my tools/reader"); };
    d.OtherBtn->click();
  });
  OpenWith(nullptr, s.Path);
  ASSERT_EQ(s.Shell.Requests().size(), 1u);
  EXPECT_EQ(s.Shell.Requests()[0].Target, QStringLiteral("/opt/my tools/reader"));
  EXPECT_EQ(s.Shell.Requests()[0].Arguments, QStringList{s.PathText});
}

TEST(OpenWith, ChoosingNoProgramIsToldOnce) {
  OpenerSetup s;
  AnswerOpenWith([](TOpenWithFrm& d) {
    // Browsing without choosing a file leaves the dialog open.
    d.BrowseForProgram = [](QWidget*) { return QString(); };
    d.OtherBtn->click();
    EXPECT_TRUE(d.isVisible());
    d.CancelBtn->click();
  });
  // Cancelling after an empty browse leaves no program, so nothing starts and one box says so.
  OpenWith(nullptr, s.Path);
  EXPECT_TRUE(s.Shell.Requests().empty());
  ASSERT_EQ(s.Boxes.Boxes().size(), 1u);
  EXPECT_EQ(s.Boxes.Boxes()[0].Text,
            QStringLiteral("\"") + s.PathText +
                QStringLiteral("\" was not opened: no program was chosen to open it."));
}

TEST(OpenDocument, AMissingDocumentIsSaidToBeMissingAndNothingIsStarted) {
  OpenerSetup s;
  s.AddViewer();
  // With the file removed, OpenDocument must throw before any shell request, with the exact
  // message the error box would show.
  std::filesystem::remove(s.Path);
  EXPECT_THROW(
      {
        try {
          OpenDocument(nullptr, s.Path);
        } catch (const std::runtime_error& error) {
          EXPECT_EQ(error.what(), "Cannot open \"" + s.Path + "\": the file does not exist");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_TRUE(s.Shell.Requests().empty());
}

TEST(DocumentTypes, NameTheTypeAndItsAliases) {
  EXPECT_EQ(DocumentTypes(QStringLiteral("/x/EndUserLicenseAgreement.rtf")),
            (std::vector<std::string>{"application/rtf", "text/rtf"}));
  // A name without an extension has no types.
  EXPECT_EQ(DocumentTypes(QStringLiteral("/x/agreement")), std::vector<std::string>{});
}

}  // namespace
}  // namespace wrenly
