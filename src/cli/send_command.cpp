#include "cli/send_command.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "cli/send_arguments.h"
#include "contacts/address_book.h"
#include "gateway/gateway.h"
#include "gateway/sms_text.h"
#include "history/history_file.h"
#include "platform/cp1252.h"
#include "platform/data_directory.h"
#include "platform/file_io.h"
#include "platform/file_text.h"
#include "platform/internet.h"
#include "platform/line_breaks.h"
#include "platform/unicode_text.h"
#include "providers/provider_account.h"
#include "table/csv_line.h"
#include "table/db_errors.h"
#include "table/wrenly_tables.h"
#include "wrenly_version.h"

namespace wrenly {
namespace {

constexpr std::string_view kProgram = "wrenly-send";
// More than a message of 160 characters can take in UTF-8, however many line breaks end it; the
// cap keeps an endless pipe (`yes |`) from running the command forever.
constexpr std::size_t kMaxInputBytes = 64 * 1024;

// Something in the message, the files or the account that stops the message from going out.
class EInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Quoted(std::string_view Text) {
  return "\"" + std::string(Text) + "\"";
}

// A message on one line, as a script's log wants it.
std::string OneLine(std::string Text) {
  for (char& c : Text) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return Text;
}

std::string ReadInput(std::istream& In) {
  std::string text;
  char buffer[4096];
  do {
    In.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(In.gcount()));
    if (text.size() > kMaxInputBytes) {
      throw EInputError("the message on standard input is longer than " +
                        std::to_string(kMessageMaxLength) + " characters");
    }
  } while (In);
  // echo, a here-document or a file end their last line with a break that is no part of the
  // message.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

// Text from the command line or standard input as the program's text, or the input error that
// names What: it must be UTF-8.
std::string ProgramText(std::string_view Utf8, std::string_view What) {
  if (!IsValidUtf8(Utf8)) {
    throw EInputError(std::string(What) + " is not UTF-8");
  }
  return std::string(Utf8);
}

// The message as the window's editor would hold it: CR LF line breaks, typographic characters
// made plain when asked.
std::string MessageText(std::string_view Utf8, bool Plain) {
  std::string text = ProgramText(Utf8, "the message");
  // The encoder of the query stops at a zero byte and would send the message cut short.
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) {
    throw EInputError("the message's character " +
                      std::to_string(CharacterCount(std::string_view(text).substr(0, zero)) + 1) +
                      " is a zero byte, which cannot be sent");
  }
  text = WithCrLfBreaks(text);
  return Plain ? PlainCharacters(text) : text;
}

const char* EncodingName(TSmsEncoding Encoding) {
  return Encoding == TSmsEncoding::Gsm7 ? "GSM-7" : "UCS-2";
}

// A message must fit one SMS in the encoding it travels in, as in the window's editor.
void RequireOneSms(const std::string& Message, TPlainAlphabet Alphabet) {
  if (Message.empty()) {
    throw EInputError("the message is empty");
  }
  const TSmsCount count = CountSms(Message, Alphabet);
  if (count.Units > count.PerSms) {
    std::string why = "the message needs " + std::to_string(count.Units) + " " +
                      (count.Encoding == TSmsEncoding::Gsm7 ? "septets" : "UTF-16 units") + " as " +
                      EncodingName(count.Encoding) + ", more than the " +
                      std::to_string(count.PerSms) + " of one SMS";
    if (!count.UnicodeCharacters.empty()) {
      why += " (Unicode because of " + UnicodeNote(count) + "; --plain may help)";
    }
    throw EInputError(why);
  }
}

// Where a table's file is, as the user named the directory.
std::string TablePath(const std::string& Dir, std::string_view FileName) {
  return Dir == "." ? std::string(FileName) : (std::filesystem::path(Dir) / FileName).string();
}

// Opens Table on Path so that nothing the user owns can change: it neither saves nor sweeps, and
// refuses edits. Its errors become input errors that name the file and never quote its lines.
void OpenForReading(TCsvDataSet& Table, const std::string& Path) {
  Table.FileName = Path;
  Table.SavesChanges = false;
  Table.ReadOnly = true;
  try {
    Table.Open();
  } catch (const ECsvLineTooLong&) {
    // The line could be an account's, password and all.
    throw EInputError(Path + ": " + std::string(ECsvLineTooLong::kWords) + " (a line of " +
                      std::to_string(kCsvLineTooLong) + " bytes or more)");
  } catch (const std::exception& error) {
    const std::string message = error.what();
    throw EInputError(message.find(Path) == std::string::npos ? Path + ": " + message : message);
  }
}

constexpr std::string_view kSetUpHint = "enter it in Wrenly under Options, Provider Setup";
constexpr std::string_view kChooseHint =
    "choose one in Wrenly under Options, Provider Setup, or give --provider";

std::string_view ChosenProvider(const TSendArguments& Args, TCsvDataSet& DefGway) {
  for (const std::string_view key : {kClickatell, kKapow}) {
    if (Args.Provider == key) {
      return key;
    }
  }
  if (Args.Provider) {
    throw EUsageError("unknown provider " + Quoted(*Args.Provider) +
                      ": give CLICKATELL or KAPOW, in capitals");
  }
  const std::string path = TablePath(Args.Dir, DefGway.FileName);
  if (!FileExists(path)) {
    throw EInputError("no default provider: there is no " + Quoted(path) + "; " +
                      std::string(kChooseHint));
  }
  OpenForReading(DefGway, path);
  const std::string name = DefaultProviderName(DefGway);
  for (const std::string_view key : {kClickatell, kKapow}) {
    if (name == key) {
      return key;
    }
  }
  if (name.empty()) {
    throw EInputError("no default provider in " + Quoted(path) + "; " + std::string(kChooseHint));
  }
  throw EInputError("the default provider " + Quoted(TextFromOutside(name)) + " in " +
                    Quoted(path) + " is neither CLICKATELL nor KAPOW");
}

// The account Send would use, required whole: a script must never send empty credentials.
TProviderAccount RequiredAccount(std::string_view Provider, const std::string& Dir,
                                 TCsvDataSet& GatewaysDS) {
  const std::string path = TablePath(Dir, GatewaysDS.FileName);
  const std::string noAccount = "no " + std::string(Provider) + " account in " + Quoted(path) +
                                "; " + std::string(kSetUpHint);
  if (!FileExists(path)) {
    throw EInputError(noAccount);
  }
  OpenForReading(GatewaysDS, path);
  const TProviderAccount account = LocateAccount(GatewaysDS, Provider);
  std::vector<std::string> missing;
  if (account.UserName.empty()) {
    missing.emplace_back("user name");
  }
  if (account.Password.empty()) {
    missing.emplace_back("password");
  }
  // An account of Clickatell's current interface is its key alone.
  if (Provider == kClickatell &&
      IsClickatellKeyAccount(account.UserName, account.Password, account.ApiId)) {
    return account;
  }
  // Only Clickatell's request carries an API ID.
  const bool needsApiId = Provider == kClickatell;
  if (needsApiId && account.ApiId.empty()) {
    missing.emplace_back("API ID");
  }
  if (missing.size() == (needsApiId ? 3u : 2u)) {
    throw EInputError(noAccount);
  }
  if (!missing.empty()) {
    std::string list = missing.front();
    for (std::size_t i = 1; i < missing.size(); ++i) {
      list += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
    }
    throw EInputError("the " + std::string(Provider) + " account in " + Quoted(path) + " has no " +
                      list + "; " + std::string(kSetUpHint));
  }
  return account;
}

// The number the window's number list would show first after choosing the contact by name.
std::string ContactNumber(const std::string& NameUtf8, const std::string& Dir,
                          TCsvDataSet& ContactsDS) {
  const std::string name = ProgramText(NameUtf8, "the contact's name");
  if (name.empty()) {
    throw EInputError("the contact's name is empty");
  }
  const std::string path = TablePath(Dir, ContactsDS.FileName);
  if (!FileExists(path)) {
    throw EInputError("no contact " + Quoted(NameUtf8) + ": there is no " + Quoted(path));
  }
  OpenForReading(ContactsDS, path);
  if (!ContactsDS.Locate("FULLNAME", name)) {
    throw EInputError("no contact " + Quoted(NameUtf8) + " in " + Quoted(path));
  }
  const std::vector<std::string> numbers = ContactNumbers(ContactsDS);
  if (numbers.empty()) {
    throw EInputError("the contact " + Quoted(NameUtf8) + " in " + Quoted(path) + " has no number");
  }
  return numbers.front();
}

// --count: what the message costs through the account it would go through; nothing is sent.
// Without the accounts' file the provider alone decides (a Clickatell account is taken for the
// legacy interface's).
int Count(const TSendArguments& Args, const std::string& Message, std::ostream& Out) {
  TWrenlyTables tables;
  const std::string_view provider = ChosenProvider(Args, tables.DefGway);
  TProviderAccount account;
  const std::string path = TablePath(Args.Dir, tables.GatewaysDS.FileName);
  if (FileExists(path)) {
    OpenForReading(tables.GatewaysDS, path);
    account = LocateAccount(tables.GatewaysDS, provider);
  }
  const TSmsCount count = CountSms(Message, PlainAlphabetOf(provider, account));
  Out << EncodingName(count.Encoding) << ' ' << count.Units << ' ' << count.Parts << '\n';
  return EXIT_SUCCESS;
}

// The directory must hold Wrenly's files; run from cron, a script starts in the home directory,
// not where Wrenly keeps them.
void RequireTableDirectory(const TSendArguments& Args, const TWrenlyTables& Tables) {
  std::error_code ignored;
  if (!std::filesystem::is_directory(Args.Dir, ignored)) {
    throw EInputError("there is no directory " + Quoted(Args.Dir));
  }
  if (!FileExists(TablePath(Args.Dir, Tables.DefGway.FileName)) &&
      !FileExists(TablePath(Args.Dir, Tables.GatewaysDS.FileName)) &&
      !FileExists(TablePath(Args.Dir, Tables.ContactsDS.FileName))) {
    const std::string where =
        Args.Dir == "." ? std::filesystem::current_path(ignored).string() : Args.Dir;
    throw EInputError("none of Wrenly's files (defgway.csv, gateways.csv, contacts.csv) is in " +
                      Quoted(where) + "; give --dir with the directory Wrenly runs in");
  }
}

void SayNoReply(std::ostream& Err, std::string_view Host) {
  Err << kProgram << ": no reply from " << Host
      << " (no connection, a certificate that did not verify, or no answer in time)\n";
}

// --balance: what the account has left, one line on standard output.
int Balance(const TSendArguments& Args, std::ostream& Out, std::ostream& Err) {
  TWrenlyTables tables;
  RequireTableDirectory(Args, tables);
  const std::string_view provider = ChosenProvider(Args, tables.DefGway);
  const TProviderAccount account = RequiredAccount(provider, Args.Dir, tables.GatewaysDS);
  const std::string line = AccountBalance(provider, account);
  if (line.empty()) {
    SayNoReply(Err, AccountHost(provider, account));
    return ssNoReply;
  }
  Out << TextFromOutside(line) << '\n';
  Out.flush();
  return IsBalance(line) ? ssAccepted : ssRefused;
}

// The directory of the files as the user meant it: --dir, --xdg-data-home, or the current
// directory; a user who started Wrenly from the menu and runs this from a terminal has the
// files in the data directory, which is taken, silently, when the current directory has none.
TSendArguments WithDataDirectory(TSendArguments Args) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string userDir = UserDataDirectoryFor(dataHome, home);
  if (Args.UserDataHome) {
    if (userDir.empty()) {
      throw EInputError(
          "cannot find your data directory: neither XDG_DATA_HOME nor HOME is a "
          "full path");
    }
    Args.Dir = userDir;
    return Args;
  }
  const auto holdsTables = [](const std::string& Dir) {
    TWrenlyTables tables;
    for (const TCsvDataSet* table : {&tables.DefGway, &tables.GatewaysDS, &tables.ContactsDS}) {
      if (FileExists(TablePath(Dir, table->FileName))) {
        return true;
      }
    }
    return false;
  };
  if (!Args.DirGiven && !userDir.empty() && !holdsTables(Args.Dir) && holdsTables(userDir)) {
    Args.Dir = userDir;
  }
  return Args;
}

