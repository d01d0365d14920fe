/*
 * Tests the history file of sent messages at three levels: the exact bytes of one record's CSV
 * line and how values are quoted, reading text back even when damaged, cut or mixed with foreign
 * lines, and the file itself under appends, rewrites and edits from several processes at once,
 * with crashes, locks, permissions and paths that are not regular files. Further suites cover the
 * local time text a record carries, how a provider's reply becomes one of three results,
 * searching, removing records and the one-line listing. Most suites are value-parameterized, with
 * a Name field that names each instance and is all their PrintTo shows.
 */
#include "history/history_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "in_child.h"
#include "platform/file_errors.h"
#include "temp_dir.h"

namespace wrenly {

// Found by the test framework through the record's namespace, so failures show the values.
static void PrintTo(const TSentRecord& Record, std::ostream* Out) {
  *Out << "{" << ::testing::PrintToString(Record.Time) << ", "
       << ::testing::PrintToString(Record.Provider) << ", "
       << ::testing::PrintToString(Record.Number) << ", " << ::testing::PrintToString(Record.Name)
       << ", " << ::testing::PrintToString(Record.Message) << ", "
       << ::testing::PrintToString(Record.Reply) << ", " << ::testing::PrintToString(Record.Result)
       << "}";
}

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::InChild;
using testing::TempDir;

// The header exactly as a file begins with it, ending in the same CR LF every record line ends
// with.
const std::string kHeaderLine = std::string(kHistoryHeader) + "\r\n";
// A message with everything a CSV value has to be careful of: a comma, a double quote, a line
// break and a letter outside ASCII.
const std::string kAwkwardMessage = "Meet at 5, \"Pod Lipą\"\r\nCiao, Michał";
// The whole value is quoted and each inner double quote doubled; the line break and the letters
// outside ASCII stay as they are.
const std::string kAwkwardEncoded = "\"Meet at 5, \"\"Pod Lipą\"\"\r\nCiao, Michał\"";

// Time, provider and number are fixed; the reply is picked to suit the result, an empty one for
// anything other than accepted or refused. Braced initialization runs left to right, so Result is
// compared before it is moved from.
TSentRecord Sent(std::string Name, std::string Message, std::string Result = "accepted") {
  return {"2026-12-13T10:02:07+01:00",
          "CLICKATELL",
          "447700900123",
          std::move(Name),
          std::move(Message),
          Result == "accepted"  ? "ID: 5b1c"
          : Result == "refused" ? "ERR: 105"
                                : "",
          std::move(Result)};
}

// The bytes a file of these records holds after its header.
std::string Lines(const std::vector<TSentRecord>& Records) {
  std::string text;
  for (const TSentRecord& record : Records) {
    text += HistoryLine(record);
  }
  return text;
}

fs::perms Permissions(const fs::path& Path) {
  // Masks off the type and special bits, leaving only read, write and execute for owner, group and
  // others.
  return fs::status(Path).permissions() & fs::perms::all;
}

// Gives what() of an Error thrown by Call, or a marker text when nothing is thrown; exceptions of
// other types pass through.
template <typename Error, typename Function>
std::string ErrorOf(Function Call) {
  try {
    Call();
  } catch (const Error& error) {
    return error.what();
  }
  return "(nothing raised)";
}

// --- One record's line ---------------------------------------------------------------------

struct TLineCase {
  const char* Name;
  TSentRecord Record;
  std::string Line;

