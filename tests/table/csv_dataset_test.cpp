/*
 * Checks how TCsvDataSet reads a CSV table file and writes it back. A file is written only after a
 * change, when the table closes, is destroyed open, or reopens after a failed write. Untouched
 * lines keep their bytes, while edited records are re-encoded with CRLF line ends. Each fixture
 * makes a fresh TempDir the current directory, so the program tables' relative file names land
 * there. The tests also cover header order, quoting, failed and interrupted writes through a
 * temporary copy renamed over the file, things that are not regular files, and how the three
 * program tables are configured.
 */
#include "table/csv_dataset.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>

#include "in_child.h"
#include "platform/file_io.h"
#include "table/db_errors.h"
#include "table/wrenly_tables.h"
#include "table_test_support.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

namespace fs = std::filesystem;
using testing::Column;
using testing::Entries;
using testing::InChild;
using testing::MessageOf;
using testing::ScopedCurrentDir;
using testing::TempDir;
using testing::Value;

// Header the gateways table writes: its six stored fields in definition order with a CRLF end.
// Expected file contents are built from it.
const std::string kGatewayHeader = "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n";
// The seven stored contact fields. The calculated CalcFullName field has no column here.
const std::string kContactHeader =
    "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n";

// Masking with perms::all keeps only the nine read/write/execute bits, so comparisons ignore
// set-user-ID, set-group-ID and sticky bits.
fs::perms Permissions(const fs::path& Path) {
  return fs::status(Path).permissions() & fs::perms::all;
}

// cwd is declared after dir, so it is built once dir exists and is destroyed, restoring the old
// directory, before dir is removed.
class CsvTableFile : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCurrentDir cwd{dir.Path()};

  // The table as Setup configures it, opened from FileName when one is given.
  template <typename Configure>
  std::unique_ptr<TCsvDataSet> Opened(Configure& Setup, const std::string& FileName = {}) {
    auto table = std::make_unique<TCsvDataSet>();
    Setup(*table);
    // An empty FileName keeps whatever name Setup gave, such as gateways.csv.
    if (!FileName.empty()) {
      table->FileName = FileName;
    }
    // Open comes last so that it sees any overriding FileName.
    table->Open();
    return table;
  }
};

TEST_F(CsvTableFile, AMissingFileIsCreatedOnlyAfterAChangeAndOwnerOnly) {
  // gateways.csv does not exist yet, so the table opens empty, and closing it unchanged must
  // create nothing.
  auto table = Opened(ConfigureGatewaysDS);
  EXPECT_TRUE(table->IsEmpty());
  table->Close();
  EXPECT_FALSE(dir.Exists("gateways.csv"));

  table->Open();
  for (const char* provider : {"CLICKATELL", "KAPOW"}) {
    // Insert places each new record before the current one, so KAPOW, inserted second, comes first
    // in the file.
    table->Insert();
    table->FieldByName("GATEWAY").SetAsString(provider);
    table->Post();
  }
  table.reset();  // destroying an open table writes it
  EXPECT_EQ(dir.Read("gateways.csv"), kGatewayHeader + "KAPOW,,,,,\r\nCLICKATELL,,,,,\r\n");
  // A file the table creates gets mode 0600.
  EXPECT_EQ(Permissions(dir / "gateways.csv"), fs::perms::owner_read | fs::perms::owner_write);
  // No temporary copy is left beside the written file.
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"gateways.csv"}));
}

TEST_F(CsvTableFile, AnUntouchedFileKeepsItsBytesAndTimeStamp) {
  // A first line that names no field, LF and lone CR line ends, a >> comment line, a blank line
  // and padded quoted values: a rewrite would change these, so equal bytes afterwards show nothing
  // was written.
  const std::string bytes = "whatever\nJohn,,Smith\n>>note\n\n  Mary , \"A\" ,Jones\r";
  dir.Write("contacts.csv", bytes);
  // A stamp 400 days old, which any rewrite would replace with the current time.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(dir / "contacts.csv", stamp);
  auto table = Opened(ConfigureContactsDS);
  // An Edit that is cancelled and an Insert abandoned by moving to First both leave the table
  // unchanged.
  table->Last();
  table->Edit();
  table->Cancel();
  table->Insert();
  table->First();
  EXPECT_FALSE(table->Changed());
  table->Close();
  EXPECT_EQ(dir.Read("contacts.csv"), bytes);
  EXPECT_EQ(fs::last_write_time(dir / "contacts.csv"), stamp);
}

