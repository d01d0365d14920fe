/*
 * Drives the history window through its widgets over a three-record history file: row order and
 * cell text, filtering from the search box, sending a row again with Enter, copy, delete and clear
 * with their confirmation boxes, and keeping the window's size and column widths in the settings
 * file. Each test builds a fresh HistorySetup. Its members are declared in the order their
 * construction needs: the temporary directory, then the current and settings directories pointed
 * at it, then the storage, then the dialog over the history path.
 */
#include "history/history_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "platform/message_box.h"
#include "settings/app_storage.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

// Provider, reply and an "accepted" result are fixed, so the tests vary only time, name, number
// and message; the brace list follows the record's field order (time, provider, number, name,
// message, reply, result).
TSentRecord Record(const std::string& Time, const std::string& Name, const std::string& Number,
                   const std::string& Message) {
  return {Time, "CLICKATELL", Number, Name, Message, "ID: 1", "accepted"};
}

// The window over a history of three messages, shown, with its settings in a file of its own.
struct HistorySetup {
  // Members, the dialog included, are built before this body runs, so the appended records and the
  // settings file name are in place only by show(); what the tests see must be read at or after
  // that call.
  HistorySetup() {
    // Appended oldest first; the second record has no name and a CR LF message with letters
    // outside ASCII, the cases the display checks rely on.
    for (const TSentRecord& record :
         {Record("2026-12-11T09:00:00+00:00", "Ann Lee", "447700900001", "Reminder: dentist"),
          Record("2026-12-12T09:00:00+00:00", "", "447700900002", "Grüße, Łukasz\r\nbye"),
          Record("2026-12-13T09:00:00+00:00", "Bob Roe", "447700900003", "See you")}) {
      AppendSentRecord(Path(), record);
    }
    Storage.SetFileName("wrenly.ini");
    Storage.LoadFile();
    // Captures each record the window chooses instead of sending it, so tests can check which one
    // was picked and how many times.
    Dialog.OnSendAgain = [this](const TSentRecord& Chosen) { SentAgain.push_back(Chosen); };
    Dialog.show();
  }
  // Called from Dialog's initializer, which is safe only because Dir is declared, and so built,
  // before Dialog.
  std::string Path() const { return (Dir / "history.csv").string(); }
  std::vector<std::string> ShownMessages() const {
    std::vector<std::string> messages;
    for (const TSentRecord& record : Dialog.ShownRecords()) {
      messages.push_back(record.Message);
    }
    return messages;
  }

  testing::TempDir Dir;
  // Points the current and settings directories at the temporary one, so "wrenly.ini" is written
  // there and Dir.Read can find it.
  testing::ScopedCurrentDir Current{Dir.Path()};
  ScopedSettingsDirectory SettingsDir{Dir.Path().string()};
  TAppIniFileStorage Storage;
  THistoryFrm Dialog{Path(), Storage};
  std::vector<TSentRecord> SentAgain;
};

TEST(HistoryFrm, ShowsNewestFirstAndFiltersAsTheUserTypes) {
  HistorySetup setup;
  EXPECT_EQ(setup.ShownMessages(),
            (std::vector<std::string>{"See you", "Grüße, Łukasz\r\nbye", "Reminder: dentist"}));
  // Column 2 shows the CR LF pair as a single ↵ mark, while the record itself keeps both bytes.
  EXPECT_EQ(setup.Dialog.HistoryView->model()->index(1, 2).data().toString(),
            QStringLiteral(u"Grüße, Łukasz\u21B5bye"));
  // Column 1 joins the name and the number in parentheses.
  EXPECT_EQ(setup.Dialog.HistoryView->model()->index(0, 1).data().toString(),
            QStringLiteral("Bob Roe (447700900003)"));
  // Search is matched without regard to case, also for capitals outside ASCII, against part of the
  // number too; clearing the text brings back all rows newest first.
  const struct {
    QString Search;
    std::vector<std::string> Shown;
  } cases[] = {{QStringLiteral("ann"), {"Reminder: dentist"}},
               {QStringLiteral("900002"), {"Grüße, Łukasz\r\nbye"}},
               {QStringLiteral(u"ŁUKASZ"), {"Grüße, Łukasz\r\nbye"}},
               {QStringLiteral("nobody"), {}},
               {QString(), {"See you", "Grüße, Łukasz\r\nbye", "Reminder: dentist"}}};
  for (const auto& c : cases) {
    // Setting the text alone refilters, with no key event needed.
    setup.Dialog.SearchEdit->setText(c.Search);
    EXPECT_EQ(setup.ShownMessages(), c.Shown) << c.Search.toStdString();
  }
}

