#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "fake_desktop.h"
#include "temp_dir.h"
#include "virtual_screen.h"
#include "wrenly_version.h"

// The built program's accessibility tree, read on a virtual screen as a screen reader reads it:
// through the desktop's accessibility bus (AT-SPI), on a D-Bus session of the test's own.
namespace wrenly::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = kScreenWait;
const std::string kObjects = "/org/a11y/atspi/accessible/";

// One line that Fd's writer writes, without its line break; nothing when none comes in time.
std::optional<std::string> ReadLine(int Fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  char c = 0;
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{Fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0 ||
        ::read(Fd, &c, 1) != 1) {
      return std::nullopt;
    }
    line += c;
  }
  line.pop_back();
  return line;
}

// What gdbus prints of a reply, in order: its strings (object paths and bus names included), and
// its uint32 numbers (states, relation types).
struct Token {
  bool IsNumber = false;
  std::string Text;
  unsigned long long Number = 0;
};

std::vector<Token> Tokens(const std::string& Printed) {
  std::vector<Token> tokens;
  const std::string uint32 = "uint32 ";
  for (std::size_t at = 0; at < Printed.size();) {
    const char c = Printed[at];
    if (c == '\'' || c == '"') {
      // A string as GVariant's text form quotes it: in either quote, with backslash escapes.
      Token token;
      for (++at; at < Printed.size() && Printed[at] != c; ++at) {
        if (Printed[at] == '\\' && at + 1 < Printed.size()) {
          ++at;
          token.Text += Printed[at] == 'n' ? '\n' : Printed[at] == 't' ? '\t' : Printed[at];
        } else {
          token.Text += Printed[at];
        }
      }
      tokens.push_back(token);
      ++at;
    } else if (Printed.compare(at, uint32.size(), uint32) == 0) {
      at += uint32.size();
      Token token{true, {}, 0};
      for (; at < Printed.size() && Printed[at] >= '0' && Printed[at] <= '9'; ++at) {
        token.Number = token.Number * 10 + static_cast<unsigned>(Printed[at] - '0');
      }
      tokens.push_back(token);
    } else {
      ++at;
    }
  }
  return tokens;
}

std::string FirstString(const std::string& Printed) {
  for (const Token& token : Tokens(Printed)) {
    if (!token.IsNumber) {
      return token.Text;
    }
  }
  return {};
}

std::vector<std::string> ObjectPaths(const std::string& Printed) {
  std::vector<std::string> paths;
  for (const Token& token : Tokens(Printed)) {
    if (!token.IsNumber && token.Text.starts_with(kObjects)) {
      paths.push_back(token.Text);
    }
  }
  return paths;
}

// A D-Bus session of the test's own, in a directory of its own, with the desktop's accessibility
// bus, which the session starts when first asked for it (at-spi2-core's launcher, through the
// session's service files). Nothing of it reaches the machine's session, and all of it ends
// with the object: the services the session starts stay in its process group.
class PrivateSession {
 public:
  explicit PrivateSession(const std::string& Display) {
    unavailable_ =
        "dbus-daemon could not start a session bus (is the dbus-daemon package installed?)";
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
      return;
    }
    constexpr int kReportFd = 3;
    const std::string address = "unix:path=" + (dir_ / "bus").string();
    // The accessibility bus's socket goes into the runtime directory.
    daemon_.emplace(
        ChildOptions{{"dbus-daemon", "--session", "--nofork", "--address=" + address,
                      "--print-address=" + std::to_string(kReportFd)},
                     Environment({"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR"},
                                 {"DBUS_SESSION_BUS_ADDRESS=" + address, "DISPLAY=" + Display,
                                  "XDG_RUNTIME_DIR=" + dir_.Path().string()}),
                     {},
                     {{kReportFd, report[1]}}});
    ::close(report[1]);
    const std::optional<std::string> printed = ReadLine(report[0]);
    ::close(report[0]);
    if (!printed || printed->empty()) {
      return;
    }
    address_ = *printed;
    const CommandResult bus =
        RunCommand({{"gdbus", "call", "--address", address_, "--dest", "org.a11y.Bus",
                     "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"},
                    Environment({"DBUS_SESSION_BUS_ADDRESS"}, {})},
                   kWait);
    if (bus.ExitCode == 127) {
      unavailable_ = "gdbus cannot run (is the libglib2.0-bin package installed?)";
      return;
    }
    accessibilityBus_ = FirstString(bus.Output);
    if (bus.ExitCode != 0 || accessibilityBus_.empty()) {
      unavailable_ =
          "the session has no accessibility bus (is the at-spi2-core package installed?)";
      return;
    }
    unavailable_.clear();
  }

  // Empty when the session and its accessibility bus are ready; else what is missing.
  const std::string& Unavailable() const { return unavailable_; }
  const std::string& Address() const { return address_; }
  const std::string& AccessibilityBus() const { return accessibilityBus_; }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::optional<ChildProcess> daemon_;
  std::string address_;
  std::string accessibilityBus_;
  std::string unavailable_;
};

