#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "fake_desktop.h"
#include "loopback_gateway.h"
#include "temp_dir.h"
#include "virtual_screen.h"
#include "wrenly_version.h"

// The built program, driven as a user drives it: on a virtual screen, through the keyboard.
namespace wrenly::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = kScreenWait;

const std::string kDefGway = "GATEWATY\r\nCLICKATELL\r\n";
const std::string kGateways =
    "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n"
    "KAPOW,kuser,kpass,,,\r\n"
    "CLICKATELL,user,secret,,,3456789\r\n";

// A place on the screen, in pixels.
struct ScreenRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};
constexpr ScreenRect kScreen{0, 0, 1024, 768};

// Whether Inner is centred on Outer: their centres, in half pixels, differ by at most one
// pixel each way, as an odd difference of sizes leaves them. Without a window manager the
// windows have no frame, so what the X server reports is exactly what the program placed.
::testing::AssertionResult CentredOn(const ScreenRect& Inner, const ScreenRect& Outer) {
  const double dx = (2 * Inner.X + Inner.Width - 2 * Outer.X - Outer.Width) / 2.0;
  const double dy = (2 * Inner.Y + Inner.Height - 2 * Outer.Y - Outer.Height) / 2.0;
  if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << Inner.X << ", " << Inner.Y << ") " << Inner.Width << " x " << Inner.Height
         << " is off the centre of (" << Outer.X << ", " << Outer.Y << ") " << Outer.Width << " x "
         << Outer.Height << " by (" << dx << ", " << dy << ")";
}

class RealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!screen_.Unavailable().empty()) {
      return SkipOrFailInCi(screen_.Unavailable());
    }
    // The program keeps wrenly.ini beside itself: each test runs a copy of its own (a link
    // where the file system allows one), with the agreement document it opens from there, so no
    // test starts from another's settings.
    const std::filesystem::path built = std::filesystem::path(WRENLY_PROGRAM).parent_path();
    for (const char* name : {"wrenly", "EndUserLicenseAgreement.rtf"}) {
      std::error_code linked;
      std::filesystem::create_hard_link(built / name, programDir_ / name, linked);
      if (linked) {
        std::filesystem::copy_file(built / name, programDir_ / name);
      }
    }
  }

  // The directory of the program the test runs, where its settings file lives.
  const TempDir& ProgramDir() const { return programDir_; }
  std::filesystem::path ProgramFile() const { return programDir_ / "wrenly"; }
  std::string Agreement() const { return (programDir_ / "EndUserLicenseAgreement.rtf").string(); }

  std::string Xdotool(std::vector<std::string> Args) { return screen_.Xdotool(std::move(Args)); }

  // The program on the virtual screen, in Dir, sending to Gateway: Gateway is its proxy, and
  // the test authority, whose certificates Gateway presents, the one it trusts.
  ChildOptions ProgramIn(const TempDir& Dir, const LoopbackGateway& Gateway) const {
    std::vector<std::string> drop;
    std::vector<std::string> add;
    for (const auto& [name, value] : ProxyEnvironment(Gateway.Url())) {
      drop.push_back(name);
      if (value) {
        add.push_back(name + "=" + *value);
      }
    }
    return {{ProgramFile().string()}, screen_.Environment(drop, add), Dir.Path(), {}};
  }

  std::string FocusWindow(const std::string& Title) { return screen_.FocusWindow(Title); }

  // Options, Provider Setup, from the main window; whether the dialog has the focus. The menu bar
  // has no key of its own: a click opens the first menu, the keys do the rest.
  bool OpenProviderSetup(const std::string& MainWindow) {
    Xdotool({"mousemove", "--window", MainWindow, "10", "8", "click", "1"});
    Xdotool({"key", "--delay", "100", "Right", "Return"});
    return !FocusWindow("^SMS Service Providers$").empty();
  }

  bool WaitClosed(const std::string& Title) { return screen_.WaitClosed(Title); }

  // From the main window's recipient lookup, through the tab order (lookup, contacts button,
  // number, Send, message, response box, Exit): types the number and the message, and Send.
  void TypeAndSend(const std::string& Number, const std::string& Message) {
    Xdotool({"key", "Tab", "Tab"});
    Xdotool({"type", "--delay", "30", Number});
    Xdotool({"key", "Tab", "Tab"});
    Xdotool({"type", "--delay", "30", Message});
    Xdotool({"key", "shift+Tab", "space"});
  }

  // From Send, Exit; the program must then end, and without error.
  void ExitFromSend(ChildProcess& Program) {
    Xdotool({"key", "Tab", "Tab", "Tab", "space"});
    const std::optional<int> exitCode = Program.Wait(kWait);
    ASSERT_TRUE(exitCode.has_value()) << "the program did not end after Exit";
    EXPECT_EQ(*exitCode, 0);
  }

  // Where Window stands on the screen, and its size. Without a window manager a window has no
  // frame: this is exactly what the program placed.
  ScreenRect Geometry(const std::string& Window) {
    ScreenRect rect;
    const std::string shell = Xdotool({"getwindowgeometry", "--shell", Window});
    for (const auto& [name, value] :
         {std::pair{"X=", &rect.X}, std::pair{"Y=", &rect.Y}, std::pair{"WIDTH=", &rect.Width},
          std::pair{"HEIGHT=", &rect.Height}}) {
      const std::size_t at = shell.find(std::string("\n") + name);
      if (at != std::string::npos) {
        *value = std::atoi(shell.c_str() + at + 1 + std::string(name).size());
      }
    }
    return rect;
  }

  // Opens the main window's About menu with the pointer, as the menu bar has no key of its own,
  // and chooses its item at Row (0: License Agreement, 1: About Harwickdale Wrenly).
  void ChooseFromAboutMenu(const std::string& MainWindow, int Row) {
    Xdotool({"mousemove", "--window", MainWindow, "10", "8", "click", "1"});
    std::vector<std::string> keys = {"key", "--delay", "100", "Right", "Right"};
    keys.insert(keys.end(), static_cast<std::size_t>(Row), "Down");
    keys.push_back("Return");
    Xdotool(keys);
  }

  // Window's geometry, expected to stand at (X, Y): the window system reports a move a moment
  // after it is made, so it is given the wait to get there.
  ScreenRect ExpectAt(const std::string& Window, int X, int Y) {
    ScreenRect rect = Geometry(Window);
    for (const auto deadline = std::chrono::steady_clock::now() + kWait;
         (rect.X != X || rect.Y != Y) && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(50ms);
      rect = Geometry(Window);
    }
    EXPECT_EQ(rect.X, X);
    EXPECT_EQ(rect.Y, Y);
    return rect;
  }

  // From the main window's recipient lookup, Exit; the program must then end, and without
  // error.
  void ExitFromLookup(ChildProcess& Program) {
    Xdotool({"key", "Tab", "Tab", "Tab"});
    ExitFromSend(Program);
  }

  // Options, Message Editor Settings, from the main window; the dialog's id, or empty when it
  // did not open.
  std::string OpenEditorSettings(const std::string& MainWindow) {
    Xdotool({"mousemove", "--window", MainWindow, "10", "8", "click", "1"});
    Xdotool({"key", "--delay", "100", "Right", "Down", "Return"});
    return FocusWindow("^Message Editor Settings$");
  }

  // Application, Exit (below Sent Messages...), from the main window; the program must then end,
  // and without error.
  void ExitFromMenu(const std::string& MainWindow, ChildProcess& Program) {
    Xdotool({"mousemove", "--window", MainWindow, "10", "8", "click", "1"});
    Xdotool({"key", "--delay", "100", "Down", "Down", "Return"});
    const std::optional<int> exitCode = Program.Wait(kWait);
    ASSERT_TRUE(exitCode.has_value()) << "the program did not end after Exit";
    EXPECT_EQ(*exitCode, 0);
  }

  // The colour of the message editor's ground in the main window, read off the screen near its
  // lower edge, where no text is; empty when the screen cannot be read.
  std::string EditorGround(const std::string& MainWindow) {
    const ScreenRect window = Geometry(MainWindow);
    // Below the editor: the response box and Exit, 41 pixels high.
    const std::string at = "1x1+150+" + std::to_string(window.Height - 41 - 10);
    const CommandResult pixel =
        RunCommand({{"import", "-window", MainWindow, "-crop", at, "-depth", "8", "rgb:-"},
                    screen_.Environment()},
                   kWait);
    if (pixel.ExitCode != 0 || pixel.Output.size() != 3) {
      ADD_FAILURE() << "the screen could not be read (is the imagemagick package installed?)";
      return {};
    }
    char text[16];
    std::snprintf(text, sizeof text, "%u,%u,%u", static_cast<unsigned char>(pixel.Output[0]),
                  static_cast<unsigned char>(pixel.Output[1]),
                  static_cast<unsigned char>(pixel.Output[2]));
    return text;
  }

  ScreenSession screen_{kScreen.Width, kScreen.Height};
  TempDir programDir_;
};