// --history [N]: the last N records of the history beside the tables.
int History(const TSendArguments& Args, std::ostream& Out) {
  Out << HistoryListing(LoadHistory(TablePath(Args.Dir, kHistoryFileName)), *Args.History);
  Out.flush();
  return EXIT_SUCCESS;
}

int Send(const TSendArguments& Args, std::istream& In, std::ostream& Out, std::ostream& Err) {
  if (Args.History) {
    return History(Args, Out);
  }
  if (Args.Balance) {
    return Balance(Args, Out, Err);
  }
  const std::string message =
      MessageText(Args.Message == "-" ? ReadInput(In) : Args.Message, Args.Plain);
  if (Args.Count) {
    return Count(Args, message, Out);
  }
  std::string number;
  if (Args.To) {
    number = ProgramText(*Args.To, "the number");
    if (number.empty()) {
      throw EInputError("the number is empty");
    }
    try {
      number = NormalizeNumber(number);
    } catch (const std::invalid_argument& error) {
      throw EInputError(error.what());
    }
  }
  TWrenlyTables tables;
  RequireTableDirectory(Args, tables);
  const std::string_view provider = ChosenProvider(Args, tables.DefGway);
  const TProviderAccount account = RequiredAccount(provider, Args.Dir, tables.GatewaysDS);
  RequireOneSms(message, PlainAlphabetOf(provider, account));
  if (Args.Contact) {
    try {
      number = NormalizeNumber(ContactNumber(*Args.Contact, Args.Dir, tables.ContactsDS));
    } catch (const std::invalid_argument& error) {
      throw EInputError(error.what());
    }
  }

  std::string reply;
  try {
    reply = SendThroughAccount(provider, account, number, message);
  } catch (const std::invalid_argument& error) {
    throw EInputError(error.what());
  }
  // An error page that echoes the request must not put the password into a script's log.
  std::string shown = TextFromOutside(HideSecret(reply, account.Password));
  if (IsClickatellKeyAccount(account.UserName, account.Password, account.ApiId)) {
    shown = HideSecret(shown, account.ApiId);
  }
  int status = ssNoReply;
  if (reply.empty()) {
    SayNoReply(Err, AccountHost(provider, account));
  } else {
    Out << shown;
    if (!shown.ends_with('\n')) {
      Out << '\n';
    }
    Out.flush();
    status = ReplyAccepts(provider, reply) ? ssAccepted : ssRefused;
  }
  if (!Args.NoHistory) {
    // The message went out whatever happens to its record: a failure is said, and the status
    // stays the gateway's.
    try {
      std::string line = shown;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
      }
      const std::string name = Args.Contact ? *Args.Contact : std::string();
      AppendSentRecord(TablePath(Args.Dir, kHistoryFileName),
                       {LocalTimeIso8601(std::time(nullptr)), std::string(provider), number, name,
                        message, line, SentResult(provider, reply)});
    } catch (const std::exception& error) {
      Err << kProgram
          << ": the message was sent, but not kept in the history: " << OneLine(error.what())
          << '\n';
    }
  }
  return status;
}

}  // namespace

bool ReplyAccepts(std::string_view Provider, std::string_view Reply) {
  return SentResult(Provider, Reply) == kResultAccepted;
}

int RunWrenlySend(const std::vector<std::string>& Args, std::istream& In, std::ostream& Out,
                  std::ostream& Err) {
  try {
    const TSendArguments args = ParseSendArguments(Args);
    if (args.Help) {
      Out << SendUsage();
      return EXIT_SUCCESS;
    }
    if (args.Version) {
      Out << kProgram << ' ' << kWrenlyVersion << '\n';
      return EXIT_SUCCESS;
    }
    return Send(WithDataDirectory(args), In, Out, Err);
  } catch (const EUsageError& error) {
    Err << kProgram << ": " << OneLine(error.what()) << " (see " << kProgram << " --help)\n";
  } catch (const std::exception& error) {
    Err << kProgram << ": " << OneLine(error.what()) << '\n';
  }
  return ssInputError;
}

}  // namespace wrenly
