#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The command line of wrenly-send:
//   wrenly-send [--dir DIR] [--provider NAME] (--to NUMBER | --contact "FULL NAME") [--] MESSAGE
// Options come in either form, "--dir DIR" or "--dir=DIR", anywhere before "--"; the one
// argument that is not an option is the message, "-" for standard input. Values are as they came
// (UTF-8 from the terminal or the script); nothing is converted or checked against the files
// here.
namespace wrenly {

// A command line that cannot be carried out as written. what() is one line without the
// program's name.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TSendArguments {
  bool Help = false;     // --help: the usage, and nothing else is done
  bool Version = false;  // --version
  std::string Dir = ".";
  std::optional<std::string> Provider;
  std::optional<std::string> To;
  std::optional<std::string> Contact;
  std::string Message;     // "-": read it from standard input
  bool Plain = false;      // --plain: typographic characters made plain before anything else
  bool Count = false;      // --count: print what the message costs, and send nothing
  bool Balance = false;    // --balance: print what the account has left, and send nothing
  bool NoHistory = false;  // --no-history: add no record of this send to history.csv
  // --history [N]: print the last N sent messages (10 when N is not given), and send nothing.
  std::optional<std::size_t> History;
  bool DirGiven = false;      // --dir was given
  bool UserDataHome = false;  // --xdg-data-home: the files are in $XDG_DATA_HOME/wrenly/
};

// The arguments after the program's name. With --help or --version anywhere before "--" the
// rest is not examined. Raises EUsageError for an unknown option, an option without its value or
// given twice, both or neither of --to and --contact, and no message or more than one.
TSendArguments ParseSendArguments(const std::vector<std::string>& Args);

// What --help prints.
std::string SendUsage();

}  // namespace wrenly