// A program of the test's own in Dir, which writes the arguments it was started with, one a
// line, to Dir/<Name>.args.
std::string FakeProgram(const TempDir& Dir, const std::string& Name) {
  const std::string args = (Dir / (Name + ".args")).string();
  Dir.Write(Name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args + ".part'\nmv '" + args +
                      ".part' '" + args + "'\n");
  std::filesystem::permissions(Dir / Name, std::filesystem::perms::owner_all);
  return (Dir / Name).string();
}

// What the fake program Name of Dir was started with, once it has written it down.
std::optional<std::string> ArgumentsOf(const TempDir& Dir, const std::string& Name) {
  for (auto waited = 0ms; waited < kWait; waited += 50ms) {
    if (Dir.Exists(Name + ".args")) {
      return Dir.Read(Name + ".args");
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

TEST_F(RealProgram, SendsWhatWasTypedAndLeavesTheFilesAsTheyWere) {
  TempDir dir;
  dir.Write("defgway.csv", kDefGway);
  dir.Write("gateways.csv", kGateways);
  LoopbackGateway gateway;
  gateway.SetReply({.Body = "ID: 5b1c"});
  ChildProcess wrenly(ProgramIn(dir, gateway));

  const std::string window = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(window.empty()) << "the main window did not appear";
  // With no settings file beside the program, the window opens centred on the screen.
  EXPECT_TRUE(CentredOn(Geometry(window), kScreen));
  // The focus starts on the recipient lookup.
  TypeAndSend("07700900123", "Hi there & caf\xC3\xA9");
  ASSERT_TRUE(gateway.WaitForRequests(1, kWait)) << "no request arrived";
  const RecordedRequest request = gateway.Requests()[0];
  EXPECT_TRUE(request.Tls) << "the password went out in clear text";
  EXPECT_EQ(request.Tunnel, "api.clickatell.com:443");
  EXPECT_EQ(request.RequestLine,
            "GET /http/sendmsg?user=user&password=secret"
            "&api_id=3456789&to=07700900123&text=Hi+there+%26+caf%E9 HTTP/1.1");
  EXPECT_EQ(request.Header("User-Agent"), "HARWICKDALE-Wrenly");

  ExitFromSend(wrenly);
  EXPECT_EQ(gateway.Requests().size(), 1u);
  EXPECT_EQ(dir.Read("defgway.csv"), kDefGway);
  EXPECT_EQ(dir.Read("gateways.csv"), kGateways);
  // The one file written: the record of what was sent.
  EXPECT_EQ(Entries(dir.Path()),
            (std::vector<std::string>{"defgway.csv", "gateways.csv", "history.csv"}));
  const std::string history = dir.Read("history.csv");
  EXPECT_TRUE(history.starts_with("TIME,PROVIDER,NUMBER,NAME,MESSAGE,REPLY,RESULT\r\n")) << history;
  EXPECT_TRUE(
      history.ends_with(",CLICKATELL,07700900123,,Hi there & caf\xC3\xA9,ID: 5b1c,accepted\r\n"))
      << history;
}

// Typing over a stored account in Provider Setup stores and sends only what was typed: the key
// that begins the edit replaces the selected text like any other.
TEST_F(RealProgram, TypingOverAStoredAccountStoresAndSendsOnlyTheNewValues) {
  TempDir dir;
  dir.Write("defgway.csv", kDefGway);
  dir.Write("gateways.csv",
            "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n"
            "KAPOW,kuser,kpass,,,\r\n"
            "CLICKATELL,olduser,oldsecret,,,3456789\r\n");
  LoopbackGateway gateway;
  gateway.SetReply({.Body = "ID: 7e2f"});
  ChildProcess wrenly(ProgramIn(dir, gateway));
  const std::string mainWindow = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(mainWindow.empty()) << "the main window did not appear";
  ASSERT_TRUE(OpenProviderSetup(mainWindow)) << "Provider Setup did not open";
  // Ctrl+Tab turns to the CLICKATELL page; Tab enters the user name box with its text selected.
  Xdotool({"key", "--delay", "100", "ctrl+Tab", "Tab"});
  Xdotool({"type", "--delay", "30", "newuser"});
  Xdotool({"key", "Tab"});
  Xdotool({"type", "--delay", "30", "newpass"});
  Xdotool({"key", "Return"});  // OK

  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty());
  // Back on the recipient lookup.
  TypeAndSend("447700900123", "Hello");
  ASSERT_TRUE(gateway.WaitForRequests(1, kWait)) << "no request arrived";
  EXPECT_EQ(gateway.Requests()[0].Url(),
            "https://api.clickatell.com/http/sendmsg?user=newuser&password=newpass"
            "&api_id=3456789&to=447700900123&text=Hello");

  ExitFromSend(wrenly);
  EXPECT_EQ(dir.Read("gateways.csv"),
            "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n"
            "KAPOW,kuser,kpass,,,\r\n"
            "CLICKATELL,newuser,newpass,,,3456789\r\n");
  EXPECT_EQ(dir.Read("defgway.csv"), kDefGway);
}

TEST_F(RealProgram, TheAboutBoxOpensFromTheMenuAndClosesWithEnter) {
  TempDir dir;
  LoopbackGateway gateway;
  ChildProcess wrenly(ProgramIn(dir, gateway));
  const std::string mainWindow = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(mainWindow.empty()) << "the main window did not appear";

  ChooseFromAboutMenu(mainWindow, 1);
  ASSERT_FALSE(FocusWindow("^About HARWICKDALE-Wrenly$").empty()) << "the About box did not open";
  Xdotool({"key", "Return"});  // OK has the focus
  EXPECT_TRUE(WaitClosed("^About HARWICKDALE-Wrenly$"));
  EXPECT_FALSE(wrenly.Wait(0ms).has_value()) << "the program ended";
}

TEST_F(RealProgram, TheAgreementGoesToTheDesktopsOpenerWhenTheDesktopHasAnRtfProgram) {
  TempDir dir;
  FakeDesktop desktop;
  desktop.AddEntry("viewer.desktop", FakeDesktop::Entry("Viewer", "viewer %f", "text/rtf;"));
  FakeProgram(dir, "xdg-open");
  LoopbackGateway gateway;
  ChildOptions options = ProgramIn(dir, gateway);
  std::erase_if(options.Env,
                [](const std::string& Variable) { return Variable.starts_with("PATH="); });
  options.Env.push_back("PATH=" + dir.Path().string() + ":/usr/bin:/bin");
  ChildProcess wrenly(options);
  const std::string mainWindow = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(mainWindow.empty()) << "the main window did not appear";

  ChooseFromAboutMenu(mainWindow, 0);
  EXPECT_EQ(ArgumentsOf(dir, "xdg-open"), Agreement() + "\n");
}

TEST_F(RealProgram, WithoutAnRtfProgramTheAgreementOpensWithTheProgramChosen) {
  TempDir dir;
  FakeDesktop desktop;
  desktop.AddEntry("reader.desktop",
                   FakeDesktop::Entry("Reader", FakeProgram(dir, "reader") + " --view %f"));
  LoopbackGateway gateway;
  ChildProcess wrenly(ProgramIn(dir, gateway));
  const std::string mainWindow = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(mainWindow.empty()) << "the main window did not appear";

  ChooseFromAboutMenu(mainWindow, 0);
  ASSERT_FALSE(FocusWindow("^Open With$").empty()) << "the Open With dialog did not open";
  Xdotool({"key", "Return"});  // the first program is chosen, and OK is the default
  EXPECT_EQ(ArgumentsOf(dir, "reader"), "--view\n" + Agreement() + "\n");
  EXPECT_TRUE(WaitClosed("^Open With$"));
}

// A new user from no files at all: a provider account, one contact with two numbers added in the
// address book, the contact picked by name, and Send goes to the contact's first number.
TEST_F(RealProgram, SendsToAContactAddedInTheAddressBookAndPickedByName) {
  TempDir dir;
  LoopbackGateway gateway;
  gateway.SetReply({.Body = "ID: 9a3d"});
  ChildProcess wrenly(ProgramIn(dir, gateway));
  const std::string mainWindow = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(mainWindow.empty()) << "the main window did not appear";

  ASSERT_TRUE(OpenProviderSetup(mainWindow)) << "Provider Setup did not open";
  // A letter in the selector chooses CLICKATELL and shows its page.
  Xdotool({"key", "--delay", "100", "Tab", "c"});
  for (const char* text : {"user", "\t", "secret", "\t", "3456789"}) {
    Xdotool({"type", "--delay", "30", text});
  }
  Xdotool({"key", "Return"});  // OK

  // From the recipient lookup to the contacts button; the dialog opens on an empty table.
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty());
  Xdotool({"key", "Tab", "space"});
  ASSERT_FALSE(FocusWindow("^ContactsFrm$").empty()) << "the contacts dialog did not open";
  // Go to..., then first, middle and last name, then the numbers.
  Xdotool({"key", "Tab"});
  for (const char* text : {"Ann", "\t\t", "Lee", "\t", "447700900123", "\t", "447700900456"}) {
    Xdotool({"type", "--delay", "30", text});
  }
  // A button's mnemonic clicks it only once its pressed look has shown: keys sent before the
  // dialog is gone would reach it.
  Xdotool({"key", "alt+c"});  // Close
  ASSERT_TRUE(WaitClosed("^ContactsFrm$")) << "the contacts dialog did not close";

  // The focus is back on the contacts button: the lookup before it, its list, the contact.
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty());
  Xdotool({"key", "--delay", "100", "shift+Tab", "alt+Down", "Home", "Return"});
  // Contacts button, number, Send, message; then back to Send.
  Xdotool({"key", "Tab", "Tab", "Tab", "Tab"});
  Xdotool({"type", "--delay", "30", "Hello Ann"});
  Xdotool({"key", "shift+Tab", "space"});
  ASSERT_TRUE(gateway.WaitForRequests(1, kWait)) << "no request arrived";
  EXPECT_EQ(gateway.Requests()[0].Url(),
            "https://api.clickatell.com/http/sendmsg?user=user&password=secret"
            "&api_id=3456789&to=447700900123&text=Hello+Ann");

  ExitFromSend(wrenly);
  EXPECT_EQ(dir.Read("contacts.csv"),
            "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n"
            "Ann,,Lee,Ann Lee,447700900123,447700900456,\r\n");
}

