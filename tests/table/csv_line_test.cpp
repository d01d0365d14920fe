/*
 * Checks TRecordLine and EncodeCsvValue. TRecordLine keeps one record line's text and reads or
 * rewrites single values in place. EncodeCsvValue quotes a value only when it would otherwise
 * break the line. Values are counted by the separators outside double quotes. Reading removes
 * outer blanks and enclosing quotes and undoes doubled quotes. Writing changes only that value's
 * bytes, pads missing values and refuses lines that reading could not take back.
 */
#include "table/csv_line.h"

#include <gtest/gtest.h>

#include <memory>

#include "table/db_errors.h"

namespace wrenly {
namespace {

// Part repeated Times times; zero or fewer gives an empty string.
std::string Repeat(std::string_view Part, int Times) {
  std::string text;
  for (int i = 0; i < Times; ++i) {
    text += Part;
  }
  return text;
}

TEST(RecordLine, CountsOneValueMoreThanSeparatorsOutsideQuotes) {
  const struct {
    std::string_view Line;
    int Values;
  } cases[] = {
      {"", 1},
      {"KAPOW,,,,,", 6},
      {"a,\"b,c\",d", 3},
      {"\"a\"\"b,c\",d", 2},  // a doubled quote inside quotes does not end them
      {"ab\"c,d\"e,f", 2},    // a quote inside a value switches as well
      {"\"open,to,the end", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TRecordLine(std::string(c.Line), ',').ValueCount(), c.Values) << c.Line;
  }
}

TEST(RecordLine, AcceptsAtMost120Values) {
  // 119 separators give 120 values, the limit; one more makes the constructor throw ERangeError.
  EXPECT_EQ(TRecordLine(Repeat(",", 119), ',').ValueCount(), 120);
  try {
    TRecordLine(Repeat(",", 120), ',');
    FAIL() << "121 values were accepted";
  } catch (const ERangeError& error) {
    EXPECT_STREQ(error.what(),
                 "CsvData - Internal Limit of MAXCOLUMNS (120) reached. CSV Data has too many "
                 "columns");
  }
}

TEST(RecordLine, DecodesEachValue) {
  const struct {
    std::string_view Line;
    int Position;
    std::string_view Value;
  } cases[] = {
      {"  John \t,Smith", 0, "John"},
      {"a, \"x, y\" ,b", 1, "x, y"},
      {"\"say \"\"hi\"\"\"", 0, "say \"hi\""},
      {"\"\"\"\"\"\"", 0, "\"\""},
      {"\"\"", 0, ""},
      {"\"", 0, "\""},
      {"\"abc", 0, "\"abc"},
      {"abc\"", 0, "abc\""},
      {"\"a\\nb\\\\c\"", 0, "a\\nb\\\\c"},  // backslash sequences stay as they are
      {"a,b", 2, ""},
      {"a,b", 7, ""},
      {"KAPOW,,,,,", 5, ""},
      {"a,b,extra,more", 3, "more"},
  };
  // A lone or unmatched quote stays a literal character. A position past the last value reads as
  // empty. Values past the defined fields can still be read.
  for (const auto& c : cases) {
    EXPECT_EQ(TRecordLine(std::string(c.Line), ',').Value(c.Position), c.Value)
        << c.Line << " @" << c.Position;
  }
}

TEST(EncodeCsvValue, QuotesOnlyWhatWouldBreakTheLine) {
  const struct {
    std::string_view Text;
    std::string_view Encoded;
  } cases[] = {
      {"John", "John"},
      {"  lead and trail  ", "  lead and trail  "},
      {"a\\b", "a\\b"},
      {"", ""},
      {"Smith, John", "\"Smith, John\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"one\r\ntwo", "\"one\\r\\ntwo\""},
      {std::string_view("tab\t,bell\a,nul\0", 15), "\"tab\t,bell,nul\""},
      {"back\\slash,", "\"back\\slash,\""},
  };
  for (const auto& c : cases) {
    // Control characters other than tab are dropped, and CR and LF become the two-character
    // sequences \r and \n. Quotes are added only for the separator, a quote or a line break, never
    // for outer blanks.
    EXPECT_EQ(EncodeCsvValue(c.Text, ','), c.Encoded) << c.Text;
  }
  // Only the separator passed in forces quotes.
  EXPECT_EQ(EncodeCsvValue("a;b", ';'), "\"a;b\"");
  EXPECT_EQ(EncodeCsvValue("a,b", ';'), "a,b");
}

TEST(RecordLine, WritingAValueKeepsEveryOtherByte) {
  TRecordLine line(" a ,\"q,uoted\",  c  ,extra", ',');
  // The new value is quoted because of its comma; the blanks around the other values stay.
  line.SetValue(1, "new, value", ',');
  EXPECT_EQ(line.Text(), " a ,\"new, value\",  c  ,extra");
  line.SetValue(2, "", ',');
  EXPECT_EQ(line.Text(), " a ,\"new, value\",,extra");
  line.SetValue(0, "x", ',');
  EXPECT_EQ(line.Text(), "x,\"new, value\",,extra");
  EXPECT_EQ(line.Value(1), "new, value");
  EXPECT_EQ(line.Value(3), "extra");
}

TEST(RecordLine, WritingPastTheLastValueAddsEmptyValuesFirst) {
  TRecordLine line("KAPOW,me", ',');
  // Positions 2 to 4 get empty values so that 1234 lands at position 5.
  line.SetValue(5, "1234", ',');
  EXPECT_EQ(line.Text(), "KAPOW,me,,,,1234");
  // A default-constructed line is empty, so writing position 0 adds no separator.
  TRecordLine empty;
  empty.SetValue(0, "CLICKATELL", ',');
  EXPECT_EQ(empty.Text(), "CLICKATELL");
}

TEST(RecordLine, WrittenValuesReadBackAsTheyWereWritten) {
  // Except the blanks around a value, which reading always removes.
  const struct {
    std::string_view Written;
    std::string_view Read;
  } cases[] = {
      {"plain", "plain"},
      {"Smith, John", "Smith, John"},
      {"\"", "\""},
      {"say \"hi\", ok", "say \"hi\", ok"},
      {"  padded  ", "padded"},
      {"\"quoted\"", "\"quoted\""},
  };
  for (const auto& c : cases) {
    TRecordLine line("first,,last", ',');
    // A value written with its own quotes or padding is encoded first, so reading returns the
    // quotes but drops the padding.
    line.SetValue(1, c.Written, ',');
    EXPECT_EQ(line.Value(1), c.Read) << c.Written;
    EXPECT_EQ(line.Value(0), "first");
    EXPECT_EQ(line.Value(2), "last");
  }
}

// A hand-edited line whose last value opens a double quote that never closes: that value runs
// to the end of the line, and a separator added after it would be taken into it.
TEST(RecordLine, WritingIntoALineThatEndsInsideAQuoteKeepsEveryOtherValue) {
  const TRecordLine hand("Bob,,Smith,Bob 5\" Smith,+447700900001", ',');
  ASSERT_EQ(hand.ValueCount(), 4);
  for (int position = 0; position < 7; ++position) {
    TRecordLine line = hand;
    // Positions 4 to 6 lie past the open quote, so the write must not put separators inside it.
    line.SetValue(position, "0711 \"x\"", ',');
    EXPECT_EQ(line.Value(position), "0711 \"x\"") << "written @" << position;
    for (int other = 0; other < 7; ++other) {
      if (other != position) {
        EXPECT_EQ(line.Value(other), hand.Value(other))
            << "written @" << position << ", read @" << other;
      }
    }
  }
  // Values that are themselves quoted, and one holding nothing but the quote.
  for (const std::string_view text : {"a,\"b\"c\" d", "a,\"", "a,\t\"b\x01\"\"c \t"}) {
    const TRecordLine open{std::string(text), ','};
    TRecordLine line = open;
    line.SetValue(3, "z", ',');
    EXPECT_EQ(line.Value(1), open.Value(1)) << text;
    EXPECT_EQ(line.Value(3), "z") << text;
    EXPECT_EQ(line.ValueCount(), 4) << text;
  }
}

TEST(RecordLine, AFirstValueBeginningWithTwoAnglesIsQuotedSoTheLineStaysARecord) {
  TRecordLine line("KAPOW,me", ',');
  // Quoting hides the leading >> from the comment check when the line is read.
  line.SetValue(0, ">>KAPOW", ',');
  EXPECT_EQ(line.Text(), "\">>KAPOW\",me");
  EXPECT_EQ(line.Value(0), ">>KAPOW");
  line.SetValue(1, ">>me", ',');  // only the start of a line makes it a comment
  EXPECT_EQ(line.Text(), "\">>KAPOW\",>>me");
  line.SetValue(0, ">x>", ',');
  // ">x>" does not begin with two angles, so the line is left unquoted.
  EXPECT_EQ(line.Text(), ">x>,>>me");
}

TEST(RecordLine, ACopyKeepsItsTextWhenTheOriginalChangesOrGoes) {
  auto line = std::make_unique<TRecordLine>("a,b", ',');
  TRecordLine copy = *line;
  line->SetValue(0, "changed", ',');
  EXPECT_EQ(copy.Text(), "a,b");
  copy = *line;
  line.reset();
  EXPECT_EQ(copy.Value(0), "changed");
  EXPECT_EQ(copy.Value(1), "b");
}

TEST(RecordLine, RefusesAWriteThatWouldMakeTheLineUnreadable) {
  // Reading refuses lines of 2047 characters or more, so a line may never grow to that.
  const std::string start = "start," + std::string(1959, 'x') + ",";
  TRecordLine line(start, ',');
  line.SetValue(2, std::string(80, 'y'), ',');  // 2046 characters: still readable
  EXPECT_EQ(line.Text().size(), 2046u);
  try {
    // Lengthening "start" to "starts" would make 2047 characters, so the write throws.
    line.SetValue(0, "starts", ',');
    FAIL() << "a line of 2047 characters was made";
  } catch (const ECsvDataSetError& error) {
    // The message shows the first 40 characters of the refused line ("starts," plus 33 x's)
    // followed by "...".
    EXPECT_EQ(std::string(error.what()),
              "CSV string is too long: starts," + std::string(33, 'x') + "...");
  }
  // A refused write leaves the line as it was.
  EXPECT_EQ(line.Value(0), "start");
  EXPECT_EQ(line.Text().size(), 2046u);
}

}  // namespace
}  // namespace wrenly
