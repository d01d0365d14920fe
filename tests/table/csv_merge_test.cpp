#include "table/csv_merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "platform/file_errors.h"
#include "table/csv_dataset.h"
#include "table/wrenly_tables.h"
#include "table_test_support.h"
#include "temp_dir.h"

// A table file that another program changed while the table held it open: the other program's
// changes stay, the table's go on top, and where both touched one record both versions are kept.
namespace wrenly {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::MessageOf;
using testing::ScopedCurrentDir;
using testing::TempDir;

const std::string kHeader = "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n";
const std::string kAlpha = "ALPHA,a,1,,,\r\n";
const std::string kBeta = "BETA,b,2,,,\r\n";
const std::string kGamma = "GAMMA,c,3,,,\r\n";
const std::string kBase = kHeader + kAlpha + kBeta + kGamma;
// The table's own change: ALPHA's user name.
const std::string kMineAlpha = "ALPHA,mine,1,,,\r\n";
const std::string kMine = kHeader + kMineAlpha + kBeta + kGamma;

struct MergeCase {
  const char* Name;
  std::string Theirs;  // what the other program left in the file
  std::string File;    // the file after the table closed
  std::string Kept;    // the copy kept beside it, if any
};

void PrintTo(const MergeCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class TableFileChangedElsewhere : public ::testing::TestWithParam<MergeCase> {
 protected:
  TempDir dir;
  ScopedCurrentDir cwd{dir.Path()};

  // The gateways table opened on kBase, with ALPHA's user name changed and posted.
  std::unique_ptr<TCsvDataSet> EditedTable() {
    dir.Write("gateways.csv", kBase);
    auto table = std::make_unique<TCsvDataSet>();
    ConfigureGatewaysDS(*table);
    table->Open();
    table->Edit();
    table->FieldByName("USERNAME").SetAsString("mine");
    table->Post();
    return table;
  }

  // The names beside gateways.csv that start with Prefix.
  std::vector<std::string> Copies(const std::string& Prefix) const {
    std::vector<std::string> copies;
    for (const std::string& name : Entries(dir.Path())) {
      if (name.starts_with(Prefix)) {
        copies.push_back(name);
      }
    }
    return copies;
  }
};

TEST_P(TableFileChangedElsewhere, KeepsBothSidesChanges) {
  auto table = EditedTable();
  dir.Write("gateways.csv", GetParam().Theirs);
  int asked = 0;
  table->OnConflict = [&](const std::string& Path) {
    EXPECT_EQ(Path, (dir / "gateways.csv").string());
    ++asked;
    return TConflictChoice::OursInFile;
  };
  table->Close();
  EXPECT_EQ(dir.Read("gateways.csv"), GetParam().File);
  const std::vector<std::string> kept = Copies("gateways (changed elsewhere ");
  if (GetParam().Kept.empty()) {
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"gateways.csv"});
  } else {
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(kept.size(), 1u) << ::testing::PrintToString(Entries(dir.Path()));
    EXPECT_TRUE(kept[0].ends_with(").csv")) << kept[0];
    EXPECT_EQ(dir.Read(kept[0]), GetParam().Kept);
    EXPECT_EQ(fs::status(dir / kept[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableFileChangedElsewhere,
    ::testing::Values(
        MergeCase{"AddsARecord", kBase + "DELTA,d,4,,,\r\n",
                  kHeader + kMineAlpha + kBeta + kGamma + "DELTA,d,4,,,\r\n", ""},
        MergeCase{"ChangesTheNextRecord", kHeader + kAlpha + "BETA,bee,2,,,\r\n" + kGamma,
                  kHeader + kMineAlpha + "BETA,bee,2,,,\r\n" + kGamma, ""},
        MergeCase{"DeletesAnotherRecord", kHeader + kAlpha + kGamma, kHeader + kMineAlpha + kGamma,
                  ""},
        MergeCase{"InsertsBeforeAndWritesLineFeeds",
                  "GATEWAY,USERNAME,PASSWORD,RECIPIENT,"
                  "ORIGINATOR,APIID\nZERO,z,0,,,\nALPHA,a,1,,,\nBETA,b,2,,,\nGAMMA,c,3,,,\n",
                  kHeader + "ZERO,z,0,,,\r\n" + kMineAlpha + kBeta + kGamma, ""},
        MergeCase{"MakesTheSameChange", kMine, kMine, ""},
        MergeCase{"ChangesTheSameRecord", kHeader + "ALPHA,theirs,1,,,\r\n" + kBeta + kGamma, kMine,
                  kHeader + "ALPHA,theirs,1,,,\r\n" + kBeta + kGamma},
        MergeCase{"DeletesTheSameRecord", kHeader + kBeta + kGamma, kMine,
                  kHeader + kBeta + kGamma},
        MergeCase{"RewritesTheHeader",
                  "USERNAME,GATEWAY,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\na,ALPHA,1,,,\r\n", kMine,
                  "USERNAME,GATEWAY,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\na,ALPHA,1,,,\r\n"},
        MergeCase{"WritesSomethingElse", "not,a,table\r\n", kMine, "not,a,table\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TableFileChangedElsewhere, ChoosingTheirsLeavesTheFileAndKeepsOursBeside) {
  auto table = EditedTable();
  const std::string theirs = kHeader + "ALPHA,theirs,1,,,\r\n" + kBeta + kGamma;
  dir.Write("gateways.csv", theirs);
  table->OnConflict = [](const std::string&) { return TConflictChoice::TheirsInFile; };
  table->Close();
  EXPECT_EQ(dir.Read("gateways.csv"), theirs);
  const std::vector<std::string> kept = Copies("gateways (not saved ");
  ASSERT_EQ(kept.size(), 1u) << ::testing::PrintToString(Entries(dir.Path()));
  EXPECT_EQ(dir.Read(kept[0]), kMine);
}

TEST_F(TableFileChangedElsewhere, AFileRemovedMeanwhileIsWrittenAnew) {
  auto table = EditedTable();
  fs::remove(dir / "gateways.csv");
  table->Close();
  EXPECT_EQ(dir.Read("gateways.csv"), kMine);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"gateways.csv"});
}

TEST_F(TableFileChangedElsewhere, AFileReplacedByADirectoryStaysAndTheWriteFails) {
  auto table = EditedTable();
  fs::remove(dir / "gateways.csv");
  fs::create_directory(dir / "gateways.csv");
  EXPECT_EQ(MessageOf<EFCreateError>([&] { table->Close(); }),
            "Cannot create file \"" + (dir / "gateways.csv").string() + "\". Is a directory");
  EXPECT_TRUE(fs::is_directory(dir / "gateways.csv"));
}

// Rewritten in place at the same size within the clock's granularity, the stamp is the same:
// the bytes tell the change.
TEST_F(TableFileChangedElsewhere, SeesAChangeThatLeftSizeAndTimeAsTheyWere) {
  auto table = EditedTable();
  struct stat before {};
  ASSERT_EQ(::stat((dir / "gateways.csv").c_str(), &before), 0);
  const std::string theirs = kHeader + kAlpha + "BETA,B,2,,,\r\n" + kGamma;
  ASSERT_EQ(theirs.size(), kBase.size());
  {
    std::FILE* file = std::fopen((dir / "gateways.csv").c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fwrite(theirs.data(), 1, theirs.size(), file);
    std::fclose(file);
  }
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "gateways.csv").c_str(), times, 0), 0);
  table->Close();
  EXPECT_EQ(dir.Read("gateways.csv"), kHeader + kMineAlpha + "BETA,B,2,,,\r\n" + kGamma);
}

// The merge itself, on lines: where the two sides' changes meet.
TEST(MergeLines, KeepsInsertionsOfBothSidesAtOnePlaceTheirsFirst) {
  const std::vector<std::string_view> base = {"a", "b"};
  EXPECT_EQ(MergeLines(base, {"a", "b", "ours"}, {"a", "b", "theirs"}),
            (std::vector<std::string_view>{"a", "b", "theirs", "ours"}));
  EXPECT_EQ(MergeLines(base, {"a", "ours", "b"}, {"a", "B"}),
            (std::vector<std::string_view>{"a", "ours", "B"}));
  EXPECT_EQ(MergeLines(base, {"A", "b"}, {"a"}), (std::vector<std::string_view>{"A"}));
  EXPECT_EQ(MergeLines(base, {"b"}, {"a", "B"}), (std::vector<std::string_view>{"B"}));
  EXPECT_EQ(MergeLines(base, {"x", "b"}, {"y", "b"}), std::nullopt);
  EXPECT_EQ(MergeLines(base, {"a", "x", "b"}, {"y"}), std::nullopt);
}

}  // namespace
}  // namespace wrenly