// AT-SPI's roles (AtspiRole, in at-spi2-core's atspi-constants.h) by the names AT-SPI gives
// them; a toolkit's own names for them may differ (Qt says "spin box" for a spin button).
std::string RoleName(unsigned long long Role) {
  static const std::map<unsigned long long, std::string> names = {
      {0, "invalid"},     {7, "check box"},      {8, "check menu item"}, {11, "combo box"},
      {16, "dialog"},     {20, "filler"},        {23, "frame"},          {26, "icon"},
      {27, "image"},      {29, "label"},         {30, "layered pane"},   {31, "list"},
      {32, "list item"},  {33, "menu"},          {34, "menu bar"},       {35, "menu item"},
      {37, "page tab"},   {38, "page tab list"}, {39, "panel"},          {40, "password text"},
      {41, "popup menu"}, {43, "push button"},   {44, "radio button"},   {45, "radio menu item"},
      {48, "scroll bar"}, {51, "slider"},        {52, "spin button"},    {55, "table"},
      {61, "text"},       {62, "toggle button"}, {65, "tree"},           {66, "tree table"},
      {67, "unknown"},    {75, "application"},   {79, "entry"},          {88, "link"},
      {91, "tree item"}};
  const auto name = names.find(Role);
  return name != names.end() ? name->second : "role " + std::to_string(Role);
}

// An object of the tree as a screen reader reads it.
struct Node {
  std::string Path;
  std::string Role;  // as AT-SPI names it: "push button", "combo box", "text"...
  std::string Name;
  std::string Description;
  bool Focusable = false;
  // A combo box's name on this desktop is the text it shows; its label names it through the
  // label's relation: the names of those labels.
  std::vector<std::string> LabelledBy;
  std::vector<Node> Children;

  // What names the object to a screen reader.
  std::string Label() const {
    if (Role == "combo box") {
      return LabelledBy.empty() ? std::string() : LabelledBy.front();
    }
    return Name;
  }
};

// The accessibility tree of the program registered on an accessibility bus, read with gdbus
// through org.a11y.atspi.Accessible: each object's children, role (by number, as screen readers
// take it), name, description, state and, for combo boxes, relations.
class AccessibilityTree {
 public:
  explicit AccessibilityTree(std::string Bus) : bus_(std::move(Bus)) {}

  // The object of the program's window titled Title, once the program has registered with the
  // bus's registry and shows it; empty when it does not in time.
  std::string Window(const std::string& Title) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    do {
      if (program_.empty()) {
        // The registry's children are the programs: their unique bus names, and their roots.
        for (const Token& token : Tokens(Call("org.a11y.atspi.Registry", kObjects + "root",
                                              "org.a11y.atspi.Accessible.GetChildren", {}))) {
          if (!token.IsNumber && !token.Text.empty() && token.Text.front() == ':') {
            program_ = token.Text;
          }
        }
      }
      if (!program_.empty()) {
        for (const std::string& window : ObjectPaths(
                 Call(program_, kObjects + "root", "org.a11y.atspi.Accessible.GetChildren", {}))) {
          if (Property(window, "Name") == Title) {
            return window;
          }
        }
      }
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
  }