// Names and messages in any script: a contact typed in Polish is stored as UTF-8, and a message
// with characters outside ISO-8859-1 reaches the gateway as Unicode, exactly as typed.
TEST_F(RealProgram, APolishContactAndAUnicodeMessageGoThroughAsTyped) {
  TempDir dir;
  dir.Write("defgway.csv", kDefGway);
  dir.Write("gateways.csv", kGateways);
  LoopbackGateway gateway;
  gateway.SetReply({.Body = "ID: 77aa"});
  ChildProcess wrenly(ProgramIn(dir, gateway));
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty()) << "the main window did not appear";

  Xdotool({"key", "Tab", "space"});
  ASSERT_FALSE(FocusWindow("^ContactsFrm$").empty()) << "the contacts dialog did not open";
  Xdotool({"key", "Tab"});
  // xdotool types a letter the keyboard map lacks by mapping a spare key to it; the window may
  // still be reading the new map at the first one, so a plain letter goes first and is taken
  // back.
  Xdotool({"type", "x"});
  Xdotool({"key", "BackSpace"});
  for (const char* text : {"Łukasz", "\t\t", "Żółć", "\t", "+48 600 700 800"}) {
    Xdotool({"type", "--delay", "30", text});
  }
  Xdotool({"key", "alt+c"});  // Close
  ASSERT_TRUE(WaitClosed("^ContactsFrm$")) << "the contacts dialog did not close";
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty());
  Xdotool({"key", "--delay", "100", "shift+Tab", "alt+Down", "Home", "Return"});
  Xdotool({"key", "Tab", "Tab", "Tab", "Tab"});
  Xdotool({"type", "--delay", "30", "5 € ’ ł"});
  Xdotool({"key", "shift+Tab", "space"});
  ASSERT_TRUE(gateway.WaitForRequests(1, kWait)) << "no request arrived";
  EXPECT_EQ(gateway.Requests()[0].Url(),
            "https://api.clickatell.com/http/sendmsg?user=user&password=secret"
            "&api_id=3456789&to=48600700800&unicode=1&text=0035002020AC002020190020"
            "0142");

  ExitFromSend(wrenly);
  EXPECT_EQ(dir.Read("contacts.csv"),
            "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n"
            "Łukasz,,Żółć,Łukasz Żółć,+48 600 700 800,,\r\n");
}