  friend void PrintTo(const TLineCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class HistoryLineBytes : public ::testing::TestWithParam<TLineCase> {};

TEST_P(HistoryLineBytes, AreExactlyTheFilesRecord) {
  // Compared byte for byte, final CR LF included.
  EXPECT_EQ(HistoryLine(GetParam().Record), GetParam().Line);
}

// The refused case shows a reply holding a comma being quoted and an empty name giving two
// adjacent commas; the last case has an empty reply and a negative offset.
INSTANTIATE_TEST_SUITE_P(
    EachResult, HistoryLineBytes,
    ::testing::Values(TLineCase{"Accepted",
                                {"2026-12-13T10:02:07+01:00", "CLICKATELL", "447700900123",
                                 "Ann Lee", kAwkwardMessage, "ID: 5b1c", "accepted"},
                                "2026-12-13T10:02:07+01:00,CLICKATELL,447700900123,Ann Lee," +
                                    kAwkwardEncoded + ",ID: 5b1c,accepted\r\n"},
                      TLineCase{"Refused",
                                {"2026-12-13T10:02:07+01:00", "KAPOW", "447700900123", "",
                                 kAwkwardMessage, "ERROR, no credit", "refused"},
                                "2026-12-13T10:02:07+01:00,KAPOW,447700900123,," + kAwkwardEncoded +
                                    ",\"ERROR, no credit\",refused\r\n"},
                      TLineCase{"NoReply",
                                {"2026-12-13T10:02:07-03:30", "CLICKATELL", "15550100", "Łukasz",
                                 kAwkwardMessage, "", "no reply"},
                                "2026-12-13T10:02:07-03:30,CLICKATELL,15550100,Łukasz," +
                                    kAwkwardEncoded + ",,no reply\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TValueCase {
  const char* Name;
  std::string Value;
  std::string Encoded;

  friend void PrintTo(const TValueCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class HistoryValue : public ::testing::TestWithParam<TValueCase> {};

TEST_P(HistoryValue, IsQuotedOnlyWhereTheReaderNeedsIt) {
  // Only the name varies. Quoting is expected for a comma, a double quote, a lone CR or LF, or
  // blanks or tabs at either edge, and not for an empty value or plain letters outside ASCII. A
  // lone quote becomes four: opening, doubled, closing.
  const std::string line = HistoryLine(Sent(GetParam().Value, "Hi"));
  EXPECT_EQ(line, "2026-12-13T10:02:07+01:00,CLICKATELL,447700900123," + GetParam().Encoded +
                      ",Hi,ID: 5b1c,accepted\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, HistoryValue,
    ::testing::Values(
        TValueCase{"Plain", "Ann Lee", "Ann Lee"}, TValueCase{"Empty", "", ""},
        TValueCase{"Comma", "Lee, Ann", "\"Lee, Ann\""},
        TValueCase{"DoubleQuote", "Ann \"Boss\" Lee", "\"Ann \"\"Boss\"\" Lee\""},
        TValueCase{"OnlyAQuote", "\"", "\"\"\"\""}, TValueCase{"LoneCr", "a\rb", "\"a\rb\""},
        TValueCase{"LoneLf", "a\nb", "\"a\nb\""}, TValueCase{"LeadingBlank", " Ann", "\" Ann\""},
        TValueCase{"TrailingTab", "Ann\t", "\"Ann\t\""}, TValueCase{"OnlyBlanks", "  ", "\"  \""},
        TValueCase{"NotAscii", "Zażółć", "Zażółć"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- Reading ---------------------------------------------------------------------------------

TEST(ReadHistory, GivesBackEveryValueHistoryLineWrote) {
  // Edge values: all fields empty but the result, blanks and tabs at the edges, quotes and commas
  // alone, words like the header's, a NUL inside (the s suffix keeps the bytes after it), a byte
  // order mark as a value and control bytes.
  const std::vector<TSentRecord> records = {
      Sent("Ann Lee", kAwkwardMessage),
      {"", "", "", "", "", "", "no reply"},
      {" a ", "\tb", "c\t", "\"", "\"\"", ",", "refused"},
      {"x", "y", "z", "Name\r", "\nMessage\n", "\r\n", "accepted"},
      {"TIME", "PROVIDER", "NUMBER", "NAME", "MESSAGE", "REPLY", "refused"},
      {"1", "2", "3", "\" , \"", "a\r\n\r\nb", "OK 1\r\n", "accepted"},
      {"1", "2", "3", "NUL\0inside"s, "\xEF\xBB\xBF", "\x01\x7F", "accepted"},
  };
  for (const TSentRecord& record : records) {
    EXPECT_EQ(ReadHistory(HistoryLine(record)), std::vector<TSentRecord>{record});
  }
  // Each record reads back alone, and all of them together after a header.
  EXPECT_EQ(ReadHistory(kHeaderLine + Lines(records)), records);
}

struct TReadCase {
  const char* Name;
  std::string Bytes;
  std::vector<TSentRecord> Records;

  friend void PrintTo(const TReadCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class HistoryText : public ::testing::TestWithParam<TReadCase> {};

TEST_P(HistoryText, ReadsItsRecords) {
  EXPECT_EQ(ReadHistory(GetParam().Bytes), GetParam().Records);
}

const TSentRecord kA = Sent("Ann", "First, \"one\"\r\nline two");
const TSentRecord kB = Sent("Bob", "Second", "refused");
const TSentRecord kC = Sent("", "Third", "no reply");
const std::string kLineA = HistoryLine(kA);
const std::string kLineB = HistoryLine(kB);
const std::string kLineC = HistoryLine(kC);

std::string WithoutLineEnd(const std::string& Line) {
  // Drops the two bytes of the CR LF each HistoryLine ends with; Line must be at least two bytes
  // long.
  return Line.substr(0, Line.size() - 2);
}

// Expected outcomes: a last line lacking only its CR LF still counts; a cut inside quotes drops
// just that record; cutting five bytes off a refused line leaves the result "refu", which is not a
// result, so it is dropped. An open quote from a cut record must not swallow the records after it,
// nor must a run of NUL bytes. LF or CR alone also end lines. Empty lines, lines with the wrong
// count of values, an unknown result and a second header are skipped. Blanks outside quotes are
// trimmed, and text right after a closing quote joins the value.
INSTANTIATE_TEST_SUITE_P(
    Files, HistoryText,
    ::testing::Values(
        TReadCase{"Nothing", "", {}}, TReadCase{"HeaderOnly", kHeaderLine, {}},
        TReadCase{"HeaderAndRecords", kHeaderLine + kLineA + kLineB, {kA, kB}},
        TReadCase{"ByteOrderMark", "\xEF\xBB\xBF" + kHeaderLine + kLineA, {kA}},
        TReadCase{"ByteOrderMarkWithoutHeader", "\xEF\xBB\xBF" + kLineA + kLineB, {kA, kB}},
        TReadCase{
            "LastLineWithoutItsLineBreak", kHeaderLine + kLineA + WithoutLineEnd(kLineB), {kA, kB}},
        TReadCase{"LastRecordCutInsideItsQuotes",
                  kHeaderLine + kLineA + kLineB + kLineA.substr(0, kLineA.find("one")),
                  {kA, kB}},
        TReadCase{"LastRecordCutInsideItsResult",
                  kHeaderLine + kLineA + kLineB.substr(0, kLineB.size() - 5),
                  {kA}},
        TReadCase{
            "RecordCutInsideQuotesThenMoreAppended",
            kHeaderLine + kLineB + kLineA.substr(0, kLineA.find("one")) + "\r\n" + kLineC + kLineB,
            {kB, kC, kB}},
        TReadCase{
            "RecordCutThenZerosOfAPowerCut",
            kHeaderLine + kLineA + kLineB.substr(0, 20) + std::string(300, '\0') + "\r\n" + kLineC,
            {kA, kC}},
        TReadCase{"LfLineEnds",
                  std::string(kHistoryHeader) + "\n" + WithoutLineEnd(kLineB) + "\n" +
                      WithoutLineEnd(kLineC) + "\n",
                  {kB, kC}},
        TReadCase{"CrLineEnds",
                  std::string(kHistoryHeader) + "\r" + WithoutLineEnd(kLineB) + "\r" +
                      WithoutLineEnd(kLineC),
                  {kB, kC}},
        TReadCase{"EmptyAndForeignLines",
                  kHeaderLine + "\r\n\r\n" + kLineB + "hello, world\r\n" + kLineC,
                  {kB, kC}},
        TReadCase{"EightValues", kHeaderLine + WithoutLineEnd(kLineB) + ",x\r\n" + kLineC, {kC}},
        TReadCase{"UnknownResult", "1,2,3,4,5,6,sent\r\n" + kLineC, {kC}},
        TReadCase{"HeaderOfAFileJoinedOn", kHeaderLine + kLineB + kHeaderLine + kLineC, {kB, kC}},
        TReadCase{"BlanksOutsideQuotesDropped",
                  " 1 ,\t2\t, \" 3 \" ,4 5, \"a\"b ,,refused \r\n",
                  {{"1", "2", " 3 ", "4 5", "ab", "", "refused"}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ReadHistory, ACutAnywhereKeepsTheRecordsBeforeIt) {
  const std::string text = kHeaderLine + kLineA + kLineB + kLineC + kLineA;
  const std::vector<TSentRecord> all = {kA, kB, kC, kA};
  // Where each record's bytes end, without its CR LF: a cut there or later leaves it whole.
  std::vector<std::size_t> ends;
  std::size_t end = kHeaderLine.size();
  for (const TSentRecord& record : all) {
    end += HistoryLine(record).size();
    ends.push_back(end - 2);
  }
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    std::vector<TSentRecord> whole;
    for (std::size_t i = 0; i < all.size() && ends[i] <= cut; ++i) {
      whole.push_back(all[i]);
    }
    EXPECT_EQ(ReadHistory(std::string_view(text).substr(0, cut)), whole) << "cut at " << cut;
  }
}

TEST(ReadHistory, NeverFailsOnAnyBytes) {
  // Every record of a file read with bytes changed here and there reads as one of the records
  // written or not at all, and reading always ends.
  const std::vector<TSentRecord> all = {kA, kB, kC};
  // Two copies of the records, so damage in one still leaves most of the other readable.
  const std::string text = kHeaderLine + Lines(all) + Lines(all);
  // The s suffix keeps the NUL inside; the noise bytes are the ones CSV gives meaning to, plus a
  // NUL and a plain letter.
  const std::string noise = "\",\r\n \0x"s;
  // A fixed seed makes every run damage the same bytes, so a failure repeats.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = text;
    for (int change = 0; change < 3; ++change) {
      // A linear congruential step; the unsigned 32-bit state wraps by the language's rules.
      // Position and noise use the higher bits, since the low bits of such a generator repeat with
      // short periods.
      seed = seed * 1103515245 + 12345;
      damaged[(seed >> 8) % damaged.size()] = noise[(seed >> 20) % noise.size()];
    }
    // Only the result of each record returned is checked, together with the call returning at all.
    for (const TSentRecord& record : ReadHistory(damaged)) {
      EXPECT_TRUE(record.Result == "accepted" || record.Result == "refused" ||
                  record.Result == "no reply");
    }
  }
}

TEST(ReadHistory, ReadsTenThousandRecords) {
  std::vector<TSentRecord> records;
  // Every message differs by its index, and results cycle through all three by i % 3.
  for (int i = 0; i < 10000; ++i) {
    records.push_back(Sent("Contact " + std::to_string(i), kAwkwardMessage + std::to_string(i),
                           i % 3 == 0   ? "accepted"
                           : i % 3 == 1 ? "refused"
                                        : "no reply"));
  }
  EXPECT_EQ(ReadHistory(kHeaderLine + Lines(records)), records);
}

// --- The file --------------------------------------------------------------------------------

class HistoryFile : public ::testing::Test {
 protected:
  // A fresh directory per test; the history path in it does not exist yet.
  TempDir dir;
  const std::string path = (dir / "history.csv").string();
};

TEST_F(HistoryFile, FirstAppendCreatesItForTheOwnerWithTheHeaderOnce) {
  AppendSentRecord(path, kA);
  // A file the append creates is readable and writable by its owner alone.
  EXPECT_EQ(Permissions(path), fs::perms::owner_read | fs::perms::owner_write);
  AppendSentRecord(path, kB);
  // The second append adds only its line, with no second header.
  EXPECT_EQ(dir.Read("history.csv"), kHeaderLine + kLineA + kLineB);
  EXPECT_EQ(LoadHistory(path), (std::vector<TSentRecord>{kA, kB}));
}

TEST_F(HistoryFile, EmptyFileGetsTheHeaderAndKeepsItsPermissions) {
  // An existing empty file counts as new for the header, but it is not recreated: the group read
  // bit set beforehand stays.
  dir.Write("history.csv", "");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  AppendSentRecord(path, kC);
  EXPECT_EQ(dir.Read("history.csv"), kHeaderLine + kLineC);
  EXPECT_EQ(Permissions(path),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(HistoryFile, MissingFileHasNoRecords) {
  EXPECT_TRUE(LoadHistory(path).empty());
}

TEST_F(HistoryFile, AppendAfterACutRecordStartsItsOwnLineAndRewritesNothing) {
  // A crash may have cut the last record at any byte; the next record is still read, and so is
  // everything before the cut.
  for (std::size_t cut = 0; cut <= kLineA.size(); ++cut) {
    // Covers every cut from nothing of the first record's line to all of it; Write replaces the
    // file each round.
    const std::string before = kHeaderLine + kLineB + kLineA.substr(0, cut);
    dir.Write("history.csv", before);
    AppendSentRecord(path, kC);
    const std::string after = dir.Read("history.csv");
    // Appending never rewrites what was there: the old bytes stay as the prefix.
    EXPECT_EQ(after.substr(0, before.size()), before) << "cut at " << cut;
    std::vector<TSentRecord> expected = {kB};
    // The cut record counts only once it has everything but its CR LF, which is size - 2 bytes or
    // more; the appended record is always read, so it must start on a line of its own.
    if (cut >= kLineA.size() - 2) {
      expected.push_back(kA);
    }
    expected.push_back(kC);
    EXPECT_EQ(LoadHistory(path), expected) << "cut at " << cut;
  }
}

TEST_F(HistoryFile, RecordIsInTheFileWhenTheProgramIsKilledRightAfter) {
  // InChild runs the lambda in a child process and gives back its wait status, as WIFSIGNALED
  // shows. SIGKILL allows no flush and no destructors, so the record must be in the file when
  // AppendSentRecord returns; the return is never reached.
  const int status = InChild([&] {
    AppendSentRecord(path, kA);
    ::raise(SIGKILL);
    return 1;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(LoadHistory(path), std::vector<TSentRecord>{kA});
}

TEST_F(HistoryFile, TwoProgramsAppendingAtOnceBothGetWholeRecords) {
  constexpr int kEach = 200;
  // Each child blocks reading one byte from this pipe; the parent's two bytes release both
  // together.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  std::vector<pid_t> children;
  // Each child appends 200 records of over 3000 bytes under its own name, so the parent can tell
  // them apart.
  for (const std::string who : {"window", "script"}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      char go = 0;
      // Exit code 2 means the start byte never came, 1 that an append threw.
      int code = ::read(ready[0], &go, 1) == 1 ? 0 : 2;
      try {
        for (int i = 0; i < kEach && code == 0; ++i) {
          // Long enough that a record split in two writes would likely be interleaved.
          AppendSentRecord(
              path, Sent(who, std::to_string(i) + ", \"" + std::string(3000, 'x') + "\"\r\nend"));
        }
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  // Both start together, while there is no file yet, so both may find it empty.
  ASSERT_EQ(::write(ready[1], "gg", 2), 2);
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::close(ready[0]);
  ::close(ready[1]);

  const std::string bytes = dir.Read("history.csv");
  EXPECT_TRUE(bytes.starts_with(kHeaderLine));
  // Searching from offset 1 skips the header at the start, so any hit is a second header.
  EXPECT_EQ(bytes.find(kHistoryHeader, 1), std::string::npos);
  const std::vector<TSentRecord> records = LoadHistory(path);
  ASSERT_EQ(records.size(), 2u * kEach);
  // Counts each name's records so far; each message must carry the next index in turn, proving
  // every record whole and in its sender's order.
  std::map<std::string, int> next;
  for (const TSentRecord& record : records) {
    // Each program's records whole and in the order it sent them.
    EXPECT_EQ(record.Message,
              std::to_string(next[record.Name]++) + ", \"" + std::string(3000, 'x') + "\"\r\nend");
  }
  EXPECT_EQ(next["window"], kEach);
  EXPECT_EQ(next["script"], kEach);
}

TEST_F(HistoryFile, TwoProgramsCreatingItAtOnceWriteOneHeader) {
  // Repeated 200 times, since the race on creating the file only sometimes overlaps.
  for (int round = 0; round < 200; ++round) {
    fs::remove(path);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> children;
    for (const TSentRecord& record : {kA, kB}) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        char go = 0;
        int code = ::read(ready[0], &go, 1) == 1 ? 0 : 2;
        try {
          AppendSentRecord(path, record);
        } catch (...) {
          code = 1;
        }
        ::_exit(code);
      }
      children.push_back(pid);
    }
    ASSERT_EQ(::write(ready[1], "gg", 2), 2);
    for (const pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ::close(ready[0]);
    ::close(ready[1]);
    const std::string bytes = dir.Read("history.csv");
    // Exactly one header, then both lines whole in either order.
    ASSERT_TRUE(bytes == kHeaderLine + kLineA + kLineB || bytes == kHeaderLine + kLineB + kLineA)
        << "round " << round << ": " << ::testing::PrintToString(bytes);
  }
}

TEST_F(HistoryFile, RewriteWritesTheHeaderAndRecordsAndKeepsThePermissions) {
  // The damaged line is not carried over by the rewrite.
  dir.Write("history.csv", kHeaderLine + kLineA + "damaged\r\n" + kLineB);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  RewriteHistory(path, {kC, kA});
  EXPECT_EQ(dir.Read("history.csv"), kHeaderLine + kLineC + kLineA);
  EXPECT_EQ(Permissions(path),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No other entry is left in the directory.
  EXPECT_EQ(testing::Entries(dir.Path()), std::vector<std::string>{"history.csv"});
}

TEST_F(HistoryFile, EditGivesTheRecordsAndWritesWhatItLeaves) {
  dir.Write("history.csv", kHeaderLine + kLineA + "damaged\r\n" + kLineB + kLineC);
  // The records given exclude the damaged line, and whatever the callback leaves is written back.
  EditHistory(path, [](std::vector<TSentRecord>& Records) {
    EXPECT_EQ(Records, (std::vector<TSentRecord>{kA, kB, kC}));
    RemoveRecords(Records, {kB});
  });
  EXPECT_EQ(dir.Read("history.csv"), kHeaderLine + kLineA + kLineC);
}

TEST_F(HistoryFile, EditOfNoFileCreatesNothing) {
  bool called = false;
  // With no file, the callback is never called and no file is created.
  EditHistory(path, [&](std::vector<TSentRecord>&) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_FALSE(dir.Exists("history.csv"));
}

TEST_F(HistoryFile, EditThatRaisesLeavesTheFileAsItWas) {
  const std::string bytes = kHeaderLine + kLineA + "damaged\r\n";
  dir.Write("history.csv", bytes);
  // The exception leaves EditHistory, and the clearing done before it is not written.
  EXPECT_THROW(EditHistory(path,
                           [](std::vector<TSentRecord>& Records) {
                             Records.clear();
                             throw std::runtime_error("changed my mind");
                           }),
               std::runtime_error);
  EXPECT_EQ(dir.Read("history.csv"), bytes);
  // And its lock is free again.
  AppendSentRecord(path, kB);
  EXPECT_EQ(LoadHistory(path), (std::vector<TSentRecord>{kA, kB}));
}

// Whether process Pid waits for a flock, as /proc/locks shows ("-> FLOCK ... <pid> ...");
// nullopt when the system does not show locks.
std::optional<bool> WaitsForLock(pid_t Pid) {
  std::ifstream locks("/proc/locks");
  if (!locks) {
    return std::nullopt;
  }
  const std::string pid = " " + std::to_string(Pid) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find("-> FLOCK") != std::string::npos && line.find(pid) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(HistoryFile, AppendWaitingWhileAnEditReplacesTheFileLandsInTheNewFile) {
  dir.Write("history.csv", kHeaderLine + kLineA + kLineB);
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // Forked before the edit locks, so it holds nothing of the edit's lock.
  const pid_t appender = ::fork();
  if (appender == 0) {
    char c = 0;
    int code = ::read(go[0], &c, 1) == 1 ? 0 : 2;
    try {
      AppendSentRecord(path, kC);
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  ::close(go[0]);
  EditHistory(path, [&](std::vector<TSentRecord>& Records) {
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    // The appender has opened the file this edit is about to replace and waits for its lock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::optional<bool> waits;
    // Polls every millisecond for up to ten seconds. The loop also stops at nullopt, since nullopt
    // is not equal to false; then a fixed 300 ms wait stands in for the check.
    while ((waits = WaitsForLock(appender)) == false &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!waits) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Passes for true and for nullopt; fails only if the appender was never seen waiting.
    EXPECT_NE(waits, false) << "the appender never waited for the lock";
    RemoveRecords(Records, {kA});
  });
  ::close(go[1]);
  int status = 0;
  ::waitpid(appender, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The appender's record ends in the file that replaced the one it first opened, after the edit
  // removed the first record.
  EXPECT_EQ(LoadHistory(path), (std::vector<TSentRecord>{kB, kC}));
}

TEST_F(HistoryFile, EditsRacingAppendsLoseNoRecord) {
  constexpr int kOld = 60;
  constexpr int kNew = 200;
  std::vector<TSentRecord> old;
  for (int i = 0; i < kOld; ++i) {
    old.push_back(Sent("old", std::to_string(i)));
  }
  RewriteHistory(path, old);
  // The child starts at once with no signal, so edits and appends overlap only by timing.
  const pid_t appender = ::fork();
  if (appender == 0) {
    int code = 0;
    try {
      for (int i = 0; i < kNew; ++i) {
        AppendSentRecord(path, Sent("new", std::to_string(i)));
      }
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  // Delete the old records one at a time while the script appends.
  for (const TSentRecord& record : old) {
    EditHistory(path, [&](std::vector<TSentRecord>& Records) { RemoveRecords(Records, {record}); });
  }
  int status = 0;
  ::waitpid(appender, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<TSentRecord> expected;
  for (int i = 0; i < kNew; ++i) {
    expected.push_back(Sent("new", std::to_string(i)));
  }
  // Every old record is gone and all 200 new ones remain in order, so no edit wrote back stale
  // content over an append.
  EXPECT_EQ(LoadHistory(path), expected);
}

struct TNotAFileCase {
  const char* Name;
  // Make puts the thing at the path; Reason is the expected end of each message, and Type what
  // must still be there afterwards.
  std::function<void(const std::string& Path)> Make;
  std::string Reason;
  fs::file_type Type;

  friend void PrintTo(const TNotAFileCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class HistoryPathNotAFile : public ::testing::TestWithParam<TNotAFileCase> {
 protected:
  TempDir dir;
  const std::string path = (dir / "history.csv").string();
};

TEST_P(HistoryPathNotAFile, IsRefusedAtOnceAndLeftAsItIs) {
  GetParam().Make(path);
  // In a child that a forgotten open would leave waiting for the pipe's other end for good.
  const int status = InChild([&] {
    ::alarm(10);
    // alarm(10) kills the child if a call blocks, so WIFEXITED is false. Each mismatch, including
    // "(nothing raised)", adds one fault, and the count becomes the exit code. Writing calls raise
    // EFCreateError, the reading call EFOpenError.
    const std::string reason = GetParam().Reason;
    const std::string write = "Cannot write file \"" + path + "\". " + reason;
    int faults = 0;
    faults += ErrorOf<EFCreateError>([&] { AppendSentRecord(path, kA); }) != write;
    faults += ErrorOf<EFCreateError>([&] { RewriteHistory(path, {kA}); }) != write;
    faults += ErrorOf<EFCreateError>(
                  [&] { EditHistory(path, [](std::vector<TSentRecord>&) {}); }) != write;
    faults += ErrorOf<EFOpenError>([&] { LoadHistory(path); }) !=
              "Cannot open file \"" + path + "\". " + reason;
    return faults;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "it waited";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "errors that were not as expected";
  // None of the calls removed or replaced the thing.
  EXPECT_EQ(fs::status(path).type(), GetParam().Type);
}

INSTANTIATE_TEST_SUITE_P(
    Things, HistoryPathNotAFile,
    ::testing::Values(
        TNotAFileCase{"NamedPipe",
                      [](const std::string& Path) { ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0); },
                      "Not a regular file", fs::file_type::fifo},
        TNotAFileCase{"Directory", [](const std::string& Path) { fs::create_directory(Path); },
                      "Is a directory", fs::file_type::directory}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(HistoryFile, AppendIntoAMissingDirectorySaysWhy) {
  const std::string missing = (dir / "gone" / "history.csv").string();
  // The message ends with the system's text for a missing path.
  EXPECT_EQ(ErrorOf<EFCreateError>([&] { AppendSentRecord(missing, kA); }),
            "Cannot write file \"" + missing + "\". No such file or directory");
}

TEST_F(HistoryFile, RecordWithAResultThatCannotBeReadBackIsRefused) {
  // "sent" is not one of the three results a reader accepts, so the append throws before creating
  // the file.
  EXPECT_THROW(AppendSentRecord(path, Sent("Ann", "Hi", "sent")), std::invalid_argument);
  EXPECT_FALSE(dir.Exists("history.csv"));
}

// --- Time ------------------------------------------------------------------------------------

// Sets the process's time zone for the life of the object.
class ScopedTimeZone {
 public:
  // Keeps any earlier TZ; tzset makes the local time functions use the new zone.
  explicit ScopedTimeZone(const char* Zone) {
    if (const char* old = std::getenv("TZ")) {
      old_ = old;
    }
    ::setenv("TZ", Zone, 1);
    ::tzset();
  }
  // Puts back the earlier TZ, or unsets it if there was none, and reapplies it.
  ~ScopedTimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // nullopt means TZ was unset, which differs from an empty value.
  std::optional<std::string> old_;
};

struct TTimeCase {
  const char* Name;
  const char* Zone;  // POSIX rules, so no time zone database is needed
  std::time_t When;
  std::string Text;

  friend void PrintTo(const TTimeCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class LocalTime : public ::testing::TestWithParam<TTimeCase> {};

TEST_P(LocalTime, ShowsTheZonesOffset) {
  const ScopedTimeZone zone(GetParam().Zone);
  // The text is local time with the zone's offset as a sign, hours and minutes.
  EXPECT_EQ(LocalTimeIso8601(GetParam().When), GetParam().Text);
}

constexpr std::time_t kDecember13At0902Utc = 1797152527;
constexpr std::time_t kJuly1AtNoonUtc = 1782907200;
constexpr std::time_t kNewYearAt0500Utc = 1767243600;
// A POSIX rule: standard time one hour east of UTC, summer time from the last Sunday of month 3 to
// the last Sunday of month 10, ending at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// POSIX offsets have the opposite sign to the text: "<-0330>3:30" is behind UTC and shows -03:30.
// Ten hours behind moves the local time back across midnight and into the year before.
INSTANTIATE_TEST_SUITE_P(
    Zones, LocalTime,
    ::testing::Values(
        TTimeCase{"Utc", "UTC0", kDecember13At0902Utc, "2026-12-13T09:02:07+00:00"},
        TTimeCase{"Winter", kCentralEurope, kDecember13At0902Utc, "2026-12-13T10:02:07+01:00"},
        TTimeCase{"Summer", kCentralEurope, kJuly1AtNoonUtc, "2026-07-01T14:00:00+02:00"},
        TTimeCase{"BehindByHalfHours", "<-0330>3:30", kDecember13At0902Utc,
                  "2026-12-13T05:32:07-03:30"},
        TTimeCase{"AheadByQuarterHours", "<+0545>-5:45", kDecember13At0902Utc,
                  "2026-12-13T14:47:07+05:45"},
        TTimeCase{"DayAndYearBefore", "<-10>10", kNewYearAt0500Utc, "2025-12-31T19:00:00-10:00"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- Result ----------------------------------------------------------------------------------

struct TResultCase {
  const char* Name;
  std::string Provider;
  std::string Reply;
  std::string Result;

  friend void PrintTo(const TResultCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class Result : public ::testing::TestWithParam<TResultCase> {};

TEST_P(Result, FollowsTheReply) {
  // Per the cases, the reply must start with the provider's own word, exactly, with no blank
  // before it and matching case: "ID:" with or without a blank after it, or "OK" alone or followed
  // by a blank or line break. An empty reply gives "no reply"; anything else, an unknown provider
  // or one in lower case gives "refused".
  EXPECT_EQ(SentResult(GetParam().Provider, GetParam().Reply), GetParam().Result);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Result,
    ::testing::Values(TResultCase{"ClickatellId", "CLICKATELL", "ID: 5b1c", "accepted"},
                      TResultCase{"ClickatellIdNoBlank", "CLICKATELL", "ID:abc", "accepted"},
                      TResultCase{"ClickatellBlankBeforeId", "CLICKATELL", " ID: 1", "refused"},
                      TResultCase{"ClickatellError", "CLICKATELL", "ERR: 105", "refused"},
                      TResultCase{"ClickatellNothing", "CLICKATELL", "", "no reply"},
                      TResultCase{"KapowOk", "KAPOW", "OK", "accepted"},
                      TResultCase{"KapowOkAndMore", "KAPOW", "OK 1234", "accepted"},
                      TResultCase{"KapowOkLineBreak", "KAPOW", "OK\r\n", "accepted"},
                      TResultCase{"KapowOkLf", "KAPOW", "OK\n", "accepted"},
                      TResultCase{"KapowOkay", "KAPOW", "OKAY", "refused"},
                      TResultCase{"KapowLowerCase", "KAPOW", "ok", "refused"},
                      TResultCase{"KapowGivenClickatellsWord", "KAPOW", "ID: 1", "refused"},
                      TResultCase{"KapowNothing", "KAPOW", "", "no reply"},
                      TResultCase{"ProviderInLowerCase", "clickatell", "ID: 1", "refused"},
                      TResultCase{"OtherProvider", "OTHER", "OK", "refused"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- Search ----------------------------------------------------------------------------------

struct TSearchCase {
  const char* Name;
  TSentRecord Record;
  std::string Search;
  bool Matches;

  friend void PrintTo(const TSearchCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class Search : public ::testing::TestWithParam<TSearchCase> {};

TEST_P(Search, FindsNameNumberOrMessage) {
  // Matches name, number and message only, never reply, provider or time, using full case folding
  // (ß matches SS, the Kelvin sign matches k) and treating a precomposed accent as equal to a
  // letter with a combining one, yet not as its plain letter.
  EXPECT_EQ(HistoryMatches(GetParam().Record, GetParam().Search), GetParam().Matches);
}

const TSentRecord kAnn = Sent("Ann Lee", "Backup finished\r\nat 02:00");

INSTANTIATE_TEST_SUITE_P(
    Records, Search,
    ::testing::Values(TSearchCase{"EmptyMatchesAll", kAnn, "", true},
                      TSearchCase{"NameIgnoringCase", kAnn, "ann lee", true},
                      TSearchCase{"PartOfTheNumber", kAnn, "7700900", true},
                      TSearchCase{"MessageAcrossItsLineBreak", kAnn, "FINISHED\r\nAT", true},
                      TSearchCase{"NotThere", kAnn, "restore", false},
                      TSearchCase{"NotTheReply", kAnn, "5b1c", false},
                      TSearchCase{"NotTheProvider", kAnn, "clickatell", false},
                      TSearchCase{"NotTheTime", kAnn, "2026-12-13", false},
                      TSearchCase{"PolishCapitals", Sent("Łukasz", "Hi"), "ŁUKASZ", true},
                      TSearchCase{"SharpS", Sent("", "Große Straße"), "STRASSE", true},
                      // The Kelvin sign is not ASCII, yet folds to the ASCII "k".
                      TSearchCase{"KelvinSign", Sent("\u212Aate", "Hi"), "kate", true},
                      TSearchCase{"SeparateAccent", Sent("", "Café"), "cafe\u0301", true},
                      TSearchCase{"AccentedIsNotPlain", Sent("", "Café"), "cafe", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- Delete ----------------------------------------------------------------------------------

TEST(RemoveRecords, RemovesOneEqualRecordForEachGoneInOrder) {
  std::vector<TSentRecord> records = {kA, kB, kA, kC, kB};
  // Each record in the second list removes the first equal one: removing kB from {kA, kB, kA, kC,
  // kB} leaves {kA, kA, kC, kB}, removing kA leaves {kA, kC, kB}, and a record not present changes
  // nothing.
  RemoveRecords(records, {kB, kA, Sent("nobody", "never sent")});
  EXPECT_EQ(records, (std::vector<TSentRecord>{kA, kC, kB}));
  // The second kC finds no match left and is ignored.
  RemoveRecords(records, {kA, kB, kC, kC});
  EXPECT_TRUE(records.empty());
}

// --- The listing -----------------------------------------------------------------------------

TEST(HistoryListing, ShowsTheLastRecordsOldestFirstOneLineEach) {
  const std::vector<TSentRecord> records = {
      Sent("Zoe", "Oldest"),
      {"2026-12-13T10:02:07+01:00", "CLICKATELL", "447700900123", "Ann Lee",
       "Hello Ann,\r\nsee you\nat 5\r", "ID: 5b1c", "accepted"},
      {"2026-12-13T10:05:00+01:00", "KAPOW", "447700900124", "", "Hi", "ERROR\r\n", "refused"},
      {"2026-12-14T08:00:00+01:00", "KAPOW", "447700900125", "", "Test", "", "no reply"},
  };
  // The last three records, oldest first, one line each ending in "\n": time, provider, number
  // with the name in parentheses when there is one, result, the reply when not empty, then the
  // message, all parted by two blanks. Each CR LF pair, lone LF and lone CR becomes one ↵.
  EXPECT_EQ(HistoryListing(records, 3),
            "2026-12-13T10:02:07+01:00  CLICKATELL  447700900123 (Ann Lee)  accepted  ID: 5b1c  "
            "Hello Ann,↵see you↵at 5↵\n"
            "2026-12-13T10:05:00+01:00  KAPOW  447700900124  refused  ERROR↵  Hi\n"
            "2026-12-14T08:00:00+01:00  KAPOW  447700900125  no reply  Test\n");
  // A count beyond the size gives every record; zero or no records give an empty text.
  EXPECT_EQ(HistoryListing(records, 100),
            HistoryListing({records[0]}, 1) + HistoryListing(records, 3));
  EXPECT_EQ(HistoryListing(records, 1),
            "2026-12-14T08:00:00+01:00  KAPOW  447700900125  no reply  Test\n");
  EXPECT_EQ(HistoryListing(records, 0), "");
  EXPECT_EQ(HistoryListing({}, 10), "");
}

struct TShownCase {
  const char* Name;
  std::string Message;
  std::string Reply;
  std::string Shown;  // the line after the result

  friend void PrintTo(const TShownCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class ListingShows : public ::testing::TestWithParam<TShownCase> {};

TEST_P(ListingShows, EachRecordOnOneHarmlessLine) {
  // Only message and reply vary; the empty name keeps the parentheses out of the line.
  const TSentRecord record = {"T",      "KAPOW", "1", "", GetParam().Message, GetParam().Reply,
                              "refused"};
  EXPECT_EQ(HistoryListing({record}, 1), "T  KAPOW  1  refused  " + GetParam().Shown + "\n");
}

// Returns Text Count times over; zero or a negative count gives an empty string.
std::string Times(std::string_view Text, int Count) {
  std::string repeated;
  for (int i = 0; i < Count; ++i) {
    repeated += Text;
  }
  return repeated;
}

// Limits count characters, not bytes: a message of 61 becomes 59 and an ellipsis, so 60 in all,
// and a CR LF pair counts as one. Replies stop at 40 in the same way. The escape, the bell, a
// two-byte C1 control and each bad byte become one three-byte replacement each; a tab becomes a
// blank; an emoji counts once.
INSTANTIATE_TEST_SUITE_P(
    Values, ListingShows,
    ::testing::Values(
        TShownCase{"SixtyCharactersWhole", Times("ł", 60), "R", "R  " + Times("ł", 60)},
        TShownCase{"LongerCutByCharacters", Times("ł", 61), "R", "R  " + Times("ł", 59) + "…"},
        TShownCase{"LineBreaksCountAsOne", Times("\r\n", 70), "R", "R  " + Times("↵", 59) + "…"},
        TShownCase{"LongReplyCut", "M", Times("é", 41), Times("é", 39) + "…  M"},
        TShownCase{"TerminalEscape", "\x1b[2Jgone", "OK\x07",
                   "OK\xEF\xBF\xBD  \xEF\xBF\xBD[2Jgone"},
        TShownCase{"C1ControlAndBadBytes",
                   "a\xC2\x9B"
                   "1m\xFF\xC3",
                   "R",
                   "R  a\xEF\xBF\xBD"
                   "1m\xEF\xBF\xBD\xEF\xBF\xBD"},
        TShownCase{"TabAsBlank", "a\tb", "R", "R  a b"},
        TShownCase{"EmojiIsOneCharacter", "😀x", "R", "R  😀x"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace wrenly
