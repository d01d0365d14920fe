#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QPushButton>
#include <QTest>

#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "controls/memo.h"
#include "history/history_file.h"
#include "loopback_gateway.h"
#include "platform/message_box.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::LoopbackGateway;
using testing::ScopedCurrentDir;
using testing::ScopedProxy;
using testing::TempDir;

const std::string kDefGwayHeader = "GATEWATY\r\n";
const std::string kGatewaysHeader = "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n";
const std::string kKapowRow = "KAPOW,kuser,kpass,,,\r\n";
const std::string kClickatellRow = "CLICKATELL,cuser,cpass,,,3456\r\n";
const std::string kBothRows = kGatewaysHeader + kKapowRow + kClickatellRow;
const std::string kClickatellUrl = "https://api.clickatell.com/http/sendmsg?";
const std::string kKapowUrl = "https://www.kapow.co.uk/scripts/sendsms.php?";
const std::string kReply = "ID: 5b1c";

// Types Text where the user would; "\n" is the Enter key.
void Type(QWidget* Control, const QString& Text) {
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'\n') {
      QTest::keyClick(Control, Qt::Key_Return);
    } else if (Text[i].unicode() < 0x80) {
      QTest::keyClicks(Control, QString(Text[i]));
    } else {
      // A key beyond ASCII, as a keyboard layout or input method delivers it: its text alone,
      // a surrogate pair in one event.
      const qsizetype length = Text[i].isHighSurrogate() ? 2 : 1;
      QTest::sendKeyEvent(QTest::Click, Control, Qt::Key_unknown, Text.mid(i, length),
                          Qt::NoModifier);
      i += length - 1;
    }
  }
}

// The main window over a directory holding the two provider files, shown and so holding its
// tables open, with every request going to a loopback gateway that answers kReply and notes the
// pointer the program shows meanwhile. The members are made in the order they are needed: what
// the gateway notes into, files, gateway, proxy, window.
struct SendFixture {
  SendFixture(const std::string& DefGway, const std::string& Gateways) {
    Dir.Write("defgway.csv", DefGway);
    Dir.Write("gateways.csv", Gateways);
    Gateway.SetReply({.Body = kReply, .OnArrival = [this] { NotePointer(); }});
    MainFrm.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&MainFrm));
    EXPECT_TRUE(MainFrm.Tables.GatewaysDS.Active());
  }

  std::vector<std::string> Requests() const {
    std::vector<std::string> targets;
    for (const auto& request : Gateway.Requests()) {
      targets.push_back(request.Url());
    }
    return targets;
  }

  // For each request, whether the hourglass showed while the program waited for the answer.
  std::vector<bool> HourglassAtRequests() const {
    std::lock_guard lock(PointerMutex);
    return HourglassAtRequest;
  }

  // On the gateway's thread, while the program's own thread waits for the answer.
  void NotePointer() {
    const QCursor* pointer = QApplication::overrideCursor();
    std::lock_guard lock(PointerMutex);
    HourglassAtRequest.push_back(pointer != nullptr && pointer->shape() == Qt::WaitCursor);
  }

  // What Send added below the first line of the response box.
  std::string Replies() const {
    return MainFrm.ResponseMemo->Text().substr(std::string("Response code:").size());
  }

  mutable std::mutex PointerMutex;
  std::vector<bool> HourglassAtRequest;
  TempDir Dir;
  ScopedCurrentDir Current{Dir.Path()};
  LoopbackGateway Gateway;
  ScopedProxy Proxy{Gateway.Url()};
  TMainFrm MainFrm;
};