// A Clickatell account opened today is its API key alone: entered in Provider Setup with user
// name and password left empty, its Balance asks the current interface, and Send goes there.
TEST_F(RealProgram, AKeyOnlyClickatellAccountShowsItsBalanceAndSends) {
  TempDir dir;
  LoopbackGateway gateway;
  gateway.QueueReply({.Body = R"({"balance":1267.92865,"currency":"ZAR"})"});
  gateway.QueueReply({.Body = R"({"messages":[{"apiMessageId":"c0ffee","accepted":true}]})"});
  ChildProcess wrenly(ProgramIn(dir, gateway));
  const std::string mainWindow = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(mainWindow.empty()) << "the main window did not appear";
  ASSERT_TRUE(OpenProviderSetup(mainWindow)) << "Provider Setup did not open";
  // CLICKATELL; past User Name and Password to API ID; past the sign-up button to Balance.
  Xdotool({"key", "--delay", "100", "Tab", "c", "Tab", "Tab"});
  Xdotool({"type", "--delay", "30", "k3yS3cret"});
  Xdotool({"key", "--delay", "100", "Tab", "Tab", "space"});
  ASSERT_TRUE(gateway.WaitForRequests(1, kWait)) << "the balance was not asked for";
  EXPECT_EQ(gateway.Requests()[0].Url(), "https://platform.clickatell.com/public-client/balance");
  EXPECT_EQ(gateway.Requests()[0].Header("Authorization"), "k3yS3cret");
  // The box that shows the balance bears the program's title.
  ASSERT_FALSE(FocusWindow("^Wrenly$").empty()) << "no box showed the balance";
  Xdotool({"key", "Return"});  // the box's OK
  ASSERT_FALSE(FocusWindow("^SMS Service Providers$").empty());
  Xdotool({"key", "Return"});  // OK
  ASSERT_TRUE(WaitClosed("^SMS Service Providers$"));

  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty());
  TypeAndSend("+44 7700 900123", "Cześć ł");
  ASSERT_TRUE(gateway.WaitForRequests(2, kWait)) << "no message was sent";
  EXPECT_EQ(gateway.Requests()[1].Url(),
            "https://platform.clickatell.com/messages/http/send?apiKey=k3yS3cret"
            "&to=447700900123&content=Cze%C5%9B%C4%87+%C5%82");
  EXPECT_EQ(gateway.Requests()[1].Header("Accept"), "application/json");
  ExitFromSend(wrenly);
  EXPECT_EQ(dir.Read("gateways.csv"),
            "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\nKAPOW,,,,,\r\n"
            "CLICKATELL,,,,,k3yS3cret\r\n");
}