  // The object at Path with everything below it; below a combo box only the combo box, whose
  // edit and list are parts it names itself.
  Node Read(const std::string& Path) {
    Node node;
    node.Path = Path;
    for (const Token& token :
         Tokens(Call(program_, Path, "org.a11y.atspi.Accessible.GetRole", {}))) {
      if (token.IsNumber) {
        node.Role = RoleName(token.Number);
        break;
      }
    }
    node.Name = Property(Path, "Name");
    node.Description = Property(Path, "Description");
    for (const Token& token :
         Tokens(Call(program_, Path, "org.a11y.atspi.Accessible.GetState", {}))) {
      if (token.IsNumber) {
        constexpr int kFocusable = 11;  // ATSPI_STATE_FOCUSABLE, in the first word
        node.Focusable = ((token.Number >> kFocusable) & 1) != 0;
        break;
      }
    }
    if (node.Role == "combo box") {
      constexpr unsigned long long kLabelledBy = 2;  // ATSPI_RELATION_LABELLED_BY
      unsigned long long relation = 0;
      for (const Token& token :
           Tokens(Call(program_, Path, "org.a11y.atspi.Accessible.GetRelationSet", {}))) {
        if (token.IsNumber) {
          relation = token.Number;
        } else if (relation == kLabelledBy && token.Text.starts_with(kObjects)) {
          node.LabelledBy.push_back(Property(token.Text, "Name"));
        }
      }
      return node;
    }
    for (const std::string& child :
         ObjectPaths(Call(program_, Path, "org.a11y.atspi.Accessible.GetChildren", {}))) {
      node.Children.push_back(Read(child));
    }
    return node;
  }

 private:
  // Reads one property of org.a11y.atspi.Accessible. (Asking for all of them at once ends this
  // version of Qt's bridge, and the program with it.)
  std::string Property(const std::string& Path, const std::string& Name) {
    return FirstString(Call(program_, Path, "org.freedesktop.DBus.Properties.Get",
                            {"org.a11y.atspi.Accessible", Name}));
  }

  std::string Call(const std::string& Destination, const std::string& Path,
                   const std::string& Method, const std::vector<std::string>& Args) const {
    std::vector<std::string> command = {"gdbus",    "call",      "--address",     bus_,
                                        "--dest",   Destination, "--object-path", Path,
                                        "--method", Method};
    command.insert(command.end(), Args.begin(), Args.end());
    const CommandResult result =
        RunCommand({command, Environment({"DBUS_SESSION_BUS_ADDRESS"}, {})}, kWait);
    EXPECT_EQ(result.ExitCode, 0) << Method << " on " << Path << " failed";
    return result.Output;
  }

  std::string bus_;
  std::string program_;
};

// Roles of the controls a user works; each must say what it is for.
const std::set<std::string> kControlRoles = {
    "push button", "toggle button", "check box",       "radio button",    "combo box", "text",
    "entry",       "password text", "spin button",     "slider",          "list",      "list item",
    "page tab",    "menu item",     "check menu item", "radio menu item", "link",      "tree",
    "tree item",   "table"};
// Roles that say nothing of what a control does.
const std::set<std::string> kPlainRoles = {"filler",  "panel", "frame", "unknown",
                                           "invalid", "label", "image", "icon"};

// What a screen reader finds in a window: a control of this role, named so.
struct Expected {
  std::string Role;  // a password box may be "password text" or "text": either is "text" here
  std::string Name;
  std::optional<std::string> Description = std::nullopt;
};

std::string PlainRole(const std::string& Role) {
  return Role == "password text" ? "text" : Role;
}