TEST_F(CsvTableFile, AWrittenFileKeepsEveryUntouchedLineAsItWas) {
  // The contacts table does not validate its header, so any first line is taken as the header.
  dir.Write("contacts.csv",
            "anything at all\n"
            "  John , \"Q\" ,Smith,,0711,,,extra,\"more, here\"\n"
            ">>comment\n"
            "\n"
            "Mary,,Jones\r"
            "Ann\r\n");
  auto table = Opened(ConfigureContactsDS);
  // Reading drops the blanks and quotes around a value.
  EXPECT_EQ(Value(*table, "FIRSTNAME"), "John");
  EXPECT_EQ(Value(*table, "MIDDLENAME"), "Q");
  // Next skips the comment and blank lines and lands on Mary, whose line ends in a lone CR.
  table->Next();
  table->Edit();
  table->FieldByName("MOBILE2").SetAsString("0722, home");
  table->Post();
  table->Last();
  table->Edit();
  table->FieldByName("MOBILE3").SetAsString("say \"hi\"");
  table->Post();
  table->Close();
  // The untouched John line keeps its blanks, quotes and extra values and gains only CRLF. The
  // header is replaced by the stored field names, and the comment and blank lines are not written.
  // Each edited line is padded with empty values up to the written field, and its value is quoted
  // because of a comma or doubled quotes.
  EXPECT_EQ(dir.Read("contacts.csv"), kContactHeader +
                                          "  John , \"Q\" ,Smith,,0711,,,extra,\"more, here\"\r\n"
                                          "Mary,,Jones,,,\"0722, home\"\r\n"
                                          "Ann,,,,,,\"say \"\"hi\"\"\"\r\n");
  table->Open();
  table->Last();
  EXPECT_EQ(Value(*table, "MOBILE3"), "say \"hi\"");
}

TEST_F(CsvTableFile, AHeaderInAnotherOrderIsWrittenBackWithItsValues) {
  // Header names match case-insensitively and may come in any order. Fields missing from the
  // header (USERNAME here) still get values.
  dir.Write("gateways.csv", "apiid,Gateway\r\n42,CLICKATELL\r\n");
  auto table = Opened(ConfigureGatewaysDS);
  table->Edit();
  table->FieldByName("USERNAME").SetAsString("me");
  // Append first posts the pending USERNAME edit of CLICKATELL, then starts a new record at the
  // end.
  table->Append();
  table->FieldByName("GATEWAY").SetAsString("KAPOW");
  table->Post();
  table->Close();
  // The file's own columns come first, in file order and written in upper case, then the missing
  // fields in definition order; the new record leaves APIID empty.
  EXPECT_EQ(dir.Read("gateways.csv"),
            "APIID,GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR\r\n"
            "42,CLICKATELL,me,,,\r\n"
            ",KAPOW,,,,\r\n");
  table->Open();
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"CLICKATELL", "KAPOW"}));
  EXPECT_EQ(Column(*table, "APIID"), (std::vector<std::string>{"42", ""}));
  EXPECT_EQ(Column(*table, "USERNAME"), (std::vector<std::string>{"me", ""}));
}

// Each value of every record, stored fields in order. Moves the cursor.
std::vector<std::vector<std::string>> Rows(TCsvDataSet& Table) {
  std::vector<std::vector<std::string>> rows;
  for (Table.First(); !Table.Eof(); Table.Next()) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int i = 0; i < Table.FieldCount(); ++i) {
      // Calculated fields have no column in the file, so they are skipped to line up with the
      // stored values.
      if (!Table.Fields(i).Calculated()) {
        row.push_back(Table.Fields(i).AsString());
      }
    }
  }
  return rows;
}