// Two messages sent, the history shows both, newest first; Send Again on the older one fills the
// main window and Send sends it again; the command lists all three.
TEST_F(RealProgram, TheHistoryShowsWhatWasSentAndSendsItAgain) {
  TempDir dir;
  dir.Write("defgway.csv", kDefGway);
  dir.Write("gateways.csv", kGateways);
  LoopbackGateway gateway;
  gateway.SetReply({.Body = "ID: 1"});
  ChildProcess wrenly(ProgramIn(dir, gateway));
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty()) << "the main window did not appear";
  TypeAndSend("447700900001", "First");
  ASSERT_TRUE(gateway.WaitForRequests(1, kWait));
  // From Send: the number, a new one; the message, a new one; Send.
  Xdotool({"key", "shift+Tab", "ctrl+a"});
  Xdotool({"type", "--delay", "30", "447700900002"});
  Xdotool({"key", "Tab", "Tab", "ctrl+a"});
  Xdotool({"type", "--delay", "30", "Second"});
  Xdotool({"key", "shift+Tab", "space"});
  ASSERT_TRUE(gateway.WaitForRequests(2, kWait));

  // Application, Sent Messages...: the newest is chosen; Down to the older, Enter sends again.
  Xdotool({"key", "F10", "Return"});
  ASSERT_FALSE(FocusWindow("^Sent Messages$").empty()) << "the history did not open";
  Xdotool({"key", "--delay", "100", "Down", "Return"});
  ASSERT_TRUE(WaitClosed("^Sent Messages$"));
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty());
  Xdotool({"key", "space"});  // Send has the focus
  ASSERT_TRUE(gateway.WaitForRequests(3, kWait)) << "Send Again sent nothing";
  const std::vector<RecordedRequest> requests = gateway.Requests();
  EXPECT_EQ(requests[2].Url(), requests[0].Url());
  EXPECT_NE(requests[1].Url(), requests[0].Url());
  ExitFromSend(wrenly);

  const std::string send =
      (std::filesystem::path(WRENLY_PROGRAM).parent_path() / "wrenly-send").string();
  const CommandResult listed =
      RunCommand({{send, "--dir", dir.Path().string(), "--history"}, Environment({}, {})}, kWait);
  ASSERT_EQ(listed.ExitCode, 0);
  EXPECT_EQ(std::count(listed.Output.begin(), listed.Output.end(), '\n'), 3) << listed.Output;
  const std::size_t first = listed.Output.find("First");
  const std::size_t second = listed.Output.find("Second");
  EXPECT_LT(first, second) << listed.Output;
  EXPECT_NE(listed.Output.find("First", second), std::string::npos) << listed.Output;
}