// Every fault of Window's tree: a control without a name, an object that takes the focus but
// says not what it is, a decoration below the window read out as a frame.
void CollectFaults(const Node& Window, const Node& At, std::vector<std::string>& Faults) {
  if (kControlRoles.contains(At.Role) && At.Label().empty()) {
    Faults.push_back(At.Role + " without a name at " + At.Path);
  }
  // A container that takes the focus hands it to a control inside (a page control to its tabs).
  if (At.Focusable && kPlainRoles.contains(At.Role) && At.Children.empty()) {
    Faults.push_back(At.Role + " takes the focus but says not what it is, at " + At.Path);
  }
  if (&At != &Window && At.Role == "frame") {
    Faults.push_back("a decoration read out as a frame at " + At.Path);
  }
  for (const Node& child : At.Children) {
    CollectFaults(Window, child, Faults);
  }
}

bool Contains(const Node& At, const Expected& Control) {
  if (PlainRole(At.Role) == Control.Role && At.Label() == Control.Name &&
      (!Control.Description || At.Description == *Control.Description)) {
    return true;
  }
  for (const Node& child : At.Children) {
    if (Contains(child, Control)) {
      return true;
    }
  }
  return false;
}

// A window of the program: how the keyboard alone reaches it from the main window and closes it
// again, and what a screen reader must find in it. Each comment gives the keyboard's path to
// every command of the window.
struct Visit {
  std::string Title;
  std::vector<std::string> Open;   // keys, from the main window
  std::vector<std::string> Close;  // keys, from the window's first control
  std::string Notice;              // the title of a box that closing shows, answered with Enter
  std::vector<Expected> Controls;
};

const std::string kMainTitle = "HARWICKDALE-Wrenly";

