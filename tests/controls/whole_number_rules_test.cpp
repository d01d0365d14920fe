/*
 * Checks the whole-number edit rules. After replays one keystroke through WholeNumberAcceptsChar,
 * or one paste through WholeNumberPastedPart, and splices what is kept over the box's selection,
 * so each EditCase compares the box's final text. WholeNumberValue is checked to give the text's
 * int, or 0 for text that is empty, only a sign, badly formed or outside int's range.
 * UpDownPosition is checked to step within 0..100, stopping or wrapping at the ends.
 */
#include "controls/whole_number_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace wrenly {
namespace {

// What the box holds after Input is typed (one character) or pasted in place of its selection.
std::string After(const TEditBoxState& Box, const std::string& Input, bool Typed) {
  // A copy, so Box itself stays as it was.
  std::string text = Box.Text;
  std::string inserted;
  if (Typed) {
    // A refused character leaves the selection in place: "12" with "a" typed stays "12".
    if (!WholeNumberAcceptsChar(Box, Input.front())) {
      return text;
    }
    inserted = Input;
  } else {
    // The paste rules filter Input, and whatever is left replaces the selection, even when nothing
    // is left: "45" fully selected with "abc" pasted becomes "".
    inserted = WholeNumberPastedPart(Box, Input);
  }
  // For example, "12" with the caret at 1 and no selection, with "5" typed: replace(1, 0, "5")
  // gives "152".
  return text.replace(Box.SelStart, Box.SelLength, inserted);
}

struct EditCase {
  const char* Name;
  TEditBoxState Box;
  std::string Input;
  bool Typed;
  std::string Result;
};
// Makes gtest print only the case's name when a case fails.
void PrintTo(const EditCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class WholeNumberEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(WholeNumberEdit, TakesDigitsAndOneLeadingSign) {
  EXPECT_EQ(After(GetParam().Box, GetParam().Input, GetParam().Typed), GetParam().Result);
}

// Names for EditCase::Typed, so each row says how its Input arrives.
constexpr bool kTyped = true;
constexpr bool kPasted = false;

// The last argument names each generated test after its case's Name.
INSTANTIATE_TEST_SUITE_P(
    TypingAndPasting, WholeNumberEdit,
    ::testing::Values(
        EditCase{"DigitTypedAnywhere", {"12", 1, 0}, "5", kTyped, "152"},
        EditCase{"DigitTypedBeforeASign", {"-5", 0, 0}, "3", kTyped, "3-5"},
        EditCase{"LetterRefused", {"12", 2, 0}, "a", kTyped, "12"},
        EditCase{"BlankRefused", {"12", 0, 0}, " ", kTyped, "12"},
        EditCase{"MinusFirst", {"12", 0, 0}, "-", kTyped, "-12"},
        EditCase{"PlusIntoAnEmptyBox", {"", 0, 0}, "+", kTyped, "+"},
        EditCase{"MinusAfterTheFirstCharacter", {"12", 1, 0}, "-", kTyped, "12"},
        EditCase{"SecondSignRefused", {"-12", 0, 0}, "+", kTyped, "-12"},
        EditCase{"SignOverTheSelectedSign", {"-12", 0, 1}, "+", kTyped, "+12"},
        EditCase{"SignOverSelectedDigits", {"12", 0, 2}, "-", kTyped, "-"},
        EditCase{"SignOverASelectionFurtherOn", {"12", 1, 1}, "-", kTyped, "12"},
        EditCase{"PasteKeepsTheDigits", {"", 0, 0}, "1a2 b3", kPasted, "123"},
        EditCase{"PasteKeepsALeadingSign", {"", 0, 0}, "-42", kPasted, "-42"},
        EditCase{"PasteDropsASignFurtherOn", {"", 0, 0}, "4-2", kPasted, "42"},
        EditCase{"PasteDropsASecondSign", {"", 0, 0}, "--7", kPasted, "-7"},
        EditCase{"PasteDropsASignWhereTheBoxHasOne", {"-5", 0, 0}, "+3", kPasted, "3-5"},
        EditCase{"PasteReplacesTheSelection", {"123", 0, 3}, "-7x", kPasted, "-7"},
        EditCase{"PasteAfterTheText", {"12", 2, 0}, "-3", kPasted, "123"},
        EditCase{"PasteDropsLineBreaksAndTabs", {"", 0, 0}, "1\r\n2\t", kPasted, "12"},
        EditCase{"PasteOfNothingTakenClearsTheSelection", {"45", 0, 2}, "abc", kPasted, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(WholeNumberValue, IsTheIntegerOfTheTextOrZero) {
  const struct {
    const char* Text;
    int Value;
  } cases[] = {
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"12", 12},
      {"+12", 12},
      {"-12", -12},
      {"007", 7},
      {"-0", 0},
      {"2147483647", INT_MAX},
      {"2147483648", 0},
      {"-2147483648", INT_MIN},
      {"-2147483649", 0},
      {"3-5", 0},
      {"+-1", 0},
      {"--1", 0},
      {" 1", 0},
      {"1 ", 0},
  };
  // Text one past INT_MAX or one below INT_MIN gives 0 rather than a clamped value.
  for (const auto& c : cases) {
    EXPECT_EQ(WholeNumberValue(c.Text), c.Value) << '"' << c.Text << '"';
  }
}

TEST(UpDownPosition, StepsWithinTheRangeAndStopsOrWrapsAtItsEnds) {
  const struct {
    int Current;
    int Delta;
    bool Wrap;
    int Position;
  } cases[] = {
      {5, 1, false, 6},     {5, -1, false, 4},    {100, 1, false, 100}, {0, -1, false, 0},
      {150, -1, false, 99}, {150, 1, false, 100}, {-5, 1, false, 1},    {-5, -1, false, 0},
      {100, 1, true, 0},    {0, -1, true, 100},   {99, 1, true, 100},
  };
  // Every row uses the range 0..100. A current value outside it is brought back: 150 down gives
  // 99, and -5 up gives 1.
  for (const auto& c : cases) {
    EXPECT_EQ(UpDownPosition(c.Current, c.Delta, 0, 100, c.Wrap), c.Position)
        << c.Current << (c.Delta > 0 ? " up" : " down") << (c.Wrap ? ", wrapping" : "");
  }
}

}  // namespace
}  // namespace wrenly