namespace wrenly {
namespace {

// A table file is read in its own encoding and written back in it; an unchanged record keeps
// its bytes. Each case opens Given, sets BETA's user name to Typed, and closes.
struct EncodingCase {
  const char* Name;
  std::string Given;
  std::string Typed;
  std::string Written;
  std::string AlphaUser;  // ALPHA's user name as the table reads it
};

void PrintTo(const EncodingCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class TableFileEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TableFileEncoding, IsKeptAndUnchangedRecordsKeepTheirBytes) {
  TempDir dir;
  ScopedCurrentDir cwd{dir.Path()};
  dir.Write("gateways.csv", GetParam().Given);
  TCsvDataSet table;
  ConfigureGatewaysDS(table);
  table.Open();
  EXPECT_EQ(table.FieldByName("USERNAME").AsString(), GetParam().AlphaUser);
  table.Next();
  table.Edit();
  table.FieldByName("USERNAME").SetAsString(GetParam().Typed);
  table.Post();
  table.Close();
  EXPECT_EQ(dir.Read("gateways.csv"), GetParam().Written);
}

const std::string kBom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Cases, TableFileEncoding,
    ::testing::Values(
        EncodingCase{"Utf8", kHeader + "ALPHA,Zo\xC3\xAB,1,,,\r\nBETA,b,2,,,\r\n", "Łukasz",
                     kHeader + "ALPHA,Zo\xC3\xAB,1,,,\r\nBETA,Łukasz,2,,,\r\n", "Zoë"},
        EncodingCase{"Utf8WithByteOrderMark",
                     kBom + kHeader + "ALPHA,Zo\xC3\xAB,1,,,\r\nBETA,b,2,,,\r\n", "Ελένη",
                     kBom + kHeader + "ALPHA,Zo\xC3\xAB,1,,,\r\nBETA,Ελένη,2,,,\r\n", "Zoë"},
        EncodingCase{"Windows1252", kHeader + "ALPHA,Zo\xEB,1,,,\r\nBETA,b,2,,,\r\n", "José €",
                     kHeader + "ALPHA,Zo\xEB,1,,,\r\nBETA,Jos\xE9 \x80,2,,,\r\n", "Zoë"},
        EncodingCase{"Windows1252GainingALetterItLacksBecomesUtf8",
                     kHeader + "ALPHA,Zo\xEB,1,,,\r\nBETA,b,2,,,\r\n", "Łukasz",
                     kHeader + "ALPHA,Zo\xC3\xAB,1,,,\r\nBETA,Łukasz,2,,,\r\n", "Zoë"},
        // One byte that is not UTF-8 makes the whole file Windows-1252, read and written so.
        EncodingCase{"Utf8ButForOneByte", kHeader + "ALPHA,Zo\xC3\xAB,1,,,\r\nBETA,\xE9,2,,,\r\n",
                     "x", kHeader + "ALPHA,Zo\xC3\xAB,1,,,\r\nBETA,x,2,,,\r\n",
                     "Zo\xC3\x83\xC2\xAB"},
        // A byte-order mark before a file that is UTF-8 but for a byte is still no header name.
        EncodingCase{"ByteOrderMarkAndOneByteNotUtf8",
                     kBom + kHeader + "ALPHA,Zo\xEB,1,,,\r\nBETA,b,2,,,\r\n", "x",
                     kBom + kHeader + "ALPHA,Zo\xEB,1,,,\r\nBETA,x,2,,,\r\n", "Zoë"},
        // A field holds 80 characters, however many bytes they take.
        EncodingCase{"EightyCharactersNotBytes", kHeader + "ALPHA,a,1,,,\r\nBETA,b,2,,,\r\n",
                     std::string(40, 'a') +
                         [] {
                           std::string polish;
                           for (int i = 0; i < 45; ++i) {
                             polish += "ł";
                           }
                           return polish;
                         }(),
                     kHeader + "ALPHA,a,1,,,\r\nBETA," + std::string(40, 'a') +
                         [] {
                           std::string polish;
                           for (int i = 0; i < 40; ++i) {
                             polish += "ł";
                           }
                           return polish;
                         }() +
                         ",2,,,\r\n",
                     "a"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace wrenly