std::vector<Visit> Visits() {
  return {
      // The main window. Tab goes round the recipient lookup (Alt+Down opens its list, Up and
      // Down step through the contacts, typing searches), the contacts button (Space), the
      // number (Alt+Down lists the contact's numbers), Send (Space or Enter), the message, the
      // response box and Exit. F10 opens the first menu with its first item lit: Left and Right
      // move between Application (Sent Messages..., Exit), Options (Provider Setup, Message
      // Editor Settings, Startup Options, Keep Sent Messages, which Enter checks) and About
      // (License Agreement, About Harwickdale Wrenly), Up and Down
      // through a menu, Enter chooses; Escape closes the menu and a second Escape leaves the bar.
      {kMainTitle,
       {},
       {},
       {},
       {{"combo box", "Recipient:"},
        {"push button", "Contacts"},
        {"combo box", "Number:"},
        {"push button", "Send"},
        {"text", "Message", "Characters left: 160"},
        {"text", "Response"},
        {"push button", "Exit"},
        {"menu item", "Application"},
        {"menu item", "Sent Messages..."},
        {"menu item", "Exit"},
        {"menu item", "Options"},
        {"menu item", "Provider Setup"},
        {"menu item", "Message Editor Settings"},
        {"menu item", "Startup Options"},
        {"menu item", "Keep Sent Messages"},
        {"menu item", "About"},
        {"menu item", "License Agreement"},
        {"menu item", "About Harwickdale Wrenly"}}},
      // The address book: Tab from the recipient lookup to the contacts button, Space. Tab goes
      // round "Go to..." (a lookup, as above), the three names, the three numbers, the
      // navigator left to right (First, Prior, the record number box: type a record's number and
      // Enter, the first is 0; Next, Last, New, Insert and Delete, each pressed with Space; a
      // button that cannot act on this record is passed over), Import... (Alt+I: a file dialog,
      // then the preview, whose OK is Enter), Close (Alt+C) and Export... (Alt+E).
      {"ContactsFrm",
       {"Tab", "space"},
       {"alt+c"},
       {},
       {{"combo box", "Go to..."},
        {"text", "First Name:"},
        {"text", "Middle Name:"},
        {"text", "Last Name:"},
        {"text", "Mobile 1:"},
        {"text", "Mobile2:"},
        {"text", "Mobile 3:"},
        {"push button", "First"},
        {"push button", "Prior"},
        {"push button", "Next"},
        {"push button", "Last"},
        {"push button", "New"},
        {"push button", "Insert"},
        {"push button", "Delete"},
        {"text", "Record number"},
        {"text", "Record count"},
        {"push button", "Import..."},
        {"push button", "Close"},
        {"push button", "Export..."}}},
      // Provider Setup: F10, Right to Options, Enter. Ctrl+Tab and Ctrl+Shift+Tab turn the pages,
      // as do Left and Right on the tabs; Tab goes round the tabs, the provider selector (a
      // letter or Up and Down choose, and show the provider's page), the page's boxes and its
      // sign-up button (Space), and OK. Enter anywhere but on a button is OK; Escape closes too.
      {"SMS Service Providers",
       {"F10", "Right", "Return"},
       {"Return"},
       {},
       {{"page tab", "CURRENT PROVIDER"},
        {"page tab", "CLICKATELL"},
        {"page tab", "KAPOW"},
        {"combo box", "Currently the used provider is:"},
        {"text", "User Name:"},
        {"text", "Password:"},
        {"text", "API ID:"},
        {"push button", "Create Clickatell Account"},
        {"push button", "Create  Kapow Account"},
        {"push button", "OK"}}},
      // Message Editor Settings: F10, Right to Options, Down, Enter. Tab goes round the font list
      // (Alt+Down opens it, typing finds a family), the size's arrows (Up and Down), the size box
      // (Up and Down step it too), Apply (Alt+A), Close (Alt+C) and Restore Defaults (Alt+R).
      // Before Apply come the two colour buttons: Space opens a palette, the arrow keys choose a
      // colour and Enter takes it, "Other..." included.
      {"Message Editor Settings",
       {"F10", "Right", "Down", "Return"},
       {"alt+c"},
       {},
       {{"combo box", "Font:"},
        {"text", "Size"},
        {"spin button", "Size"},
        {"push button", "Text colour"},
        {"push button", "Background"},
        {"push button", "Restore Defaults"},
        {"push button", "Apply"},
        {"push button", "Close"}}},
      // The About box: F10, Right twice to About, Down, Enter. OK has the focus: Enter, Space or
      // Escape closes it. Tab goes on to the link to the maker's site, which Enter or Space opens.
      {"About HARWICKDALE-Wrenly",
       {"F10", "Right", "Right", "Down", "Return"},
       {"Return"},
       {},
       {{"push button", "OK"},
        {"link", "Visit our website", "http://" + std::string(kMakerWebAddress)}}},
      // Sent Messages: F10, Enter on its first item. The table has the focus: Up and Down choose
      // a message, Enter sends it again (into the main window), Delete deletes after a
      // confirmation; Tab goes on to Send Again, Copy, Delete, Clear and Close, and Alt+S to the
      // search box. Escape closes.
      {"Sent Messages",
       {"F10", "Return"},
       {"Escape"},
       {},
       {{"text", "Search:"},
        {"table", "Sent messages"},
        {"push button", "Send Again"},
        {"push button", "Copy"},
        {"push button", "Delete"},
        {"push button", "Clear"},
        {"push button", "Close"}}},
      // Open With, where the desktop has no program for the agreement: F10, Right twice to About,
      // Enter on License Agreement. The list has the focus: Up and Down choose a program, Enter
      // opens the agreement with it; Tab goes on to "Other program..." (Space), OK and Cancel;
      // Escape closes without a choice, which a notice then says.
      {"Open With",
       {"F10", "Right", "Right", "Return"},
       {"Escape"},
       "Wrenly",
       {{"list", "Choose the program to open \"EndUserLicenseAgreement.rtf\" with:"},
        {"list item", "Viewer"},
        {"push button", "Other program..."},
        {"push button", "OK"},
        {"push button", "Cancel"}}},
  };
}

class AccessibilityOfTheRealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!screen_.Unavailable().empty()) {
      return SkipOrFailInCi(screen_.Unavailable());
    }
    session_.emplace(screen_.Display());
    if (!session_->Unavailable().empty()) {
      return SkipOrFailInCi(session_->Unavailable());
    }
    // The program keeps wrenly.ini beside itself: it runs as a copy of the test's own (a link
    // where the file system allows one), with the agreement it opens from there.
    const std::filesystem::path built = std::filesystem::path(WRENLY_PROGRAM).parent_path();
    for (const char* name : {"wrenly", "EndUserLicenseAgreement.rtf"}) {
      std::error_code linked;
      std::filesystem::create_hard_link(built / name, programDir_ / name, linked);
      if (linked) {
        std::filesystem::copy_file(built / name, programDir_ / name);
      }
    }
  }

  // The program on the screen, on the private session, with Qt's bridge to the accessibility
  // bus on whether or not a screen reader has asked for it; in Dir.
  ChildOptions Program(const TempDir& Dir) const {
    return {{(programDir_ / "wrenly").string()},
            screen_.Environment({}, {"DBUS_SESSION_BUS_ADDRESS=" + session_->Address(),
                                     "XDG_RUNTIME_DIR=" + session_->Dir().Path().string(),
                                     "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"}),
            Dir.Path(),
            {}};
  }

  // Presses the keys one after another, as a user does.
  void Keys(const std::vector<std::string>& Names) {
    std::vector<std::string> args = {"key", "--delay", "100"};
    args.insert(args.end(), Names.begin(), Names.end());
    screen_.Xdotool(args);
  }

  // Window's tree, and every fault in it; each control of Controls must be in it too.
  void Check(AccessibilityTree& Tree, const Visit& Window) {
    const std::string path = Tree.Window(Window.Title);
    ASSERT_FALSE(path.empty()) << Window.Title << " is not in the accessibility tree";
    const Node window = Tree.Read(path);
    std::vector<std::string> faults;
    CollectFaults(window, window, faults);
    for (const std::string& fault : faults) {
      ADD_FAILURE() << Window.Title << ": " << fault;
    }
    for (const Expected& control : Window.Controls) {
      EXPECT_TRUE(Contains(window, control))
          << Window.Title << " has no " << control.Role << " named \"" << control.Name << "\""
          << (control.Description ? " described \"" + *control.Description + "\"" : "");
    }
  }

  ScreenSession screen_{1024, 768};
  std::optional<PrivateSession> session_;
  TempDir programDir_;
};

TEST_F(AccessibilityOfTheRealProgram, EveryWindowNamesEachControlWithItsRoleAndF10OpensTheMenus) {
  TempDir dir;
  // Closing Provider Setup with a provider chosen says nothing.
  dir.Write("defgway.csv", "GATEWATY\r\nCLICKATELL\r\n");
  // A desktop with one program, which does not open the agreement: License Agreement asks.
  FakeDesktop desktop;
  desktop.AddEntry("viewer.desktop", FakeDesktop::Entry("Viewer", "viewer %f"));
  ChildProcess wrenly(Program(dir));
  ASSERT_FALSE(screen_.FocusWindow("^" + kMainTitle + "$").empty())
      << "the main window did not appear";
  AccessibilityTree tree(session_->AccessibilityBus());

  for (const Visit& visit : Visits()) {
    SCOPED_TRACE(visit.Title);
    if (visit.Title == kMainTitle) {
      Check(tree, visit);
      continue;
    }
    ASSERT_FALSE(screen_.FocusWindow("^" + kMainTitle + "$").empty());
    Keys(visit.Open);
    ASSERT_FALSE(screen_.FocusWindow("^" + visit.Title + "$").empty())
        << visit.Title << " did not open from the keyboard";
    Check(tree, visit);
    Keys(visit.Close);
    if (!visit.Notice.empty()) {
      ASSERT_FALSE(screen_.FocusWindow("^" + visit.Notice + "$").empty())
          << "no notice after " << visit.Title;
      Keys({"Return"});
    }
    ASSERT_TRUE(screen_.WaitClosed("^" + visit.Title + "$"))
        << visit.Title << " did not close from the keyboard";
  }

  // Application, Exit: the second item of the first menu.
  ASSERT_FALSE(screen_.FocusWindow("^" + kMainTitle + "$").empty());
  Keys({"F10", "Down", "Return"});
  const std::optional<int> exitCode = wrenly.Wait(kWait);
  ASSERT_TRUE(exitCode.has_value()) << "the program did not end after Exit";
  EXPECT_EQ(*exitCode, 0);
}

}  // namespace
}  // namespace wrenly::testing