TEST(HistoryFrm, EnterSendsTheChosenMessageAgainAndCloses) {
  HistorySetup setup;
  setup.Dialog.HistoryView->setFocus();
  // Rows are newest first, so two moves down from the top reach the oldest record.
  QTest::keyClick(setup.Dialog.HistoryView, Qt::Key_Down);
  QTest::keyClick(setup.Dialog.HistoryView, Qt::Key_Down);
  QTest::keyClick(setup.Dialog.HistoryView, Qt::Key_Return);
  ASSERT_EQ(setup.SentAgain.size(), 1u);
  EXPECT_EQ(setup.SentAgain[0].Message, "Reminder: dentist");
  EXPECT_EQ(setup.SentAgain[0].Number, "447700900001");
  // Enter passes the record on exactly once and hides the window.
  EXPECT_FALSE(setup.Dialog.isVisible());
}

TEST(HistoryFrm, CopyDeleteAndClearAskFirstAndLeaveTheFileAsShown) {
  HistorySetup setup;
  setup.Dialog.HistoryView->selectRow(1);
  QTest::mouseClick(setup.Dialog.CopyBtn, Qt::LeftButton);
  // The clipboard gets the stored message with its CR LF, not the ↵ form shown in the table.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(u"Grüße, Łukasz\r\nbye"));

  // Records each box shown and answers it with the answer set beforehand, so no box waits for a
  // user.
  MessageBoxRecorder boxes;
  boxes.SetNextAnswer(QMessageBox::Cancel);
  QTest::keyClick(setup.Dialog.HistoryView, Qt::Key_Delete);
  // Cancel leaves the file untouched.
  EXPECT_EQ(LoadHistory(setup.Path()).size(), 3u);
  boxes.SetNextAnswer(QMessageBox::Ok);
  QTest::keyClick(setup.Dialog.HistoryView, Qt::Key_Delete);
  // Row 1 is the still-selected middle record, so Ok removes it from both the view and the file.
  EXPECT_EQ(setup.ShownMessages(), (std::vector<std::string>{"See you", "Reminder: dentist"}));
  EXPECT_EQ(LoadHistory(setup.Path()).size(), 2u);

  boxes.SetNextAnswer(QMessageBox::Ok);
  QTest::mouseClick(setup.Dialog.ClearBtn, Qt::LeftButton);
  EXPECT_TRUE(setup.ShownMessages().empty());
  EXPECT_TRUE(LoadHistory(setup.Path()).empty());
  // Three boxes: the cancelled delete, the confirmed delete and the clear.
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(boxes.Boxes()[2].Text, QStringLiteral("Delete every sent message from the history?"));
}

TEST(HistoryFrm, KeepsItsSizeAndColumnWidthsInTheSettingsFile) {
  HistorySetup setup;
  setup.Dialog.resize(640, 300);
  setup.Dialog.HistoryView->setColumnWidth(2, 222);
  // Closing through reject() is enough for the window to store its geometry.
  setup.Dialog.reject();
  const std::string ini = setup.Dir.Read("wrenly.ini");
  // Settings lines end in CR LF and sit under a section named after the window.
  EXPECT_NE(ini.find("[HistoryFrm]\r\nWidth=640\r\nHeight=300\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Column2=222\r\n"), std::string::npos) << ini;

  // A second window over the same storage gets the stored size and width once shown.
  THistoryFrm again(setup.Path(), setup.Storage);
  again.show();
  EXPECT_EQ(again.size(), QSize(640, 300));
  EXPECT_EQ(again.HistoryView->columnWidth(2), 222);
}

}  // namespace
}  // namespace wrenly