// Lines that end inside a double quote that never closes: a hand-edited contact with an inch
// mark, and an account file whose header lacks columns, so reading adds their empty values.
TEST_F(CsvTableFile, EditingALineThatEndsInsideAQuoteKeepsItsOtherValues) {
  // Before is the first record's stored values. The unclosed quote runs to the line end, so in the
  // first case FULLNAME also holds the mobile number; in the second case the columns the header
  // lacks read as empty.
  const struct {
    const char* Name;
    void (&Configure)(TCsvDataSet&);
    std::string Text;
    const char* Field;
    std::vector<std::string> Before;
  } cases[] = {
      {"contact with an inch mark",
       ConfigureContactsDS,
       kContactHeader + "Bob,,Smith,Bob 5\" Smith,+447700900001\r\nAnn,,Lee,,0711\r\n",
       "MOBILE2",
       {"Bob", "", "Smith", "Bob 5\" Smith,+447700900001", "", "", ""}},
      {"header lacking columns",
       ConfigureGatewaysDS,
       "GATEWAY,USERNAME\r\nKAPOW,bob \"the\r\nCLICKATELL,ann\r\n",
       "APIID",
       {"KAPOW", "bob \"the", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCsvDataSet table;
    c.Configure(table);
    dir.Write(table.FileName, c.Text);
    table.Open();
    const auto before = Rows(table);
    // Each line stays one record: the open quote ends with its line and does not take in the next.
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0], c.Before);
    table.First();
    table.Edit();
    table.FieldByName(c.Field).SetAsString("07700 \"900\"");
    table.Post();
    table.Close();
    table.Open();
    auto expected = before;
    // Index() is the field's position among all fields, which matches its place in Rows because
    // both cases' fields are stored. Only the written field may differ after the write and reopen.
    expected[0][static_cast<std::size_t>(table.FieldByName(c.Field).Index())] = "07700 \"900\"";
    EXPECT_EQ(Rows(table), expected);
    table.Close();
  }
}

TEST_F(CsvTableFile, AFirstValueBeginningWithTwoAnglesIsStillARecordAfterTheWrite) {
  auto table = Opened(ConfigureDefGway);
  table->Insert();
  table->FieldByName("GATEWATY").SetAsString(">>KAPOW");
  table->Post();
  table->Close();
  // A line starting with >> would be read as a comment, so the value is quoted to keep the record.
  EXPECT_EQ(dir.Read("defgway.csv"), "GATEWATY\r\n\">>KAPOW\"\r\n");
  table->Open();
  EXPECT_EQ(Column(*table, "GATEWATY"), (std::vector<std::string>{">>KAPOW"}));
}

TEST_F(CsvTableFile, CancelledWritesAndDeletionsStillRewriteTheFile) {
  const std::string bytes = kGatewayHeader + "KAPOW,me,,,,\r\n";
  dir.Write("gateways.csv", bytes);
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(dir / "gateways.csv", stamp);
  auto table = Opened(ConfigureGatewaysDS);
  table->Edit();
  table->FieldByName("USERNAME").SetAsString("you");
  // A cancelled edit still counts as a change, so Close rewrites the same bytes and the stamp
  // moves.
  table->Cancel();
  EXPECT_TRUE(table->Changed());
  table->Close();
  EXPECT_EQ(dir.Read("gateways.csv"), bytes);
  EXPECT_NE(fs::last_write_time(dir / "gateways.csv"), stamp);

  table->Open();
  // Deleting the only record leaves just the header line.
  table->Delete();
  table->Close();
  EXPECT_EQ(dir.Read("gateways.csv"), kGatewayHeader);
}