// A phone's export of five contacts brought in through the contacts dialog: the desktop's file
// dialog takes the file's path, the preview counts what it will do, OK adds the new ones.
TEST_F(RealProgram, APhonesExportIsImportedThroughTheContactsDialog) {
  TempDir dir;
  dir.Write("contacts.csv",
            "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n"
            "John,,Smith,John Smith,447700900111,,\r\n");
  dir.Write("phone.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nowak;Anna;;;\r\nTEL;TYPE=HOME:+48 22 111 22 33\r\n"
            "TEL;TYPE=CELL:+48 600 700 800\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roe;Bob;;;\r\nTEL;TYPE=CELL:+44 7700 900999\r\n"
            "END:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann;;;\r\nTEL;CELL:+44 7700 900123\r\n"
            "END:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:John Smith\r\nTEL;TYPE=CELL:+44 7700 900111\r\n"
            "END:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nobody;No;;;\r\nEMAIL:no@x.example\r\nEND:VCARD\r\n");
  LoopbackGateway gateway;
  ChildProcess wrenly(ProgramIn(dir, gateway));
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty()) << "the main window did not appear";
  Xdotool({"key", "Tab", "space"});
  ASSERT_FALSE(FocusWindow("^ContactsFrm$").empty()) << "the contacts dialog did not open";
  Xdotool({"key", "alt+i"});  // Import...
  ASSERT_FALSE(FocusWindow("^Import Contacts$").empty()) << "no file dialog";
  Xdotool({"type", "--delay", "20", (dir / "phone.vcf").string()});
  Xdotool({"key", "Return"});
  // The preview, titled as the file dialog was: OK is its default button.
  std::this_thread::sleep_for(500ms);
  ASSERT_FALSE(FocusWindow("^Import Contacts$").empty()) << "no preview";
  Xdotool({"key", "Return"});
  ASSERT_FALSE(FocusWindow("^ContactsFrm$").empty());
  Xdotool({"key", "alt+c"});  // Close
  ASSERT_TRUE(WaitClosed("^ContactsFrm$"));
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty());
  Xdotool({"key", "shift+Tab"});
  ExitFromLookup(wrenly);
  EXPECT_EQ(dir.Read("contacts.csv"),
            "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n"
            "John,,Smith,John Smith,447700900111,,\r\n"
            "Anna,,Nowak,Anna Nowak,48600700800,48221112233,\r\n"
            "Bob,,Roe,Bob Roe,447700900999,,\r\n"
            "Ann,,Lee,Ann Lee,447700900123,,\r\n");
}

// A second start on the same files, here reached through a symbolic link, hands over to the
// first and ends; a first program killed outright does not stop the next start.
TEST_F(RealProgram, OneProgramPerDataDirectoryAndAKilledOneStopsNoStart) {
  TempDir dir;
  TempDir elsewhere;
  std::filesystem::create_directory_symlink(dir.Path(), elsewhere / "link");
  LoopbackGateway gateway;
  ChildProcess first(ProgramIn(dir, gateway));
  const std::string window = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(window.empty()) << "the main window did not appear";

  ChildOptions again = ProgramIn(dir, gateway);
  again.Dir = elsewhere / "link";
  ChildProcess second(again);
  const std::optional<int> secondExit = second.Wait(kWait);
  ASSERT_TRUE(secondExit.has_value()) << "the second start did not end";
  EXPECT_EQ(*secondExit, 0);
  const CommandResult windows =
      RunCommand({{"xdotool", "search", "--onlyvisible", "--name", "^HARWICKDALE-Wrenly$"},
                  screen_.Environment()},
                 kWait);
  EXPECT_EQ(windows.Output, window + "\n") << "one main window in all";
  EXPECT_EQ(Xdotool({"getwindowfocus"}), window + "\n");

  ::kill(first.Pid(), SIGKILL);
  ASSERT_TRUE(first.Wait(kWait).has_value());
  ChildProcess third(ProgramIn(dir, gateway));
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty())
      << "no window after the first program was killed";
  ExitFromLookup(third);
}