struct SendCase {
  const char* Name;
  std::string DefGway;   // contents of defgway.csv
  std::string Gateways;  // contents of gateways.csv
  QString Number;
  QString Message;
  std::optional<QString> Error;       // what the error box shows, if one shows
  std::vector<std::string> Requests;  // the full URLs that went out
  std::string Replies;                // what the response box gained
};
void PrintTo(const SendCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class MainFrmSend : public ::testing::TestWithParam<SendCase> {};

TEST_P(MainFrmSend, ChecksTheInputsThenSendsThroughTheDefaultProvider) {
  const SendCase& c = GetParam();
  SendFixture send(c.DefGway, c.Gateways);
  Type(send.MainFrm.NumberCombo, c.Number);
  Type(send.MainFrm.MessageMemo, c.Message);
  std::vector<bool> hourglassAtBox;
  MessageBoxRecorder boxes([&](const MessageBoxRecord&) {
    hourglassAtBox.push_back(QApplication::overrideCursor() != nullptr);
  });

  QTest::mouseClick(send.MainFrm.SendBtn, Qt::LeftButton);

  std::vector<QString> shown;
  for (const MessageBoxRecord& box : boxes.Boxes()) {
    shown.push_back(box.Text);
  }
  EXPECT_EQ(shown, c.Error ? std::vector<QString>{*c.Error} : std::vector<QString>{});
  EXPECT_EQ(hourglassAtBox, std::vector<bool>(shown.size(), false));
  EXPECT_EQ(send.Requests(), c.Requests);
  EXPECT_EQ(send.HourglassAtRequests(), std::vector<bool>(c.Requests.size(), true));
  EXPECT_EQ(send.Replies(), c.Replies);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Nothing is cleared.
  EXPECT_EQ(send.MainFrm.NumberCombo->currentText(), c.Number);
  EXPECT_EQ(send.MainFrm.MessageMemo->toPlainText(), c.Message);
}

const std::string kDefaultClickatell = kDefGwayHeader + "CLICKATELL\r\n";
const std::string kDefaultKapow = kDefGwayHeader + "KAPOW\r\n";
const QString kNumber = QStringLiteral("07700900123");
const QString kHello = QStringLiteral("Hi there");
const QString kNumberError = QStringLiteral("Please enter recipient number!");

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MainFrmSend,
    ::testing::Values(
        SendCase{"NumberEmpty", kDefaultClickatell, kBothRows, {}, kHello, kNumberError, {}, ""},
        SendCase{"BothEmptyNumberErrorWins",
                 kDefaultClickatell,
                 kBothRows,
                 {},
                 {},
                 kNumberError,
                 {},
                 ""},
        SendCase{"MessageEmpty",
                 kDefaultClickatell,
                 kBothRows,
                 kNumber,
                 {},
                 QStringLiteral("Please write a message."),
                 {},
                 ""},
        SendCase{
            "Clickatell",
            kDefaultClickatell,
            kBothRows,
            kNumber,
            kHello,
            {},
            {kClickatellUrl + "user=cuser&password=cpass&api_id=3456&to=07700900123&text=Hi+there"},
            "\r\n" + kReply},
        SendCase{"Kapow",
                 kDefaultKapow,
                 kBothRows,
                 kNumber,
                 kHello,
                 {},
                 {kKapowUrl + "username=kuser&password=kpass&mobile=07700900123&sms=Hi+there"},
                 "\r\n" + kReply},
        // A number of blanks alone is no number; the message's blanks go as they are.
        SendCase{"BlankNumberIsRefused",
                 kDefaultKapow,
                 kBothRows,
                 QStringLiteral(" "),
                 QStringLiteral("  "),
                 QStringLiteral("Please enter a valid recipient number: \" \""),
                 {},
                 ""},
        SendCase{"NumberIsNormalised",
                 kDefaultKapow,
                 kBothRows,
                 QStringLiteral("+44 (7700) 900-123"),
                 QStringLiteral("  "),
                 {},
                 {kKapowUrl + "username=kuser&password=kpass&mobile=447700900123&sms=++"},
                 "\r\n" + kReply},
        SendCase{"ClickatellUnicode",
                 kDefaultClickatell,
                 kBothRows,
                 kNumber,
                 QStringLiteral(u"Łukasz: 5 € ’"),
                 {},
                 {kClickatellUrl + "user=cuser&password=cpass&api_id=3456&to=07700900123"
                                   "&unicode=1&text=01410075006B00610073007A003A00200035"
                                   "002020AC00202019"},
                 "\r\n" + kReply},
        // A key-only account goes through the current interface; its JSON reply is not what the
        // loopback gateway answers here, so the reply shows as it came.
        SendCase{"ClickatellKeyAccount",
                 kDefaultClickatell,
                 kGatewaysHeader + "CLICKATELL,,,,,k3y\r\n",
                 kNumber,
                 QStringLiteral(u"Łukasz"),
                 {},
                 {"https://platform.clickatell.com/messages/http/send?apiKey=k3y&to=07700900123"
                  "&content=%C5%81ukasz"},
                 "\r\n" + kReply},
        SendCase{"KapowRefusesWhatItCannotCarry",
                 kDefaultKapow,
                 kBothRows,
                 kNumber,
                 QStringLiteral(u"Hi ł"),
                 QStringLiteral(u"Kapow cannot send this message: character 4, \"ł\" (U+0142), is "
                                u"not in the Windows-1252 code page. Replace it, or send through "
                                u"Clickatell."),
                 {},
                 ""},
        SendCase{"LineBreaksOnlyGoAsCrLf",
                 kDefaultKapow,
                 kBothRows,
                 kNumber,
                 QStringLiteral("\n\n"),
                 {},
                 {kKapowUrl + "username=kuser&password=kpass&mobile=07700900123&sms=%0D%0A%0D%0A"},
                 "\r\n" + kReply},
        SendCase{"LowerCaseProviderSendsNothing",
                 kDefGwayHeader + "clickatell\r\n",
                 kBothRows,
                 kNumber,
                 kHello,
                 {},
                 {},
                 ""},
        SendCase{"NoDefaultProviderSendsNothing",
                 kDefGwayHeader,
                 kBothRows,
                 kNumber,
                 kHello,
                 {},
                 {},
                 ""},
        SendCase{"EmptyProviderTableSendsEmptyAccount",
                 kDefaultClickatell,
                 kGatewaysHeader,
                 kNumber,
                 kHello,
                 {},
                 {kClickatellUrl + "user=&password=&api_id=&to=07700900123&text=Hi+there"},
                 "\r\n" + kReply},
        // The current row is the other provider's; its account stays with that provider.
        SendCase{"OnlyKapowRowSendsEmptyAccountToClickatell",
                 kDefaultClickatell,
                 kGatewaysHeader + kKapowRow,
                 kNumber,
                 kHello,
                 {},
                 {kClickatellUrl + "user=&password=&api_id=&to=07700900123&text=Hi+there"},
                 "\r\n" + kReply},
        SendCase{"OnlyClickatellRowSendsEmptyAccountToKapow",
                 kDefaultKapow,
                 kGatewaysHeader + kClickatellRow,
                 kNumber,
                 kHello,
                 {},
                 {kKapowUrl + "username=&password=&mobile=07700900123&sms=Hi+there"},
                 "\r\n" + kReply}),
    [](const ::testing::TestParamInfo<SendCase>& Info) { return Info.param.Name; });