struct PendingCase {
  const char* Name;
  std::function<void(TDataSet&)> Begin;  // begins a record and writes a field of it
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const PendingCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

// Parameterised counterpart of CsvTableFile with the same temporary current directory.
class CsvTableClose : public ::testing::TestWithParam<PendingCase> {
 protected:
  TempDir dir;
  ScopedCurrentDir cwd{dir.Path()};
};

// Closing is not a post: what was typed into a record and never posted does not reach the file.
TEST_P(CsvTableClose, DiscardsAPendingEditOrInsertWithoutPostingIt) {
  const std::string bytes = kGatewayHeader + "KAPOW,me,,,,\r\nCLICKATELL,you,,,,\r\n";
  dir.Write("gateways.csv", bytes);
  TCsvDataSet table;
  ConfigureGatewaysDS(table);
  table.Open();
  bool posted = false;
  // Set after Open, so it can only notice a post that Close itself makes.
  table.BeforePost = [&](TDataSet&) { posted = true; };
  // Last selects CLICKATELL, the record whose USERNAME the Edit case types over.
  table.Last();
  GetParam().Begin(table);
  table.Close();
  EXPECT_FALSE(posted);
  EXPECT_EQ(dir.Read("gateways.csv"), bytes);
  table.Open();
  // Reopening shows neither the typed value nor the new record.
  EXPECT_EQ(Column(table, "USERNAME"), (std::vector<std::string>{"me", "you"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pending, CsvTableClose,
    ::testing::Values(PendingCase{"Edit",
                                  [](TDataSet& t) {
                                    t.Edit();
                                    t.FieldByName("USERNAME").SetAsString("typed");
                                  }},
                      PendingCase{"Insert",
                                  [](TDataSet& t) {
                                    t.Insert();
                                    t.FieldByName("GATEWAY").SetAsString("NEW");
                                  }},
                      PendingCase{"Append",
                                  [](TDataSet& t) {
                                    t.Append();
                                    t.FieldByName("USERNAME").SetAsString("typed");
                                  }}),
    [](const ::testing::TestParamInfo<PendingCase>& Info) { return Info.param.Name; });

TEST_F(CsvTableFile, ADefaultProviderRecordWithoutValueIsNotReadBack) {
  auto table = Opened(ConfigureDefGway);
  table->Insert();
  table->FieldByName("GATEWATY").SetAsString("");
  table->Post();
  // While the table is open, the record with an empty value still counts.
  EXPECT_EQ(table->RecordCount(), 1);
  table->Close();
  // It is written as an empty line, and reading skips empty lines, so it is gone after reopening.
  EXPECT_EQ(dir.Read("defgway.csv"), "GATEWATY\r\n\r\n");
  table->Open();
  EXPECT_EQ(table->RecordCount(), 0);
}

TEST_F(CsvTableFile, LocateComparesWholeValuesWithoutOuterBlanks) {
  // 85 characters, more than the 80 a field holds.
  const std::string longName(85, 'n');
  // "h" is the contacts header, which is not validated.
  dir.Write("contacts.csv", "h\r\n  John  ,,Smith\r\n" + longName + "\r\n");
  auto table = Opened(ConfigureContactsDS);
  table->Last();
  EXPECT_TRUE(table->Locate("FIRSTNAME", "John"));
  // RecNo counts from 0: John is found although the cursor started on the last record.
  EXPECT_EQ(table->RecNo(), 0);
  EXPECT_TRUE(table->Locate("FIRSTNAME", longName));
  // Locate matches the line's whole value of 85 characters, while the field shows only the first
  // 80; so the 80 characters shown are not found.
  EXPECT_EQ(Value(*table, "FIRSTNAME"), std::string(80, 'n'));
  EXPECT_FALSE(table->Locate("FIRSTNAME", std::string(80, 'n')));
}

TEST_F(CsvTableFile, AnExistingFileKeepsItsPermissionsAndItsLink) {
  dir.Write("accounts.csv", kGatewayHeader + "KAPOW,,,,,\r\n");
  fs::permissions(dir / "accounts.csv", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
  // gateways.csv is a relative symlink to accounts.csv, which has mode 0644.
  fs::create_symlink("accounts.csv", dir / "gateways.csv");
  auto table = Opened(ConfigureGatewaysDS);
  table->Edit();
  table->FieldByName("USERNAME").SetAsString("me");
  table->Post();
  table->Close();
  // The write goes through the link: the link stays, and its target gets the new contents and
  // keeps its mode.
  EXPECT_TRUE(fs::is_symlink(dir / "gateways.csv"));
  EXPECT_EQ(dir.Read("accounts.csv"), kGatewayHeader + "KAPOW,me,,,,\r\n");
  EXPECT_EQ(Permissions(dir / "accounts.csv"), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
}

TEST_F(CsvTableFile, AFailedWriteKeepsTheRecordsAndIsTriedAgain) {
  // A regular file named blocked makes creating blocked/gateways.csv fail with "Not a directory".
  dir.Write("blocked", "a file where the directory should be");
  const std::string path = (dir / "blocked" / "gateways.csv").string();
  // Opening a missing file under it still works; only writing fails.
  auto table = Opened(ConfigureGatewaysDS, "blocked/gateways.csv");
  table->Insert();
  table->FieldByName("GATEWAY").SetAsString("KAPOW");
  table->Post();
  EXPECT_EQ(MessageOf<EFCreateError>([&] { table->Close(); }),
            "Cannot create file \"" + path + "\". Not a directory");
  // A failed Close still closes the table but keeps its records and its changed flag, so nothing
  // typed is lost.
  EXPECT_EQ(table->State(), dsInactive);
  EXPECT_EQ(table->RecordCount(), 1);
  EXPECT_TRUE(table->Changed());
  // Open first retries the pending write and throws its error before reading anything.
  EXPECT_THROW(table->Open(), EFCreateError);  // the retry fails the same way
  EXPECT_EQ(table->RecordCount(), 1);

  fs::remove(dir / "blocked");
  table->Open();  // writes first, then reads what it wrote
  EXPECT_EQ(dir.Read("blocked/gateways.csv"), kGatewayHeader + "KAPOW,,,,,\r\n");
  EXPECT_FALSE(table->Changed());
  EXPECT_EQ(Value(*table, "GATEWAY"), "KAPOW");

  table->Edit();
  table->FieldByName("USERNAME").SetAsString("me");
  table->Post();
  // Replacing the directory with a file makes the next write fail again, this time after an
  // earlier one succeeded.
  fs::remove_all(dir / "blocked");
  dir.Write("blocked", "");
  EXPECT_THROW(table->Close(), EFCreateError);
  fs::remove(dir / "blocked");
  table.reset();  // destruction tries once more
  EXPECT_EQ(dir.Read("blocked/gateways.csv"), kGatewayHeader + "KAPOW,me,,,,\r\n");
}

TEST_F(CsvTableFile, ARetriedWriteStillHasTheTextOfTheFileItRead) {
  // The untouched records are written from the text read: it must outlive a failed close.
  const std::string untouched = "CLICKATELL,you,\"p,w\",,,42\r\n";
  fs::create_directory(dir / "d");
  dir.Write("d/gateways.csv", kGatewayHeader + "KAPOW,me,,,,\r\n" + untouched);
  auto table = Opened(ConfigureGatewaysDS, "d/gateways.csv");
  table->Edit();
  table->FieldByName("USERNAME").SetAsString("them");
  table->Post();
  // Moving d away and putting a file in its place makes Close fail while the text read from
  // d/gateways.csv is still needed.
  fs::rename(dir / "d", dir / "moved");
  dir.Write("d", "");
  EXPECT_THROW(table->Close(), EFCreateError);
  fs::remove(dir / "d");
  // With d restored, the destructor's retry succeeds, and the untouched line with its quoted comma
  // comes back byte for byte.
  fs::rename(dir / "moved", dir / "d");
  table.reset();
  EXPECT_EQ(dir.Read("d/gateways.csv"), kGatewayHeader + "KAPOW,them,,,,\r\n" + untouched);
}

TEST_F(CsvTableFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  const std::string old = kGatewayHeader + "KAPOW,me,secret,,,\r\n";
  dir.Write("gateways.csv", old);
  const int status = InChild([] {
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of killing the
    // child.
    std::signal(SIGXFSZ, SIG_IGN);
    // A 4096-byte file-size limit; 100 more records of 80 u's each go well past it.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    TCsvDataSet table;
    ConfigureGatewaysDS(table);
    table.Open();
    for (int i = 0; i < 100; ++i) {
      table.Append();
      table.FieldByName("USERNAME").SetAsString(std::string(80, 'u'));
      table.Post();
    }
    try {
      table.Close();
    } catch (const EFCreateError& error) {
      const bool expected = std::string(error.what()).ends_with("gateways.csv\". File too large");
      // The 101 records are the old KAPOW plus the 100 appended. Exit code 2 means a wrong failure
      // and 1 means no failure.
      return expected && table.RecordCount() == 101 && table.Changed() ? 0 : 2;
    }
    return 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The old file is whole, and the partly written temporary copy is gone.
  EXPECT_EQ(dir.Read("gateways.csv"), old);
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"gateways.csv"}));
}

TEST_F(CsvTableFile, AProgramKilledBeforeTheRenameLeavesTheOldFileWhole) {
  const std::string old = kGatewayHeader + "KAPOW,me,secret,,,\r\n";
  dir.Write("gateways.csv", old);
  fs::permissions(dir / "gateways.csv", fs::perms::owner_read | fs::perms::owner_write);
  const std::string path = (dir / "gateways.csv").string();
  const int status = InChild([&] {
    // The callback runs once the temporary copy is complete, just before it replaces the file;
    // SIGKILL stops the program there.
    ReplaceFileContents(path, kGatewayHeader + "CLICKATELL,,,,,\r\n",
                        [](const std::string&) { std::raise(SIGKILL); });
    return 1;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(dir.Read("gateways.csv"), old);
  // The complete temporary file stays behind, no more open than the file it was to replace; it
  // is never taken for the table, and the next open of the table removes it.
  const std::vector<std::string> entries = Entries(dir.Path());
  ASSERT_EQ(entries.size(), 2u);
  // The leftover's name is a dot, the table's file name and a dot, then a suffix.
  EXPECT_TRUE(entries[0].starts_with(".gateways.csv.")) << entries[0];
  EXPECT_EQ(Permissions(dir / entries[0]), Permissions(dir / "gateways.csv"));
  // No writer is alive, so opening reads the old file and removes the leftover.
  auto table = Opened(ConfigureGatewaysDS);
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"KAPOW"}));
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"gateways.csv"}));
}

TEST_F(CsvTableFile, OpeningKeepsTheCopyAnotherProgramIsWriting) {
  const std::string old = kGatewayHeader + "KAPOW,me,secret,,,\r\n";
  dir.Write("gateways.csv", old);
  const std::string path = (dir / "gateways.csv").string();
  // A writer that stops just before its rename, until it is killed.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    close(ready[0]);
    try {
      ReplaceFileContents(path, kGatewayHeader + "CLICKATELL,,,,,\r\n", [&](const std::string&) {
        // Tells the parent it has reached the point before its rename, then waits until it is
        // killed.
        static_cast<void>(write(ready[1], "w", 1));
        pause();
      });
    } catch (...) {
    }
    // _exit keeps the forked child from running gtest's and static destructors.
    _exit(1);
  }
  close(ready[1]);
  char byte = 0;
  // Blocks until the writer signals. A return of 0 (end of file) means the writer ended without
  // reaching its rename.
  const bool stopped = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  // Kills and reaps the writer so it leaves no zombie.
  auto reap = [&] {
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
  };
  if (!stopped) {
    reap();
    FAIL() << "the writer never reached its rename";
  }
  // Lookalikes of other tables and names mkostemp never makes stay as well.
  for (const char* name : {".contacts.csv.a1B2c3", ".gateways.csv.bak", ".gateways.csv.a1B2c3d"}) {
    dir.Write(name, "");
  }
  const std::vector<std::string> before = Entries(dir.Path());
  // Five entries: the table file, the running writer's copy and the three lookalikes.
  ASSERT_EQ(before.size(), 5u);