// Another program appends a contact while Wrenly has the address book open; the contact edited
// in Wrenly and the appended one both reach the file, and nothing else is made beside it.
TEST_F(RealProgram, ALineAppendedElsewhereAndAnEditHereBothReachTheFile) {
  TempDir dir;
  const std::string header = "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n";
  dir.Write("contacts.csv", header + "Ann,,Lee,Ann Lee,447700900123,,\r\n");
  LoopbackGateway gateway;
  ChildProcess wrenly(ProgramIn(dir, gateway));
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty()) << "the main window did not appear";
  dir.Write("contacts.csv", dir.Read("contacts.csv") + "Bob,,Roe,Bob Roe,447700900999,,\r\n");

  Xdotool({"key", "Tab", "space"});
  ASSERT_FALSE(FocusWindow("^ContactsFrm$").empty()) << "the contacts dialog did not open";
  // Go to..., first name, middle name.
  Xdotool({"key", "Tab", "Tab"});
  Xdotool({"type", "--delay", "30", "Jo"});
  Xdotool({"key", "alt+c"});  // Close
  ASSERT_TRUE(WaitClosed("^ContactsFrm$")) << "the contacts dialog did not close";
  ASSERT_FALSE(FocusWindow("^HARWICKDALE-Wrenly$").empty());
  Xdotool({"key", "shift+Tab"});
  ExitFromLookup(wrenly);
  EXPECT_EQ(dir.Read("contacts.csv"), header + "Ann,Jo,Lee,Ann J . Lee,447700900123,,\r\n" +
                                          "Bob,,Roe,Bob Roe,447700900999,,\r\n");
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"contacts.csv"});
}

// The settings file as a user writes it by hand: the window opens where it says, the editor
// takes its colour and font, and Exit writes the same values back in the program's own form.
TEST_F(RealProgram, AHandWrittenSettingsFileIsFollowedAndWrittenBackInCanonicalForm) {
  ProgramDir().Write("wrenly.ini",
                     "; Wrenly, as I like it\n"
                     "[mainfrm]\n"
                     "normpos = 100, 50, 0, 0\n"
                     "pixelsperinch=96\n"
                     "[MainFrm\\props]\n"
                     "messagememo_color = CLYELLOW\n"
                     "[MainFrm\\props\\MessageMemo_Font]\n"
                     "name = DejaVu Sans Mono\n"
                     "size = 14\n"
                     "color = $0000FF\n"
                     "[MainFrm\\props\\MessageMemo_Font\\Style]\n"
                     "fsItalic = yes\n");
  TempDir dir;
  LoopbackGateway gateway;
  ChildProcess wrenly(ProgramIn(dir, gateway));
  const std::string window = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(window.empty()) << "the main window did not appear";
  const ScreenRect placed = ExpectAt(window, 100, 50);
  ExitFromLookup(wrenly);

  // "@" stands for the normal rectangle: where the window was placed, and its size.
  std::string expected =
      "[mainfrm]\r\n"
      "NormPos=@\r\n"
      "PixelsPerInch=96\r\n"
      "FormVersion=0\r\n"
      "ShowCmd=1\r\n"
      "Flags=0\r\n"
      "MinMaxPos(1024x768)=-1,-1,0,0\r\n"
      "MinMaxPos=-1,-1,0,0\r\n"
      "NormPos(1024x768)=@\r\n"
      "\r\n"
      "[MainFrm\\props]\r\n"
      "MessageMemo_Color=clYellow\r\n"
      "\r\n"
      "[MainFrm\\props\\MessageMemo_Font]\r\n"
      "Name=DejaVu Sans Mono\r\n"
      "Size=14\r\n"
      "Color=clRed\r\n"
      "Charset=DEFAULT_CHARSET\r\n"
      "Height=-19\r\n"
      "Pitch=fpDefault\r\n"
      "\r\n"
      "[MainFrm\\props\\MessageMemo_Font\\Style]\r\n"
      "fsItalic=TRUE\r\n"
      "fsBold=FALSE\r\n"
      "fsUnderline=FALSE\r\n"
      "fsStrikeOut=FALSE\r\n"
      "\r\n";
  const std::string normPos =
      "100,50," + std::to_string(100 + placed.Width) + "," + std::to_string(50 + placed.Height);
  for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@')) {
    expected.replace(at, 1, normPos);
  }
  EXPECT_EQ(ProgramDir().Read("wrenly.ini"), expected);
}

