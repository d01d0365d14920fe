/*
 * Runs the whole program from an empty directory through a first send. The provider dialog is
 * filled in by keys, a number and a message are typed, Send is clicked and the program is closed.
 * A loopback gateway answers as the proxy and records each request. The test can then check the
 * exact request URL, the reply shown in the response box, and the two files left behind. It also
 * checks that the gateway file is closed to group and others.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "controls/db_combo_box.h"
#include "controls/memo.h"
#include "loopback_gateway.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::LoopbackGateway;
using testing::ScopedCurrentDir;
using testing::ScopedProxy;
using testing::TempDir;

// What a new user does in the provider dialog: Tab from the tabs to the selector, Down to
// choose CLICKATELL, type the account into the page that shows, a Tab between boxes, and OK.
void SetUpClickatell(TSmsGwayFrm& Dialog) {
  // The helper runs from a timer queued before the dialog opens, so it first waits for the dialog
  // to become the active window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Dialog; }));
  ASSERT_EQ(QApplication::focusWidget(), Dialog.GWayPageCtrl->tabBar());
  QTest::keyClick(Dialog.GWayPageCtrl->tabBar(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Dialog.DefProvideCombo);
  QTest::keyClick(Dialog.DefProvideCombo, Qt::Key_Down);
  // The focus widget is looked up again for each string, so each tab carries the next text into
  // the next box.
  for (const char* text : {"myuser", "\t", "secret", "\t", "3456789"}) {
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
  }
  QTest::mouseClick(Dialog.OKBtn, Qt::LeftButton);
}

TEST(FirstSend, FromNoFilesTheProviderSetUpInTheDialogSendsAndIsKeptInBothFiles) {
  TempDir dir;
  ScopedCurrentDir current(dir.Path());
  LoopbackGateway gateway;
  gateway.SetReply({.Body = "ID: 5b1c"});
  ScopedProxy proxy(gateway.Url());
  TProgram program;
  TMainFrm& mainFrm = program.MainFrm;

  // The script starts once Run's event loop is going, and everything in it happens on that loop's
  // thread.
  QTimer::singleShot(0, &mainFrm, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainFrm));
    // Queued before trigger so that it fires while trigger is still running the dialog; the check
    // after trigger expects the dialog already hidden.
    QTimer::singleShot(0, &program.SmsGwayFrm(), [&] { SetUpClickatell(program.SmsGwayFrm()); });
    mainFrm.ProviderMnu->trigger();
    EXPECT_FALSE(program.SmsGwayFrm().isVisible());
    QTest::keyClicks(mainFrm.NumberCombo, QStringLiteral("447700900123"));
    QTest::keyClicks(mainFrm.MessageMemo, QStringLiteral("Hello world"));
    QTest::mouseClick(mainFrm.SendBtn, Qt::LeftButton);
    QTest::mouseClick(mainFrm.CloseBtn, Qt::LeftButton);
  });
  QTimer giveUp;
  giveUp.setSingleShot(true);
  // If the script stalls, exit code 1 ends Run, so the assertion below fails instead of hanging.
  QObject::connect(&giveUp, &QTimer::timeout, &giveUp, [] { QCoreApplication::exit(1); });
  giveUp.start(20'000);
  ASSERT_EQ(program.Run(), 0);

  std::vector<std::string> targets;
  for (const auto& request : gateway.Requests()) {
    targets.push_back(request.Url());
  }
  EXPECT_EQ(targets, std::vector<std::string>{
                         "https://api.clickatell.com/http/sendmsg?user=myuser&password=secret"
                         "&api_id=3456789&to=447700900123&text=Hello+world"});
  EXPECT_EQ(mainFrm.ResponseMemo->Text(), "Response code:\r\nID: 5b1c");
  EXPECT_EQ(dir.Read("defgway.csv"), "GATEWATY\r\nCLICKATELL\r\n");
  EXPECT_EQ(dir.Read("gateways.csv"),
            "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n"
            "KAPOW,,,,,\r\n"
            "CLICKATELL,myuser,secret,,,3456789\r\n");
  // It holds a password.
  using std::filesystem::perms;
  // Any group or others bit set on the gateway file makes the masked value differ from none.
  EXPECT_EQ(std::filesystem::status(dir / "gateways.csv").permissions() &
                (perms::group_all | perms::others_all),
            perms::none);
}

}  // namespace
}  // namespace wrenly
