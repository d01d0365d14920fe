/*
 * Checks the CSV text reader and writer. ReadCsvText turns text into a TCsvContent whose Layout
 * maps each defined column to a value position in every TRecordLine. WriteCsvText and TCsvPieces
 * turn a layout and records back into text, and ParseCsvFieldDef splits a column definition.
 * Table-driven cases run through the CsvFile and CsvPieces fixtures. The remaining tests include a
 * randomized comparison against a simple one-line-at-a-time splitter. Expected records are
 * compared by decoding each defined column through the layout, so results do not depend on the
 * column order in a file's header.
 */
#include "table/csv_text.h"

#include <gtest/gtest.h>

#include <random>

#include "table/db_errors.h"

namespace wrenly {
namespace {

using TRows = std::vector<std::vector<std::string>>;

// Column definitions the accounts file's header is checked against; a header name outside this
// list is a read error.
const std::vector<std::string> kGatewayColumns = {"GATEWAY",   "USERNAME",   "PASSWORD",
                                                  "RECIPIENT", "ORIGINATOR", "APIID"};
// Column definitions of the contacts file, read with header validation turned off.
const std::vector<std::string> kContactColumns = {"FIRSTNAME", "MIDDLENAME", "LASTNAME", "FULLNAME",
                                                  "MOBILE1",   "MOBILE2",    "MOBILE3"};
// The accounts columns in definition order, ending in CR LF; this is also exactly what
// WriteCsvText writes as the header for DefinitionLayout(kGatewayColumns).
const std::string kGatewayHeader = "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\r\n";

// Every defined column's value of every record, in definition order.
TRows Decoded(const TCsvContent& Content, std::size_t Columns) {
  TRows rows;
  for (const TRecordLine& record : Content.Records) {
    std::vector<std::string>& row = rows.emplace_back();
    for (std::size_t column = 0; column < Columns; ++column) {
      // Positions maps a defined column index to that column's value index in the record. So a
      // file whose header puts APIID first still decodes in definition order, with APIID as the
      // sixth value.
      row.push_back(record.Value(Content.Layout.Positions[column]));
    }
  }
  return rows;
}

// A case either reads, throws ECsvDataSetError or throws ERangeError; the last two also compare
// the message.
enum TOutcome { kReads, kCsvError, kRangeError };

struct TFileCase {
  const char* Name;
  bool Contacts;  // the contacts file (header not examined) instead of the accounts file
  std::string Text;
  TOutcome Outcome;
  TRows Records;  // trailing empty values may be left out
  // Expected what() text; only used when Outcome is kCsvError or kRangeError.
  std::string Error;

