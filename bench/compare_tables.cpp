// Reading a 100 000-contact address book, side by side with the floor and a common reader: our
// open + close, our open + edit one record + close, `wc -l` and Python's csv module, each a
// process of its own on the same file, run interleaved round after round. Prints the median and
// spread of the wall time, the median peak memory of each, and the ratios the goals name.
//
//   wrenly_compare_tables [--rounds N] [--records N]
//
// The same program is also the child that opens the table, `--child open|edit|none FILE`, and
// writes the file it measures on for a profile, `--write RECORDS FILE`.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "contacts/address_book.h"
#include "table/wrenly_tables.h"

extern char** environ;

namespace wrenly {
namespace {

namespace fs = std::filesystem;

// What the program gives the contacts table: the calculated name, and the name written before
// a post.
struct Contacts {
  explicit Contacts(const std::string& Path) {
    ConfigureContactsDS(Table);
    Table.FileName = Path;
    Table.OnCalcFields = ComposeCalcFullName;
    Table.BeforePost = [this](TDataSet&) { Numbers.BeforePost(); };
  }
  TCsvDataSet Table;
  TRecipientNumbers Numbers{Table};
};

int RunChild(const std::string& What, const std::string& Path) {
  if (What == "none") {
    return 0;
  }
  Contacts contacts(Path);
  TCsvDataSet& table = contacts.Table;
  table.Open();
  if (What == "edit") {
    table.SetRecNo(table.RecordCount() / 2);
    table.Edit();
    TField& mobile = table.FieldByName("MOBILE2");
    // Alternating, so the file keeps its size from run to run.
    mobile.SetAsString(mobile.AsString() == "447700900111" ? "447700900222" : "447700900111");
    table.Post();
  }
  table.Close();
  return 0;
}

// A realistic address book: names of varied length, a middle name or initial for some, a
// quoted value here and there (a separator or a double quote in a name), one to three numbers
// in international form, CR LF line ends; Windows-1252 text, as the program writes it.
void WriteContacts(const std::string& Path, int Records) {
  static const char* const first[] = {"James",  "Mary",   "Mohammed", "Olivia",   "Wei",
                                      "Amelia", "Oliver", "Siobhan",  "Jean-Luc", "Priya",
                                      "Noah",   "Zo\xEB", "Grace",    "Thomas",   "Aleksandra"};
  static const char* const middle[] = {"",          "",          "A",   "B.", "Marie",
                                       "Elizabeth", "Alexander", "Lee", "J",  "Catherine"};
  static const char* const last[] = {"Smith",
                                     "O'Brien",
                                     "Nguyen",
                                     "Fitzgerald",
                                     "Patel",
                                     "Kowalski",
                                     "Brown",
                                     "Harrington",
                                     "Garc\xED"
                                     "a",
                                     "Lee",
                                     "Okafor",
                                     "Wilson",
                                     "MacDonald",
                                     "Rossi",
                                     "Ahmed"};
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n";
  unsigned seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < Records; ++i) {
    const std::string f = first[next() % 15];
    const std::string m = middle[next() % 10];
    std::string l = last[next() % 15];
    const unsigned kind = next() % 50;
    std::string lastValue = l;
    if (kind == 0) {
      l += ", Jr.";
      lastValue = "\"" + l + "\"";
    }
    std::string full = f + " " + (m.empty() ? "" : m + " ") + l;
    std::string fullValue = full;
    if (kind == 1) {
      fullValue = "\"" + f + " \"\"" + "Ace" + "\"\" " + l + "\"";
    } else if (kind == 0) {
      fullValue = "\"" + full + "\"";
    }
    out << f << ',' << m << ',' << lastValue << ',' << fullValue << ",4477009"
        << (10000 + i % 90000) << ',';
    if (next() % 3 != 0) {
      out << "3538712" << (34567 + i % 60000);
    }
    out << ',';
    if (next() % 3 == 0) {
      out << "4915112" << (345678 + i % 600000);
    }
    out << "\r\n";
  }
}

struct Run {
  double Ms = 0;
  long PeakKb = 0;
};

// Runs Argv to its end with its output going to Output (and, with Quiet, its complaints nowhere):
// the wall time and the child's peak memory.
Run Measure(const std::vector<std::string>& Argv, const char* Output = "/dev/null",
            bool Quiet = false) {
  std::vector<char*> argv;
  std::vector<std::string> copy = Argv;
  for (std::string& arg : copy) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, Output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (Quiet) {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot run " + Argv[0]);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(Argv[0] + " " + Argv[1] + " failed");
  }
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 == 1 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// The value below which a given share of Values lies, by the nearest rank.
double Quantile(std::vector<double> Values, double Share) {
  std::sort(Values.begin(), Values.end());
  const auto rank = static_cast<std::size_t>(Share * static_cast<double>(Values.size() - 1) + 0.5);
  return Values[rank];
}

struct Case {
  const char* Name;
  std::vector<std::string> Argv;
  std::vector<double> Ms;
  std::vector<double> PeakMb;
  double MedianMs() const { return Median(Ms); }
};

int Compare(int Rounds, int Records) {
  std::string dir = (fs::temp_directory_path() / "wrenly-compare-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  const std::string path = dir + "/contacts.csv";
  WriteContacts(path, Records);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const char* const python =
      "import csv,sys\n"
      "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
      "    n = sum(1 for _ in csv.reader(f))\n";
  std::vector<Case> cases = {
      {"wrenly open + close", {self, "--child", "open", path}, {}, {}},
      {"wc -l", {"wc", "-l", path}, {}, {}},
      {"python3 csv", {"/usr/bin/python3", "-c", python, path}, {}, {}},
      {"wrenly open + edit + close", {self, "--child", "edit", path}, {}, {}},
      {"wrenly start, no table", {self, "--child", "none", path}, {}, {}},
  };
  std::printf("%d contacts, %.1f MB, %d rounds interleaved (one warm-up round not counted)\n",
              Records, static_cast<double>(fs::file_size(path)) / 1e6, Rounds);
  for (int round = -1; round < Rounds; ++round) {
    for (Case& c : cases) {
      const Run run = Measure(c.Argv);
      if (round >= 0) {
        c.Ms.push_back(run.Ms);
        c.PeakMb.push_back(static_cast<double>(run.PeakKb) / 1024.0);
      }
    }
  }
  // The window's stall at activation, where the windows are built: its own figures, printed.
  const std::string stallProbe =
      (fs::path(self).parent_path() / "wrenly_activation_stall").string();
  const std::string stallOutput = dir + "/stall.txt";
  std::vector<double> stallMs;
  std::vector<double> longestMs;
  for (int round = 0; fs::exists(stallProbe) && round < Rounds; ++round) {
    // Qt's notes about the session (no XDG_RUNTIME_DIR, say) would drown the figures.
    Measure({stallProbe, dir}, stallOutput.c_str(), true);
    std::ifstream in(stallOutput);
    std::string word;
    double activation = 0;
    double longest = 0;
    int records = 0;
    in >> word >> activation >> word >> longest >> word >> records;
    if (records != Records) {
      throw std::runtime_error("the activation probe read " + std::to_string(records) + " records");
    }
    stallMs.push_back(activation);
    longestMs.push_back(longest);
  }
  std::printf("%-28s %9s %9s %9s %9s %12s\n", "", "median", "p25", "p75", "max", "peak memory");
  for (const Case& c : cases) {
    std::printf("%-28s %6.1f ms %6.1f ms %6.1f ms %6.1f ms %9.1f MB\n", c.Name, c.MedianMs(),
                Quantile(c.Ms, 0.25), Quantile(c.Ms, 0.75), Quantile(c.Ms, 1.0), Median(c.PeakMb));
  }
  const double open = cases[0].MedianMs();
  const double wc = cases[1].MedianMs();
  const double py = cases[2].MedianMs();
  const double edit = cases[3].MedianMs();
  std::printf("open + close / wc -l:               %.2fx (goal <= 3)\n", open / wc);
  std::printf("open + close / python3 csv:         %.2fx\n", open / py);
  std::printf("open + edit + close / open + close: %.2fx (goal <= 1.3)\n", edit / open);
  if (stallMs.empty()) {
    std::printf("window stall at activation: not measured (%s was not built)\n",
                stallProbe.c_str());
  } else {
    std::printf("window stall at activation:         median %.1f ms, max %.1f ms (goal <= 30)\n",
                Median(stallMs), Quantile(stallMs, 1.0));
    std::printf("longest event-loop gap, first 1 s:  median %.1f ms, max %.1f ms\n",
                Median(longestMs), Quantile(longestMs, 1.0));
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}

}  // namespace
}  // namespace wrenly

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--child") {
      return wrenly::RunChild(args[1], args[2]);
    }
    if (args.size() == 3 && args[0] == "--write") {
      wrenly::WriteContacts(args[2], std::stoi(args[1]));
      return 0;
    }
    int rounds = 21;
    int records = 100000;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
      if (args[i] == "--rounds") {
        rounds = std::max(1, std::stoi(args[i + 1]));
      } else if (args[i] == "--records") {
        records = std::max(1, std::stoi(args[i + 1]));
      } else {
        throw std::runtime_error("unknown argument " + args[i]);
      }
    }
    return wrenly::Compare(rounds, records);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wrenly_compare_tables: %s\n", error.what());
    return 1;
  }
}
