/*
 * Turns wrenly-send's command-line words into TSendArguments. One pass sorts every word into a
 * flag, a value option or a message word, and rejects unknown or repeated options with
 * EUsageError. Afterwards the combination is checked by mode: history first, then balance, then
 * sending or counting. Sending and counting need exactly one message word, and sending also needs
 * a recipient.
 */
#include "cli/send_arguments.h"

#include <array>
#include <string_view>

namespace wrenly {
namespace {

// Pairs an option's name with the field it fills, so that one lookup serves every option that
// takes a value.
struct TValueOption {
  std::string_view Name;
  std::optional<std::string> TSendArguments::*Field;
};

// --dir is kept apart: it has a default, so "given" cannot be told from its value.
constexpr std::array<TValueOption, 3> kValueOptions = {{
    {"--provider", &TSendArguments::Provider},
    {"--to", &TSendArguments::To},
    {"--contact", &TSendArguments::Contact},
}};

}  // namespace

TSendArguments ParseSendArguments(const std::vector<std::string>& Args) {
  TSendArguments parsed;
  bool dirGiven = false;
  std::vector<std::string> messages;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    // After "--", a lone "-" or any word not starting with "-" is a message word; "-5" is taken as
    // an option and rejected as unknown.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      messages.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Returns at once with nothing else set: "--help --bogus" succeeds, but "--bogus --help" has
    // already thrown.
    if (arg == "--help") {
      return {.Help = true};
    }
    if (arg == "--version") {
      return {.Version = true};
    }
    if (arg == "--history") {
      if (parsed.History) {
        throw EUsageError("option --history is given twice");
      }
      parsed.History = 10;
      // The count is optional and is taken only when the next word is all digits. "--history 25"
      // gives 25, while in "--history hi" the count stays 10 and "hi" becomes a message word,
      // rejected below.
      if (i + 1 < Args.size() && !Args[i + 1].empty() &&
          Args[i + 1].find_first_not_of("0123456789") == std::string::npos) {
        const std::string& count = Args[++i];
        // More than six digits becomes 999999, which keeps stoul from overflowing: "1234567" gives
        // 999999.
        parsed.History = count.size() > 6 ? std::size_t{999999} : std::stoul(count);
      }
      continue;
    }
    if (arg == "--no-history" || arg == "--xdg-data-home") {
      bool& flag = arg == "--no-history" ? parsed.NoHistory : parsed.UserDataHome;
      if (flag) {
        throw EUsageError("option " + arg + " is given twice");
      }
      flag = true;
      continue;
    }
    if (arg == "--plain" || arg == "--count" || arg == "--balance") {
      bool& flag = arg == "--plain"   ? parsed.Plain
                   : arg == "--count" ? parsed.Count
                                      : parsed.Balance;
      if (flag) {
        throw EUsageError("option " + arg + " is given twice");
      }
      flag = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // The name is the part before the first "=", so "--to=123" and "--to 123" give the same value;
    // "--to=" gives an empty one.
    const std::string name = arg.substr(0, equals);
    std::optional<std::string>* field = nullptr;
    // The names differ, so at most one of them matches.
    for (const TValueOption& option : kValueOptions) {
      if (name == option.Name) {
        field = &(parsed.*option.Field);
      }
    }
    // --dir has no field here; it is handled through dirGiven.
    if (field == nullptr && name != "--dir") {
      throw EUsageError("unknown option " + name +
                        " (put \"--\" before a message that begins with \"-\")");
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < Args.size()) {
      // The next word is taken whatever it is, even one starting with "-".
      value = Args[++i];
    } else {
      throw EUsageError("option " + name + " needs a value");
    }
    // The repeat is found only after the value has been consumed.
    const bool repeated = field != nullptr ? field->has_value() : dirGiven;
    if (repeated) {
      throw EUsageError("option " + name + " is given twice");
    }
    if (field != nullptr) {
      *field = std::move(value);
    } else {
      parsed.Dir = std::move(value);
      dirGiven = true;
    }
  }
  parsed.DirGiven = dirGiven;
  if (parsed.DirGiven && parsed.UserDataHome) {
    throw EUsageError("give either --dir or --xdg-data-home, not both");
  }
  // --history rejects a recipient, --count, --balance and any message word; --balance together
  // with it therefore gets this error.
  if (parsed.History) {
    if (parsed.To || parsed.Contact || parsed.Count || parsed.Balance || !messages.empty()) {
      throw EUsageError("--history takes no recipient and no message");
    }
    return parsed;
  }
  if (parsed.Balance) {
    // --balance sends nothing, so a recipient, --count and any message word are rejected.
    if (parsed.To || parsed.Contact || parsed.Count || !messages.empty()) {
      throw EUsageError("--balance takes no recipient and no message");
    }
    return parsed;
  }
  if (parsed.To && parsed.Contact) {
    throw EUsageError("give either --to or --contact, not both");
  }
  // --count needs no recipient, but one given with it must not be both --to and --contact.
  if (!parsed.To && !parsed.Contact && !parsed.Count) {
    throw EUsageError("no recipient: give --to NUMBER or --contact \"FULL NAME\"");
  }
  if (messages.empty()) {
    throw EUsageError("no message: give it as the last argument, or \"-\" to read standard input");
  }
  // Unquoted words such as hello world arrive as two message words and are rejected here.
  if (messages.size() > 1) {
    throw EUsageError("more than one message: put a message of several words in quotes");
  }
  // A lone "-" is kept as the message.
  parsed.Message = std::move(messages.front());
  return parsed;
}

// The help text, written as a raw string so that its backslash and quotes stay literal.
std::string SendUsage() {
  return R"(Usage: wrenly-send [--dir DIR] [--provider NAME] [--plain] (--to NUMBER | --contact "FULL NAME") [--] MESSAGE
       wrenly-send [--dir DIR] [--provider NAME] [--plain] --count [--] MESSAGE
       wrenly-send [--dir DIR] [--provider NAME] --balance
       wrenly-send [--dir DIR] --history [N]
Send one SMS through the gateway account Wrenly uses, and print the gateway's reply. With
MESSAGE "-" the message is read from standard input (UTF-8; the line breaks at its end are left
out). One SMS holds 160 characters of the GSM alphabet (each of the extension characters
€ [ ] { } ~ ^ \ | and a line break count two), or 70 as soon as one character is outside it
and the message goes as Unicode. Through Kapow a message must fit Windows-1252.
A Clickatell account whose user name and password are empty and whose API ID holds an API key
goes through Clickatell's current interface; one with user name and password, the legacy one.

  --dir DIR          where contacts.csv, gateways.csv and defgway.csv are (default: the current
                     directory, or Wrenly's data directory $XDG_DATA_HOME/wrenly/ when the
                     current directory holds none of them); they are only read
  --xdg-data-home    take them from $XDG_DATA_HOME/wrenly/ (by default ~/.local/share/wrenly/),
                     where Wrenly keeps them when started from the desktop's menu
  --provider NAME    CLICKATELL or KAPOW (default: the default provider in defgway.csv)
  --to NUMBER        the recipient's number in international form; blanks, "-", ".", "/",
                     brackets and a leading "+" or "00" are dropped: "+44 7700 900123"
  --contact NAME     the first contact in contacts.csv with that full name, at its first number
  --plain            replace typographic quotes, dashes, the ellipsis, the no-break space and
                     the bullet with their plain forms first, so the message stays GSM-7
  --count            print ENCODING UNITS PARTS for the message (GSM-7 or UCS-2, the septets
                     or UTF-16 units, the SMS it is billed as) and send nothing
  --balance          print what the account has left ("Credit: ..." or "Balance: ..."), and
                     send nothing; exit 0 with the balance, 1 when the gateway refused, 3 with
                     no reply
  --no-history       add no record of this message to history.csv (each send that reaches the
                     gateway is recorded there, beside the other files)
  --history [N]      print the last N sent messages (default 10), oldest first, and send nothing
  --help             show this help and exit
  --version          show the version and exit

Exit status:
  0  the gateway accepted the message
  1  the gateway refused it (its reply is printed)
  2  a usage or input error (a line on standard error says which)
  3  no reply from the gateway (no connection, or no answer within 60 seconds)
)";
}

}  // namespace wrenly