  // Lets gtest print a failing case by its name instead of dumping the raw text bytes.
  friend void PrintTo(const TFileCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class CsvFile : public ::testing::TestWithParam<TFileCase> {};

TEST_P(CsvFile, ReadsAsExpected) {
  const TFileCase& c = GetParam();
  const auto& columns = c.Contacts ? kContactColumns : kGatewayColumns;
  // Only the accounts file has its header validated; every other format field keeps its default.
  const TCsvFormat format{.ValidateHeaderRow = !c.Contacts};
  // The file name becomes the prefix of every error message, as in "gateways.csv: ...".
  const std::string fileName = c.Contacts ? "contacts.csv" : "gateways.csv";
  try {
    const TCsvContent content = ReadCsvText(c.Text, columns, format, fileName);
    // ASSERT rather than EXPECT, so a text that should have failed stops before the record
    // comparison.
    ASSERT_EQ(c.Outcome, kReads) << "read without the error " << c.Error;
    TRows expected = c.Records;
    // Pads each expected row with empty strings up to the column count, so a case may stop at its
    // last nonempty value: {"KAPOW","me"} becomes six values with four empty.
    for (auto& row : expected) {
      row.resize(columns.size());
    }
    EXPECT_EQ(Decoded(content, columns.size()), expected);
  } catch (const ECsvDataSetError& error) {
    EXPECT_EQ(c.Outcome, kCsvError);
    EXPECT_EQ(error.what(), c.Error);
  } catch (const ERangeError& error) {
    EXPECT_EQ(c.Outcome, kRangeError);
    EXPECT_EQ(error.what(), c.Error);
  }
}

// Count comma-separated values "v0" to "v<Count-1>" with no line break, e.g. 3 gives "v0,v1,v2"; a
// Count below 2 still gives "v0".
std::string ManyValues(int Count) {
  std::string line = "v0";
  for (int i = 1; i < Count; ++i) {
    line += ",v" + std::to_string(i);
  }
  return line;
}

// Part concatenated Times times; zero or fewer times gives an empty string.
std::string Repeat(std::string_view Part, int Times) {
  std::string text;
  for (int i = 0; i < Times; ++i) {
    text += Part;
  }
  return text;
}

// The too-long message quotes the line's first 40 characters and then "..."; the 2047-character
// case is all 'x', hence the 40 x's.
const std::string kTooLong = "CSV string is too long: " + std::string(40, 'x') + "...";
// Raised as ERangeError both for a line of 121 values and for a header that makes lines that wide.
const std::string kTooManyColumns =
    "CsvData - Internal Limit of MAXCOLUMNS (120) reached. CSV Data has too many columns";

// Notable traces: once the header lacks columns, an empty line reads as a record of empty values
// while a ">>" line is still skipped. A header with no line break yields no records. The NUL ends
// the text, so "C" is never read. A 2046-character line reads, and 2047 fails even after a good
// line. A contacts line's values past the seventh column are not decoded. Case names double as
// test names, so each must be unique.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CsvFile,
    ::testing::Values(
        TFileCase{"DefinitionOrder",
                  false,
                  kGatewayHeader + "KAPOW,me,pw,,,\r\nCLICKATELL,you,secret,,,42\r\n",
                  kReads,
                  {{"KAPOW", "me", "pw"}, {"CLICKATELL", "you", "secret", "", "", "42"}}},
        TFileCase{"HeaderInLowerCase",
                  false,
                  "gateway,username,password,recipient,originator,apiid\r\nKAPOW,me\r\n",
                  kReads,
                  {{"KAPOW", "me"}}},
        TFileCase{"ApiIdFirst",
                  false,
                  "APIID,GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR\r\n42,CLICKATELL,you\r\n",
                  kReads,
                  {{"CLICKATELL", "you", "", "", "", "42"}}},
        TFileCase{"MissingColumnsReadEmpty",
                  false,
                  "GATEWAY,USERNAME\r\nKAPOW,me\r\n",
                  kReads,
                  {{"KAPOW", "me"}}},
        TFileCase{"MissingColumnsMakeEmptyLinesRecords",
                  false,
                  "GATEWAY,USERNAME\r\nKAPOW,me\r\n\r\nCLICKATELL\r\n>>note\r\n",
                  kReads,
                  {{"KAPOW", "me"}, {}, {"CLICKATELL"}}},
        TFileCase{"UnknownColumn",
                  false,
                  "GATEWAY,USERNAME,PHONE\r\nKAPOW,me,1\r\n",
                  kCsvError,
                  {},
                  "gateways.csv: ProcessCsvHeaderRow: Field PHONE found in file, but not in "
                  "field definitions"},
        TFileCase{"ByteOrderMark",
                  false,
                  "\xEF\xBB\xBFGATEWAY,USERNAME\r\nKAPOW,me\r\n",
                  kCsvError,
                  {},
                  "gateways.csv: ProcessCsvHeaderRow: Field \xEF\xBB\xBFGATEWAY found in file, "
                  "but not in field definitions"},
        TFileCase{"HeaderEndingInSeparator",
                  false,
                  "GATEWAY,USERNAME,\r\nKAPOW,me\r\n",
                  kCsvError,
                  {},
                  "gateways.csv: Error processing first line of CSV file"},
        TFileCase{"BlanksAndTypesInHeader",
                  false,
                  " GATEWAY\t, username : String ,APIID:Integer\r\nKAPOW,me,1\r\n",
                  kReads,
                  {{"KAPOW", "me", "", "", "", "1"}}},
        TFileCase{"EmptyHeaderLine",
                  false,
                  "\r\nKAPOW,me,pw,,,7\r\n",
                  kReads,
                  {{"KAPOW", "me", "pw", "", "", "7"}}},
        TFileCase{"EmptyFile", false, "", kReads, {}},
        TFileCase{"HeaderWithoutLineBreak",
                  false,
                  "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID",
                  kReads,
                  {}},
        TFileCase{"QuotesAndDoubledQuotes",
                  false,
                  kGatewayHeader + "\"KAP,OW\",\"say \"\"hi\"\"\",\"\",x\r\n",
                  kReads,
                  {{"KAP,OW", "say \"hi\"", "", "x"}}},
        TFileCase{"BlanksAroundValues",
                  false,
                  kGatewayHeader + "  KAPOW \t,\t me  ,\" padded \"\r\n",
                  kReads,
                  {{"KAPOW", "me", " padded "}}},
        TFileCase{"CommentsAndEmptyLinesSkipped",
                  false,
                  kGatewayHeader + ">>comment\r\n\r\nKAPOW\r\n>>x,y\r\n\r\n",
                  kReads,
                  {{"KAPOW"}}},
        TFileCase{
            "LineFeeds", false, "GATEWAY,USERNAME\nA,1\nB,2\n", kReads, {{"A", "1"}, {"B", "2"}}},
        TFileCase{"CarriageReturns",
                  false,
                  "GATEWAY,USERNAME\rA,1\rB,2",
                  kReads,
                  {{"A", "1"}, {"B", "2"}}},
        TFileCase{"MixedLineBreaks",
                  false,
                  kGatewayHeader + "A\nB\rC\r\n\nD",
                  kReads,
                  {{"A"}, {"B"}, {"C"}, {"D"}}},
        TFileCase{"NulEndsTheText",
                  false,
                  kGatewayHeader + std::string("A\r\nB\0\r\nC\r\n", 9),
                  kReads,
                  {{"A"}, {"B"}}},
        TFileCase{"LineOf2046Characters",
                  false,
                  kGatewayHeader + std::string(2046, 'x'),
                  kReads,
                  {{std::string(2046, 'x')}}},
        TFileCase{"LineOf2047Characters",
                  false,
                  kGatewayHeader + "ok\r\n" + std::string(2047, 'x') + "\r\n",
                  kCsvError,
                  {},
                  kTooLong},
        TFileCase{"LineOf120Values",
                  true,
                  "h\r\n" + ManyValues(120),
                  kReads,
                  {{"v0", "v1", "v2", "v3", "v4", "v5", "v6"}}},
        TFileCase{
            "LineOf121Values", true, "h\r\n" + ManyValues(121), kRangeError, {}, kTooManyColumns},
        // Reading gives every line a value per missing column, so a header that repeats a name
        // can make lines of more values than can be read back once written.
        TFileCase{"RepeatedNamesAndMissingColumnsMake120Values",
                  false,
                  Repeat("gateway,", 115) + "USERNAME\r\nKAPOW,me\r\n",
                  kReads,
                  {{}}},
        TFileCase{"RepeatedNamesAndMissingColumnsMake121Values",
                  false,
                  Repeat("gateway,", 116) + "USERNAME\r\nKAPOW,me\r\n",
                  kRangeError,
                  {},
                  kTooManyColumns},
        TFileCase{"HeaderOf2048Characters",
                  false,
                  "GATEWAY" + std::string(2041, ' '),
                  kRangeError,
                  {},
                  kTooManyColumns},
        TFileCase{"ContactsHeaderIgnored",
                  true,
                  "\xEF\xBB\xBFwhatever,PHONE,\r\nJohn,,Smith,John Smith,0711\r\n",
                  kReads,
                  {{"John", "", "Smith", "John Smith", "0711"}}},
        TFileCase{"ContactsLongHeaderIgnored",
                  true,
                  std::string(3000, 'h') + "\r\n\r\nJohn\r\n",
                  kReads,
                  {{"John"}}},
        TFileCase{"ContactsFewerAndMoreValues",
                  true,
                  "h\r\nJohn\r\nA,B,C,D,E,F,G,extra1,extra2\r\n",
                  kReads,
                  {{"John"}, {"A", "B", "C", "D", "E", "F", "G"}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Text() keeps the line exactly as read, without its line break, including blanks, quotes and a
// value past the defined columns.
TEST(CsvFileText, KeepsRecordLinesAsTheyWereRead) {
  const std::string text = kGatewayHeader + " KAPOW , \"me\" ,,,,,extra\r\n";
  // An empty format means the defaults: the first line is a header and is validated.
  const TCsvContent content = ReadCsvText(text, kGatewayColumns, {}, "gateways.csv");
  ASSERT_EQ(content.Records.size(), 1u);
  EXPECT_EQ(content.Records[0].Text(), " KAPOW , \"me\" ,,,,,extra");
}

// The header comes from the layout, then each record's Text() followed by CR LF. No records gives
// the header alone, and HasHeaderRow false leaves the header out.
TEST(CsvFileText, WritesEveryLineWithCrLf) {
  const TCsvLayout layout = DefinitionLayout(kGatewayColumns);
  std::vector<TRecordLine> records;
  // A TRecordLine is built from a line's text and the separator it is split on.
  records.emplace_back("KAPOW,,,,,", ',');
  records.emplace_back("CLICKATELL,me,\"p,w\",,,42", ',');
  EXPECT_EQ(WriteCsvText(layout, records, {}),
            kGatewayHeader + "KAPOW,,,,,\r\nCLICKATELL,me,\"p,w\",,,42\r\n");
  EXPECT_EQ(WriteCsvText(layout, {}, {}), kGatewayHeader);
  EXPECT_EQ(WriteCsvText(DefinitionLayout({"GATEWATY"}), {}, {}), "GATEWATY\r\n");
  EXPECT_EQ(WriteCsvText(layout, records, {.HasHeaderRow = false}),
            "KAPOW,,,,,\r\nCLICKATELL,me,\"p,w\",,,42\r\n");
}

TEST(CsvFileText, WritesTheHeaderInTheOrderOfTheFileItRead) {
  // The file's own columns first, then the defined ones it lacked: header and values agree.
  const std::string read = "apiid,Gateway,USERNAME\n42,CLICKATELL,you\n>>gone\n7,KAPOW\n";
  // The header names APIID, GATEWAY and USERNAME; the layout appends the three defined columns it
  // lacks, after them.
  const TCsvContent content = ReadCsvText(read, kGatewayColumns, {}, "gateways.csv");
  const std::string written = WriteCsvText(content.Layout, content.Records, {});
  // Names are written as defined, not as read. Each line gains one empty value per missing column:
  // "7,KAPOW" becomes five values, and a position past a line's last value decodes empty. The
  // comment line is dropped, and the LF breaks become CR LF.
  EXPECT_EQ(written,
            "APIID,GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR\r\n"
            "42,CLICKATELL,you,,,\r\n"
            "7,KAPOW,,,\r\n");
  // Reading the written text back must decode the same six values per record as the first read.
  const TCsvContent again = ReadCsvText(written, kGatewayColumns, {}, "gateways.csv");
  EXPECT_EQ(Decoded(again, 6), Decoded(content, 6));
}

// Without a header row the first line is an ordinary record, so "GATEWAY" is read as a value.
TEST(CsvFileText, ReadsEveryLineAsARecordWithoutAHeaderRow) {
  const TCsvContent content =
      ReadCsvText("GATEWAY\r\nKAPOW\r\n", kGatewayColumns, {.HasHeaderRow = false}, "x");
  EXPECT_EQ(Decoded(content, 1), (TRows{{"GATEWAY"}, {"KAPOW"}}));
}

// The lines of Text as the reader's rules give them, one at a time: the reference the reader,
// which finds lines and values in one pass, must agree with.
std::vector<std::string> RecordLinesOf(std::string_view Text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  // Reference rules: a CR, an LF or a CR LF ends a line, quotes included. Empty lines and lines
  // beginning with ">>" are dropped.
  while (begin < Text.size()) {
    std::size_t end = Text.find_first_of("\r\n", begin);
    end = end == std::string_view::npos ? Text.size() : end;
    const std::string_view line = Text.substr(begin, end - begin);
    if (!line.empty() && !line.starts_with(">>")) {
      lines.emplace_back(line);
    }
    // A CR LF is consumed as one break, so "\r\r" gives an empty, dropped line. At the text's end
    // the substr is empty and begin passes size, ending the loop.
    begin = end + (Text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

TEST(CsvFileText, FindsTheLinesAndValuesThatTheLineSplitterFinds) {
  // Random texts of the characters that matter, long enough to cross the reader's blocks: a
  // quote or a doubled quote or a CR LF at a block's edge, short lines and long ones.
  std::mt19937 random(17);
  // Repeated characters are drawn more often, and '>' makes ">>" comment lines appear by chance.
  const std::string alphabet = ",,,\"\"\r\n\naaaa >";
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 89, so empty texts are covered too.
    std::string text(random() % 90, ' ');
    for (char& c : text) {
      c = alphabet[random() % alphabet.size()];
    }
    // No header row, so every line the reference keeps must also be a record here.
    const TCsvContent content = ReadCsvText(text, kContactColumns, {.HasHeaderRow = false}, "x");
    const std::vector<std::string> lines = RecordLinesOf(text);
    // Streaming the text reports the exact input that diverged.
    ASSERT_EQ(content.Records.size(), lines.size()) << text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const TRecordLine& read = content.Records[i];
      // Each reference line is split on its own by the TRecordLine constructor. The reader's
      // one-pass split must match it in text, value count and every value.
      const TRecordLine expected(lines[i], ',');
      ASSERT_EQ(read.Text(), expected.Text()) << text;
      ASSERT_EQ(read.ValueCount(), expected.ValueCount()) << text;
      for (int value = 0; value < expected.ValueCount(); ++value) {
        ASSERT_EQ(read.Value(value), expected.Value(value)) << text;
      }
    }
  }
}

TEST(CsvFileText, ChecksALinesLengthBeforeItsValues) {
  // Contacts format, so the "h" header line is not examined.
  const TCsvFormat contacts{.ValidateHeaderRow = false};
  // 121 values: too many; as long again: too long, whatever else is wrong with it.
  const std::string many = ManyValues(121);
  // A line of 121 values after a good line raises ERangeError, not a CSV error.
  EXPECT_THROW(ReadCsvText("h\r\nJohn\r\n" + many + "\r\n", kContactColumns, contacts, "x"),
               ERangeError);
  // Too many values and more than 2046 characters at once: ECsvLineTooLong is expected, so the
  // length is checked first.
  const std::string both = many + std::string(2047, ',');
  EXPECT_THROW(ReadCsvText("h\r\n" + both, kContactColumns, contacts, "x"), ECsvLineTooLong);
  // Quoted, the separators are inside one value: long, but of few values.
  const std::string quoted = "\"" + std::string(1900, ',') + "\"" + std::string(60, ',');
  // The quoted run of 1900 commas is one value, and the 60 separators after it add 60 more: 61
  // values in a 1962-character line.
  EXPECT_EQ(
      ReadCsvText("h\n" + quoted + "\n", kContactColumns, contacts, "x").Records[0].ValueCount(),
      61);
}

struct TPiecesCase {
  const char* Name;
  std::string Text;
  std::size_t Pieces;  // with the second record written
};

class CsvPieces : public ::testing::TestWithParam<TPiecesCase> {};

// The records the reader left alone are written from the text it read; the bytes written are
// always those of WriteCsvText.
TEST_P(CsvPieces, WriteWhatWriteCsvTextWritesReusingTheTextRead) {
  const TPiecesCase& c = GetParam();
  // Accounts header, validated, so the layout follows the file's own header.
  TCsvContent content = ReadCsvText(c.Text, kGatewayColumns, {}, "gateways.csv");
  // At least two records are needed, because the second one is changed.
  ASSERT_GE(content.Records.size(), 2u);
  // The new value holds the separator, so the written line must quote it.
  content.Records[1].SetValue(1, "you, too", ',');
  // Pieces are string_views, so content and its Store must outlive any use of them.
  const TCsvPieces pieces(content.Layout, content.Records, {}, content.Store.get());
  std::string joined;
  for (const std::string_view piece : pieces.Pieces()) {
    joined += piece;
  }
  // Joined, the pieces must be byte-identical to WriteCsvText's output for the same records.
  EXPECT_EQ(joined, WriteCsvText(content.Layout, content.Records, {}));
  // The count shows how much of the read text could be reused as runs instead of rewritten.
  EXPECT_EQ(pieces.Pieces().size(), c.Pieces);
}

INSTANTIATE_TEST_SUITE_P(
    ReadFiles, CsvPieces,
    ::testing::Values(
        // Header, the first record from the text, the written one, the rest from the text.
        TPiecesCase{"CrLf", kGatewayHeader + "A,me\r\nB,me\r\nC\r\nD,\"x,y\"\r\n", 4},
        // The CR LF the file lacks is copied, with the line before it.
        TPiecesCase{"LastLineWithoutBreak", kGatewayHeader + "A\r\nB\r\nC\r\nD", 5},
        // LF lines are written with CR LF: every one a copy, all in one piece.
        TPiecesCase{"Lf", "GATEWAY,USERNAME,PASSWORD,RECIPIENT,ORIGINATOR,APIID\nA\nB\nC\n", 1},
        // A comment or empty line between two records parts their text.
        TPiecesCase{"CommentBetween", kGatewayHeader + "A\r\nB\r\nC\r\n>>note\r\n\r\nD\r\n", 5},
        // Missing columns are added to every line read: all copied.
        TPiecesCase{"HeaderLackingColumns", "GATEWAY\r\nA\r\nB\r\n", 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Names are split on the given separator and trimmed of blanks and tabs. A ':' or a ';' that is
// not the separator starts a type, which is dropped.
TEST(CsvFieldDef, SplitsNamesAndDropsBlanksAndTypes) {
  EXPECT_EQ(ParseCsvFieldDef("FIRSTNAME, MIDDLENAME ,\tLAST:String,AGE;Integer", ','),
            (std::vector<std::string>{"FIRSTNAME", "MIDDLENAME", "LAST", "AGE"}));
  EXPECT_EQ(ParseCsvFieldDef("A;B:x", ';'), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ParseCsvFieldDef("GATEWATY", ','), (std::vector<std::string>{"GATEWATY"}));
  // An empty definition gives no names.
  EXPECT_TRUE(ParseCsvFieldDef("", ',').empty());
}

// 120 names are accepted and 121 raise ERangeError. A definition of 2048 characters raises
// ERangeError even though it holds one name.
TEST(CsvFieldDef, RefusesMoreThan120ColumnsOrAVeryLongDefinition) {
  EXPECT_EQ(ParseCsvFieldDef(ManyValues(120), ',').size(), 120u);
  EXPECT_THROW(ParseCsvFieldDef(ManyValues(121), ','), ERangeError);
  EXPECT_THROW(ParseCsvFieldDef("A" + std::string(2047, ' '), ','), ERangeError);
}

}  // namespace
}  // namespace wrenly