// The editor's look chosen in its settings dialog shows at once, is in wrenly.ini after Exit,
// and is the editor's again at the next start.
TEST_F(RealProgram, TheEditorsLookChosenInItsSettingsComesBackAtTheNextStart) {
  TempDir dir;
  LoopbackGateway gateway;
  {
    ChildProcess wrenly(ProgramIn(dir, gateway));
    const std::string mainWindow = FocusWindow("^HARWICKDALE-Wrenly$");
    ASSERT_FALSE(mainWindow.empty()) << "the main window did not appear";
    EXPECT_EQ(EditorGround(mainWindow), "255,255,255");
    const std::string dialog = OpenEditorSettings(mainWindow);
    ASSERT_FALSE(dialog.empty()) << "the editor settings did not open";
    EXPECT_TRUE(CentredOn(Geometry(dialog), Geometry(mainWindow)));
    // The font list has the focus: its list opens, and typing a family's name finds it.
    Xdotool({"key", "--delay", "100", "alt+Down"});
    Xdotool({"type", "--delay", "30", "DejaVu Sans Mono"});
    Xdotool({"key", "Return"});
    // The arrows, then the size box, its text selected.
    Xdotool({"key", "Tab", "Tab"});
    Xdotool({"type", "--delay", "30", "14"});
    // The background's button opens its palette below it; yellow is the third of the second
    // row of squares, 22 pixels each after a margin of 3.
    Xdotool({"mousemove", "--window", dialog, "128", "52", "click", "1"});
    Xdotool({"mousemove", "--window", dialog, std::to_string(72 + 3 + 2 * 22 + 11),
             std::to_string(65 + 3 + 22 + 11), "click", "1"});
    Xdotool({"key", "--delay", "100", "alt+a", "alt+c"});
    ASSERT_TRUE(WaitClosed("^Message Editor Settings$")) << "the dialog did not close";
    EXPECT_EQ(EditorGround(mainWindow), "255,255,0");
    ExitFromMenu(mainWindow, wrenly);
  }
  const std::string ini = ProgramDir().Read("wrenly.ini");
  for (const char* line :
       {"[MainFrm\\props]\r\nMessageMemo_Color=clYellow\r\n", "\r\nName=DejaVu Sans Mono\r\n",
        "\r\nSize=14\r\n", "\r\nHeight=-19\r\n", "\r\nColor=clWindowText\r\n"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << " is not in:\n" << ini;
  }

  ChildProcess wrenly(ProgramIn(dir, gateway));
  const std::string mainWindow = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(mainWindow.empty()) << "the main window did not appear again";
  EXPECT_EQ(EditorGround(mainWindow), "255,255,0");
  ExitFromMenu(mainWindow, wrenly);
  // What the editor was restored with is what it saves again.
  EXPECT_EQ(ProgramDir().Read("wrenly.ini"), ini);
}

TEST_F(RealProgram, AMovedWindowComesBackWhereItWasLeftAfterExit) {
  TempDir dir;
  LoopbackGateway gateway;
  {
    ChildProcess wrenly(ProgramIn(dir, gateway));
    const std::string window = FocusWindow("^HARWICKDALE-Wrenly$");
    ASSERT_FALSE(window.empty()) << "the main window did not appear";
    Xdotool({"windowmove", "--sync", window, "200", "120"});
    ExpectAt(window, 200, 120);
    if (HasFailure()) {
      return;
    }
    ExitFromLookup(wrenly);
  }
  ChildProcess wrenly(ProgramIn(dir, gateway));
  const std::string window = FocusWindow("^HARWICKDALE-Wrenly$");
  ASSERT_FALSE(window.empty()) << "the main window did not appear again";
  ExpectAt(window, 200, 120);
  ExitFromLookup(wrenly);
}

TEST_F(RealProgram, ASettingsFileThatCannotBeReadIsShownAndTheProgramEndsWithAFailure) {
  std::filesystem::create_directory(ProgramDir() / "wrenly.ini");
  TempDir dir;
  LoopbackGateway gateway;
  ChildProcess wrenly(ProgramIn(dir, gateway));
  // The error box, titled with the program's name; Enter presses its OK.
  ASSERT_FALSE(FocusWindow("^Wrenly$").empty()) << "no error box appeared";
  Xdotool({"key", "Return"});
  const std::optional<int> exitCode = wrenly.Wait(kWait);
  ASSERT_TRUE(exitCode.has_value()) << "the program did not end after the error";
  EXPECT_EQ(*exitCode, 1);
  EXPECT_TRUE(std::filesystem::is_directory(ProgramDir() / "wrenly.ini"));
}

// Started from the desktop's menu, the program keeps its files in the user's data directory; one
// it cannot make is shown, and it ends before a table could open elsewhere.
TEST_F(RealProgram, ADataDirectoryThatCannotBeMadeIsShownAndTheProgramEndsWithAFailure) {
  TempDir dir;
  dir.Write("data", "a file where the directory should be");
  LoopbackGateway gateway;
  ChildOptions options = ProgramIn(dir, gateway);
  options.Args.push_back("--xdg-data-home");
  std::erase_if(options.Env,
                [](const std::string& Variable) { return Variable.starts_with("XDG_DATA_HOME="); });
  options.Env.push_back("XDG_DATA_HOME=" + (dir / "data").string());
  ChildProcess wrenly(options);
  ASSERT_FALSE(FocusWindow("^Wrenly$").empty()) << "no error box appeared";
  Xdotool({"key", "Return"});
  const std::optional<int> exitCode = wrenly.Wait(kWait);
  ASSERT_TRUE(exitCode.has_value()) << "the program did not end after the error";
  EXPECT_EQ(*exitCode, 1);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"data"});
}

// The command line is read before anything needs a screen.
TEST(ProgramCommandLine, AnswersHelpAndVersionAndRefusesAnythingElse) {
  const std::vector<std::string> env = Environment(ScreenSession::Foreign(), {});
  const auto run = [&](const std::string& Args) {
    return RunCommand({{"sh", "-c", "exec \"$0\" " + Args + " 2>&1", WRENLY_PROGRAM}, env}, kWait);
  };
  const CommandResult version = run("--version");
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Output, "wrenly " + std::string(kWrenlyVersion) + "\n");
  const CommandResult help = run("--help");
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Output.starts_with("Usage: wrenly [--xdg-data-home]\n")) << help.Output;
  // Qt's own options too: the window takes every setting from the desktop.
  for (const auto& [args, refused] :
       {std::pair{"--xdg-data-home --verbose", "--verbose"},
        std::pair{"contacts.csv", "contacts.csv"}, std::pair{"-platform xcb", "-platform"}}) {
    const CommandResult wrong = run(args);
    EXPECT_EQ(wrong.ExitCode, 2) << args;
    EXPECT_EQ(wrong.Output,
              "wrenly: unknown argument '" + std::string(refused) + "' (see wrenly --help)\n");
  }
}

}  // namespace
}  // namespace wrenly::testing