  auto table = Opened(ConfigureGatewaysDS);
  EXPECT_EQ(Column(*table, "GATEWAY"), (std::vector<std::string>{"KAPOW"}));
  // The copy of the writer that is still running is kept, as are the lookalikes.
  EXPECT_EQ(Entries(dir.Path()), before);
  table->Close();

  reap();
  // With its writer dead, the copy is removed on Open; the lookalikes remain.
  table->Open();
  EXPECT_EQ(Entries(dir.Path()),
            (std::vector<std::string>{".contacts.csv.a1B2c3", ".gateways.csv.a1B2c3d",
                                      ".gateways.csv.bak", "gateways.csv"}));
  EXPECT_EQ(dir.Read("gateways.csv"), old);
}

TEST_F(CsvTableFile, ATableThatDoesNotSaveLeavesItsFileAndDirectoryAsTheyWere) {
  // A header in its own order, LF line ends and no last line end: a write would change each.
  const std::string bytes = "PASSWORD,GATEWAY,USERNAME\nsecret,KAPOW,me\nx,CLICKATELL,you";
  dir.Write("gateways.csv", bytes);
  // An unlocked copy as a killed writer leaves it, which a saving table would remove.
  dir.Write(".gateways.csv.a1B2c3", "stale");
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(dir / "gateways.csv", stamp);
  // The directory's stamp would move if any entry were created, renamed or removed in it.
  fs::last_write_time(dir.Path(), stamp);
  {
    TCsvDataSet table;
    ConfigureGatewaysDS(table);
    // With SavesChanges false, edits and deletions stay in memory and never reach the file.
    table.SavesChanges = false;
    table.Open();
    ASSERT_TRUE(table.Locate("GATEWAY", "CLICKATELL"));
    EXPECT_EQ(table.FieldByName("PASSWORD").AsString(), "x");
    table.Edit();
    table.FieldByName("PASSWORD").SetAsString("changed");
    table.Post();
    table.Delete();
    EXPECT_TRUE(table.Changed());
    table.Close();
    table.Open();  // and destroyed open
  }
  EXPECT_EQ(dir.Read("gateways.csv"), bytes);
  EXPECT_EQ(fs::last_write_time(dir / "gateways.csv"), stamp);
  EXPECT_EQ(fs::last_write_time(dir.Path()), stamp);
  EXPECT_EQ(Entries(dir.Path()),
            (std::vector<std::string>{".gateways.csv.a1B2c3", "gateways.csv"}));
}