TEST(MainFrmSendTwice, MakesTwoRequestsAndAddsTwoLines) {
  SendFixture send(kDefaultClickatell, kBothRows);
  send.Gateway.QueueReply({.Body = "ID: 1"});
  send.Gateway.QueueReply({.Body = "ID: 2"});
  Type(send.MainFrm.NumberCombo, kNumber);
  Type(send.MainFrm.MessageMemo, kHello);

  QTest::mouseClick(send.MainFrm.SendBtn, Qt::LeftButton);
  QTest::mouseClick(send.MainFrm.SendBtn, Qt::LeftButton);

  const std::string url =
      kClickatellUrl + "user=cuser&password=cpass&api_id=3456&to=07700900123&text=Hi+there";
  EXPECT_EQ(send.Requests(), (std::vector<std::string>{url, url}));
  EXPECT_EQ(send.Replies(), "\r\nID: 1\r\nID: 2");
  // The account table was left on the provider's row.
  EXPECT_EQ(send.MainFrm.Tables.GatewaysDS.RecNo(), 1);
}

TEST(MainFrmSendFails, AddsAnEmptyLineAndRestoresThePointer) {
  SendFixture send(kDefaultKapow, kBothRows);
  ScopedProxy nowhere("http://127.0.0.1:" + std::to_string(testing::UnusedPort()));
  Type(send.MainFrm.NumberCombo, kNumber);
  Type(send.MainFrm.MessageMemo, kHello);

  QTest::mouseClick(send.MainFrm.SendBtn, Qt::LeftButton);

  EXPECT_EQ(send.Replies(), "\r\n");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace wrenly

namespace wrenly {
namespace {

// Every Send that reaches the gateway leaves its record beside the tables, unless the user has
// turned the keeping off; a history that cannot be written is said after the reply.
TEST(MainFrmHistory, EachSendIsKeptUnlessTurnedOffAndAFailureIsSaidAfterTheReply) {
  SendFixture send(kDefaultClickatell, kBothRows);
  Type(send.MainFrm.NumberCombo, QStringLiteral("+44 7700 900123"));
  Type(send.MainFrm.MessageMemo, QStringLiteral(u"a, \"b\"\nł"));
  QTest::mouseClick(send.MainFrm.SendBtn, Qt::LeftButton);
  std::vector<TSentRecord> kept = LoadHistory((send.Dir / "history.csv").string());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Provider, "CLICKATELL");
  EXPECT_EQ(kept[0].Number, "447700900123");
  EXPECT_EQ(kept[0].Message, "a, \"b\"\r\nł");
  EXPECT_EQ(kept[0].Reply, kReply);
  EXPECT_EQ(kept[0].Result, "accepted");
  EXPECT_EQ(kept[0].Name, "");

  send.MainFrm.KeepHistoryMnu->trigger();  // off
  QTest::mouseClick(send.MainFrm.SendBtn, Qt::LeftButton);
  EXPECT_EQ(LoadHistory((send.Dir / "history.csv").string()).size(), 1u);
  send.MainFrm.KeepHistoryMnu->trigger();  // on again

  std::filesystem::remove(send.Dir / "history.csv");
  std::filesystem::create_directory(send.Dir / "history.csv");
  MessageBoxRecorder boxes;
  QTest::mouseClick(send.MainFrm.SendBtn, Qt::LeftButton);
  EXPECT_EQ(send.Requests().size(), 3u);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(QStringLiteral("Cannot write file")))
      << boxes.Boxes()[0].Text.toStdString();
  EXPECT_EQ(send.Replies(), "\r\n" + kReply + "\r\n" + kReply + "\r\n" + kReply);
}

// A text put back by Send Again is sent only when it fits one SMS through the account now chosen.
TEST(MainFrmHistory, SendRefusesAMessageThatNeedsMoreThanOneSms) {
  SendFixture send(kDefaultClickatell, kBothRows);
  MessageBoxRecorder boxes;
  send.MainFrm.SendAgain(
      {"", "CLICKATELL", "447700900123", "", std::string(100, 'a') + "€", "", "accepted"});
  QTest::mouseClick(send.MainFrm.SendBtn, Qt::LeftButton);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].Text,
            QStringLiteral(u"The message does not fit one SMS: \"€\" (U+20AC) makes the message "
                           u"Unicode, where one SMS holds 70 characters."));
  EXPECT_TRUE(send.Requests().empty());
}

}  // namespace
}  // namespace wrenly