TEST_F(CsvTableFile, AFileThatCannotBeReadLeavesTheTableClosedAndEmpty) {
  // A directory under the gateways name cannot be opened as a file.
  fs::create_directory(dir / "gateways.csv");
  // A header with a trailing separator, which the validating DefGway table refuses.
  dir.Write("defgway.csv", "GATEWATY,\r\nKAPOW\r\n");
  const struct {
    void (&Configure)(TCsvDataSet&);
    std::string Message;
  } cases[] = {
      {ConfigureGatewaysDS,
       "Cannot open file \"" + (dir / "gateways.csv").string() + "\". Is a directory"},
      {ConfigureDefGway, "defgway.csv: Error processing first line of CSV file"},
  };
  for (const auto& c : cases) {
    TCsvDataSet table;
    c.Configure(table);
    try {
      table.Open();
      ADD_FAILURE() << "opened";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.Message);
    }
    // A failed Open leaves the table inactive with no records.
    EXPECT_EQ(table.State(), dsInactive);
    EXPECT_EQ(table.RecordCount(), 0);
  }
  TCsvDataSet unbound;
  ConfigureDefGway(unbound);
  // PHONE is not in CsvFieldDef, so no column binds to it and Open fails, naming the table and the
  // field.
  unbound.AddField("PHONE");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { unbound.Open(); }), "DefGway: Field 'PHONE' not found");
}

// A pipe, a device or a socket under a table's name is refused at once: opening it for reading
// would wait for a writer that never comes, or read without end.
TEST_F(CsvTableFile, SomethingOtherThanAFileIsRefusedAtOnceAndLeftAsItIs) {
  const std::string path = (dir / "gateways.csv").string();
  const std::string refused = "\". Not a regular file";
  const struct {
    const char* Name;
    std::function<void()> Make;
  } cases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"link to a device", [&] { fs::create_symlink("/dev/zero", path); }},
      {"socket",
       [&] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // Copies one byte less than sun_path holds, so the zeroed last byte ends the string.
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         // bind creates the socket file at path.
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(path);     // what the last case's table wrote when it was destroyed
    TCsvDataSet changed;  // opened before the thing appeared, and holding a change
    ConfigureGatewaysDS(changed);
    changed.Open();
    changed.Insert();
    changed.FieldByName("GATEWAY").SetAsString("KAPOW");
    changed.Post();
    c.Make();
    // The file type is recorded so the check after both refusals can show it unchanged.
    const fs::file_type type = fs::status(path).type();

    TCsvDataSet table;
    ConfigureGatewaysDS(table);
    // Open refuses at once, so no read blocks on the pipe or runs endlessly on /dev/zero.
    EXPECT_EQ(MessageOf<EFOpenError>([&] { table.Open(); }),
              "Cannot open file \"" + path + refused);
    EXPECT_EQ(table.State(), dsInactive);
    // The other table's pending write is refused in the same way, and the thing at path is not
    // replaced.
    EXPECT_EQ(MessageOf<EFCreateError>([&] { changed.Close(); }),
              "Cannot create file \"" + path + refused);
    EXPECT_TRUE(changed.Changed());
    EXPECT_EQ(fs::status(path).type(), type);
    fs::remove(path);  // so that the table's destruction can write its change
  }
}

TEST_F(CsvTableFile, NamesStartingWithDotSlashStayInTheStartDirectory) {
  TempDir elsewhere;
  TCsvDataSet startDir;
  startDir.FileName = "./kept.csv";
  TCsvDataSet current;
  current.FileName = "moving.csv";
  TCsvDataSet absolute;
  absolute.FileName = (elsewhere / "abs.csv").string();
  // The current directory changes after the names are set but before any Open.
  ScopedCurrentDir moved(elsewhere.Path());
  for (TCsvDataSet* table : {&startDir, &current, &absolute}) {
    table->Open();
  }
  // A ./ name resolves against the start directory, here dir. A bare name resolves against the
  // directory current at Open. An absolute name stays as given.
  EXPECT_EQ(startDir.FilePath(), (dir / "kept.csv").string());
  EXPECT_EQ(current.FilePath(), (elsewhere / "moving.csv").string());
  EXPECT_EQ(absolute.FilePath(), (elsewhere / "abs.csv").string());
}

TEST(ProgramTables, AreConfiguredAsTheProgramUsesThem) {
  const struct {
    void (&Configure)(TCsvDataSet&);
    const char* Name;
    const char* FileName;
    const char* FieldDef;
    bool ValidateHeaderRow;
    bool CaseInsensitive;
  } cases[] = {
      {ConfigureContactsDS, "ContactsDS", "contacts.csv",
       "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3", false, true},
      {ConfigureGatewaysDS, "GatewaysDS", "gateways.csv",
       "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID", true, false},
      {ConfigureDefGway, "DefGway", "defgway.csv", "GATEWATY", true, false},
  };
  for (const auto& c : cases) {
    TCsvDataSet table;
    c.Configure(table);
    EXPECT_EQ(table.Name, c.Name);
    EXPECT_EQ(table.FileName, c.FileName);
    EXPECT_EQ(table.CsvFieldDef, c.FieldDef);
    EXPECT_EQ(table.ValidateHeaderRow, c.ValidateHeaderRow) << c.Name;
    EXPECT_EQ(table.CaseInsensitive, c.CaseInsensitive) << c.Name;
    // Every program table has a header row, loads its file and saves its changes.
    EXPECT_TRUE(table.HasHeaderRow && table.LoadsFromFile && table.SavesChanges);
    EXPECT_EQ(table.Separator, ',');
    std::string stored;
    for (int i = 0; i < table.FieldCount(); ++i) {
      const TField& field = table.Fields(i);
      // Every field, data or calculated, holds 80 characters.
      EXPECT_EQ(field.Size(), 80);
      EXPECT_EQ(field.Index(), i);
      // Only data fields are stored: joined in order, their names must equal CsvFieldDef.
      if (field.FieldKind() == fkData) {
        stored += (stored.empty() ? "" : ",") + field.FieldName();
      } else {
        // The only other field allowed is CalcFullName at index 7, after the seven contact fields.
        EXPECT_EQ(field.FieldName(), "CalcFullName");
        EXPECT_EQ(i, 7);
      }
    }
    EXPECT_EQ(stored, c.FieldDef);
  }
}

}  // namespace
}  // namespace wrenly
