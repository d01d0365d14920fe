/*
 * Tests the SMS text functions against character tables typed independently of the program's own.
 * GsmSeptets and IsPlainCharacter are checked for every BMP code point. CountSms is checked for
 * the encoding it picks, its units and parts, and the characters that forced UCS-2. The helpers
 * that prepare a message and its number are checked with small case tables. Two plain alphabets
 * run through all of it: Gsm, the full 7-bit set, and Latin1Gsm, the same set minus what
 * ISO-8859-1 lacks. Each parameterised suite has a PrintTo, so failures show the case name.
 */
#include "gateway/sms_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace wrenly {
namespace {

// Repeats Piece Count times, to build texts exactly at a boundary; Times(161, "a") is one septet
// over a single SMS.
std::string Times(std::size_t Count, std::string_view Piece) {
  std::string text;
  for (std::size_t i = 0; i < Count; ++i) {
    text.append(Piece);
  }
  return text;
}

// Formats a code point for failure messages with at least four hex digits: 0x41 gives "U+0041" and
// 0x1F600 gives "U+1F600". The 16-byte buffer has room for any char32_t value.
std::string Hex(char32_t Character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(Character));
  return text;
}

// The GSM 03.38 tables as the standard lists them, typed here independently of the program's.
const std::u32string kBasicTable =
    U"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
    U"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
// These characters are reached through the escape septet, so each one costs two septets.
const std::u32string kExtensionTable = U"\f^{}\\[~]|€";
// The characters of both tables that ISO-8859-1 does not hold.
const std::u32string kNotInLatin1 = U"ΔΦΓΛΩΠΨΣΘΞ€";

// Visits every code point from 0 to 0xFFFF, surrogates included, and works out the expected
// answers from the tables alone. A character in the basic table costs one septet, one in the
// extension table costs two, and any other costs none. A character is plain in Latin1Gsm only if
// it is plain in Gsm and not in kNotInLatin1. ASSERT stops at the first mismatch, so a wrong table
// does not print thousands of failures.
TEST(GsmAlphabet, HoldsExactlyTheStandardTablesThroughoutTheBmp) {
  ASSERT_EQ(kBasicTable.size(), 127u);  // 128 septets, one of them the escape
  ASSERT_EQ(kExtensionTable.size(), 10u);
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const bool basic = kBasicTable.find(c) != std::u32string::npos;
    const bool extension = kExtensionTable.find(c) != std::u32string::npos;
    const int septets = basic ? 1 : extension ? 2 : 0;
    // latin1 is true even for code points in neither table; it only counts together with septets >
    // 0.
    const bool latin1 = kNotInLatin1.find(c) == std::u32string::npos;
    ASSERT_EQ(GsmSeptets(c), septets) << Hex(c);
    ASSERT_EQ(IsPlainCharacter(c, TPlainAlphabet::Gsm), septets > 0) << Hex(c);
    ASSERT_EQ(IsPlainCharacter(c, TPlainAlphabet::Latin1Gsm), septets > 0 && latin1) << Hex(c);
  }
}

// Single characters, many of them look-alikes of alphabet characters or values a lookup table
// could confuse with a free slot, counted from their UTF-8 form.
struct CharacterCase {
  const char* Name;
  std::string Utf8;
  char32_t Character;
  // This is 0 for a character in neither table.
  int Septets;
  bool PlainInGsm;
  bool PlainInLatin1Gsm;
};
void PrintTo(const CharacterCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class CharacterTest : public ::testing::TestWithParam<CharacterCase> {};

// For each alphabet, a message holding only this character must be GSM 7-bit and cost its septets
// when the character is plain. Otherwise it must be UCS-2, cost one UTF-16 unit (two above
// U+FFFF), and name the character as the one that made it Unicode.
TEST_P(CharacterTest, CountsInEachAlphabet) {
  const CharacterCase& c = GetParam();
  EXPECT_EQ(GsmSeptets(c.Character), c.Septets);
  EXPECT_EQ(IsPlainCharacter(c.Character, TPlainAlphabet::Gsm), c.PlainInGsm);
  EXPECT_EQ(IsPlainCharacter(c.Character, TPlainAlphabet::Latin1Gsm), c.PlainInLatin1Gsm);
  for (const auto& [alphabet, plain] : {std::pair{TPlainAlphabet::Gsm, c.PlainInGsm},
                                        std::pair{TPlainAlphabet::Latin1Gsm, c.PlainInLatin1Gsm}}) {
    SCOPED_TRACE(alphabet == TPlainAlphabet::Gsm ? "Gsm" : "Latin1Gsm");
    const TSmsCount count = CountSms(c.Utf8, alphabet);
    EXPECT_EQ(count.Encoding, plain ? TSmsEncoding::Gsm7 : TSmsEncoding::Ucs2);
    EXPECT_EQ(count.Units,
              plain ? static_cast<std::size_t>(c.Septets) : (c.Character > 0xFFFF ? 2u : 1u));
    EXPECT_EQ(count.UnicodeCharacters, plain ? U"" : std::u32string(1, c.Character));
  }
}

// '@' sits in septet zero and must not be taken for an empty slot. Null, Escape, Tab and Backtick
// are values absent from both tables. The euro and Greek Delta are plain for Gsm but not for
// Latin1Gsm, and Greek capital Alpha looks like 'A' but is not plain.
INSTANTIATE_TEST_SUITE_P(
    Alphabet, CharacterTest,
    ::testing::Values(
        CharacterCase{"AtSignInSeptetZero", "@", U'@', 1, true, true},
        CharacterCase{"Null", std::string(1, '\0'), U'\0', 0, false, false},
        CharacterCase{"EscapeIsNoCharacter", "\x1B", U'\x1B', 0, false, false},
        CharacterCase{"LineFeed", "\n", U'\n', 1, true, true},
        CharacterCase{"Tab", "\t", U'\t', 0, false, false},
        CharacterCase{"Backtick", "`", U'`', 0, false, false},
        CharacterCase{"DollarSign", "$", U'$', 1, true, true},
        CharacterCase{"Pound", "£", U'£', 1, true, true},
        CharacterCase{"Currency", "¤", U'¤', 1, true, true},
        CharacterCase{"NoBreakSpace", "\u00A0", U'\u00A0', 0, false, false},
        CharacterCase{"EAcute", "é", U'é', 1, true, true},
        CharacterCase{"SmallAGrave", "à", U'à', 1, true, true},
        CharacterCase{"CapitalAGrave", "À", U'À', 0, false, false},
        CharacterCase{"CapitalCCedilla", "Ç", U'Ç', 1, true, true},
        // The standard's 0x09 is the capital; the small letter is sent as Unicode, as typed.
        CharacterCase{"SmallCCedilla", "ç", U'ç', 0, false, false},
        CharacterCase{"FormFeed", "\f", U'\f', 2, true, true},
        CharacterCase{"OpeningBracket", "[", U'[', 2, true, true},
        CharacterCase{"Backslash", "\\", U'\\', 2, true, true},
        CharacterCase{"Euro", "€", U'€', 2, true, false},
        CharacterCase{"GreekDelta", "Δ", U'Δ', 1, true, false},
        CharacterCase{"GreekCapitalAlpha", "Α", U'Α', 0, false, false},
        CharacterCase{"LStroke", "ł", U'ł', 0, false, false},
        CharacterCase{"RightSingleQuote", "’", U'’', 0, false, false},
        CharacterCase{"Emoji", "😀", U'😀', 0, false, false}),
    [](const ::testing::TestParamInfo<CharacterCase>& Info) { return Info.param.Name; });

struct CountCase {
  const char* Name;
  std::string Text;
  TPlainAlphabet Alphabet;
  TSmsEncoding Encoding;
  std::size_t Units;
  std::size_t Parts;
};
void PrintTo(const CountCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class CountSmsTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountSmsTest, CountsUnitsAndParts) {
  const CountCase& c = GetParam();
  const TSmsCount count = CountSms(c.Text, c.Alphabet);
  EXPECT_EQ(count.Encoding, c.Encoding);
  EXPECT_EQ(count.Units, c.Units);
  EXPECT_EQ(count.Parts, c.Parts);
  // PerSms is what a single SMS holds: 160 units in GSM 7-bit, 70 in UCS-2.
  EXPECT_EQ(count.PerSms, c.Encoding == TSmsEncoding::Gsm7 ? 160u : 70u);
}

// Short aliases so that each case below fits on a line or two.
constexpr TPlainAlphabet kGsm = TPlainAlphabet::Gsm;
constexpr TPlainAlphabet kLatin1Gsm = TPlainAlphabet::Latin1Gsm;
constexpr TSmsEncoding kGsm7 = TSmsEncoding::Gsm7;
constexpr TSmsEncoding kUcs2 = TSmsEncoding::Ucs2;

// The cases show that a part of a longer message holds 153 septets (306 fill two, 307 need three)
// or 67 UCS-2 units, while a text of up to 160 or 70 is one SMS. Trace: for Latin1Gsm the euro
// forces UCS-2, so 159 "a" plus "€" is 160 units, more than 2 × 67, which makes three parts. An
// empty text still counts as one part. The stray-byte literal is split because "b" would otherwise
// continue the \xFF escape.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, CountSmsTest,
    ::testing::Values(
        CountCase{"EmptyIsOnePart", "", kGsm, kGsm7, 0, 1},
        CountCase{"OneFullGsmSms", Times(160, "a"), kGsm, kGsm7, 160, 1},
        CountCase{"OneSeptetOverGsm", Times(161, "a"), kGsm, kGsm7, 161, 2},
        CountCase{"TwoFullGsmParts", Times(306, "a"), kGsm, kGsm7, 306, 2},
        CountCase{"OneSeptetOverTwoGsmParts", Times(307, "a"), kGsm, kGsm7, 307, 3},
        CountCase{"ExtensionFillsOneSms", Times(158, "a") + "€", kGsm, kGsm7, 160, 1},
        CountCase{"ExtensionTipsOverOneSms", Times(159, "a") + "€", kGsm, kGsm7, 161, 2},
        CountCase{"LatinExtensionTipsOver", Times(159, "a") + "]", kLatin1Gsm, kGsm7, 161, 2},
        // 306 septets would fill two parts, but the pair does not fit at the end of the first.
        CountCase{"EscapePairNotSplit", Times(152, "a") + "€" + Times(152, "a"), kGsm, kGsm7, 306,
                  3},
        CountCase{"CrLfCountsTwo", "\r\n", kGsm, kGsm7, 2, 1},
        CountCase{"CrLfFillsOneSms", Times(158, "a") + "\r\n", kGsm, kGsm7, 160, 1},
        CountCase{"CrLfTipsOverOneSms", Times(159, "a") + "\r\n", kGsm, kGsm7, 161, 2},
        CountCase{"AllGsmCharactersCountOne", Times(16, "ΔÇ@£ß\nà¿§ü"), kGsm, kGsm7, 160, 1},
        CountCase{"OneFullUcs2Sms", Times(70, "ł"), kGsm, kUcs2, 70, 1},
        CountCase{"OneUnitOverUcs2", Times(71, "ł"), kGsm, kUcs2, 71, 2},
        CountCase{"TwoFullUcs2Parts", Times(134, "ł"), kGsm, kUcs2, 134, 2},
        CountCase{"OneUnitOverTwoUcs2Parts", Times(135, "ł"), kGsm, kUcs2, 135, 3},
        CountCase{"OneUnicodeCharacterMakesAllUcs2", Times(69, "a") + "ł", kGsm, kUcs2, 70, 1},
        CountCase{"ExtensionCountsOneInUcs2", Times(68, "€") + "ł", kGsm, kUcs2, 69, 1},
        CountCase{"CrLfCountsTwoInUcs2", "ł\r\n", kGsm, kUcs2, 3, 1},
        CountCase{"EmojiFillsOneSms", Times(68, "a") + "😀", kGsm, kUcs2, 70, 1},
        CountCase{"EmojiTipsOverOneSms", Times(69, "a") + "😀", kGsm, kUcs2, 71, 2},
        // 134 units would fill two parts, but the pair does not fit at the end of the first.
        CountCase{"SurrogatePairNotSplit", Times(66, "ł") + "😀" + Times(66, "ł"), kGsm, kUcs2, 134,
                  3},
        CountCase{"EuroIsUnicodeForLatin1Gsm", Times(159, "a") + "€", kLatin1Gsm, kUcs2, 160, 3},
        CountCase{"DeltaIsUnicodeForLatin1Gsm", "ΔΔ", kLatin1Gsm, kUcs2, 2, 1},
        CountCase{"EAcuteIsPlainForLatin1Gsm", Times(160, "é"), kLatin1Gsm, kGsm7, 160, 1},
        // Every byte that starts no character is one U+FFFD.
        CountCase{"StrayByteIsUnicode",
                  "a\xFF"
                  "b",
                  kGsm, kUcs2, 3, 1},
        CountCase{"EncodedSurrogateIsUnicode", "\xED\xA0\x80", kGsm, kUcs2, 3, 1},
        CountCase{"TruncatedCharacterIsUnicode", "\xE2\x82", kGsm, kUcs2, 2, 1}),
    [](const ::testing::TestParamInfo<CountCase>& Info) { return Info.param.Name; });

// Each character that forced UCS-2 is listed once, in the order it first appears. For Gsm the euro
// is not listed, since the extension table holds it. Any number of stray bytes appear as one
// U+FFFD.
TEST(CountSms, NamesEachCharacterThatMadeItUnicodeOnceInOrder) {
  struct Case {
    const char* Name;
    std::string Text;
    TPlainAlphabet Alphabet;
    std::u32string Unicode;
  };
  for (const Case& c : {
           Case{"PlainMessage", "Hello @ 5 [ok] ü", kGsm, U""},
           Case{"TypographyForLatin1", "Grüße — see you at 5 … €10", kLatin1Gsm, U"—…€"},
           Case{"TypographyForGsm", "Grüße — see you at 5 … €10", kGsm, U"—…"},
           Case{"RepeatsListedOnce", "łół", kGsm, U"łó"},
           Case{"EmojiOnce", "😀a😀", kGsm, U"😀"},
           Case{"GreekForLatin1", "ΔΔ€", kLatin1Gsm, U"Δ€"},
           Case{"StrayBytes", "a\xFF\xFE", kGsm, U"\uFFFD"},
       }) {
    SCOPED_TRACE(c.Name);
    const TSmsCount count = CountSms(c.Text, c.Alphabet);
    EXPECT_EQ(count.UnicodeCharacters, c.Unicode);
    EXPECT_EQ(count.Encoding, c.Unicode.empty() ? kGsm7 : kUcs2);
  }
}

// Only typographic quotes, dashes, the ellipsis, the no-break space and the bullet are replaced.
// Other characters outside the alphabet, such as ł or Δ, are left as they are.
TEST(PlainCharacters, ReplacesOnlyTypographyWithAPlainEquivalent) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Plain;
  };
  for (const Case& c : {
           Case{"Empty", "", ""},
           Case{"SingleQuotes", "‘a’ ‚b‛", "'a' 'b'"},
           Case{"DoubleQuotes", "“a” „b”", "\"a\" \"b\""},
           Case{"Dashes", "1–2 — 3", "1-2 - 3"},
           Case{"Ellipsis", "wait…", "wait..."},
           Case{"NoBreakSpace", "5\u00A0km", "5 km"},
           Case{"Bullet", "• milk", "- milk"},
           Case{"OtherCharactersUnchanged", "é€łΔ😀'\"-", "é€łΔ😀'\"-"},
           // Bytes that merely begin a quote's UTF-8 are not the quote.
           Case{"BrokenBytesUnchanged",
                "\xE2\x80"
                "x\xFF",
                "\xE2\x80"
                "x\xFF"},
       }) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PlainCharacters(c.Text), c.Plain);
  }
}

// Once PlainCharacters replaces the typography, the pasted line drops from UCS-2 to GSM 7-bit for
// Latin1Gsm. The ü and ß it keeps are already plain in that alphabet.
TEST(PlainCharacters, BringsPastedTextBackToThePlainAlphabet) {
  const std::string pasted = "“Grüße” – it’s\u00A05…";
  ASSERT_EQ(CountSms(pasted, kLatin1Gsm).Encoding, kUcs2);
  const std::string plain = PlainCharacters(pasted);
  EXPECT_EQ(plain, "\"Grüße\" - it's 5...");
  EXPECT_EQ(CountSms(plain, kLatin1Gsm).Encoding, kGsm7);
}

// Each UTF-16 unit becomes four upper-case hex digits, high byte first. Characters above U+FFFF
// become a surrogate pair of eight digits, and an invalid byte becomes FFFD.
TEST(Utf16BeHex, WritesFourUpperCaseDigitsPerUnit) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Hex;
  };
  for (const Case& c : {
           Case{"Empty", "", ""},
           Case{"Ascii", "Hi", "00480069"},
           Case{"LineBreak", "\r\n", "000D000A"},
           Case{"Latin1", "éÿ", "00E900FF"},
           Case{"BmpCharacters", "€ł", "20AC0142"},
           Case{"LastBmpCharacter", "\uFFFF", "FFFF"},
           Case{"EmojiSurrogatePair", "😀", "D83DDE00"},
           Case{"FirstSupplementaryCharacter", "\U00010000", "D800DC00"},
           Case{"LastCharacter", "\U0010FFFF", "DBFFDFFF"},
           Case{"StrayByteIsReplacement", "a\xFF", "0061FFFD"},
       }) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Utf16BeHex(c.Text), c.Hex);
  }
}

// Separators are dropped, including tab, the no-break space, brackets, dots, slashes and dashes.
// Then one leading "+" or "00" is removed, even when blanks came before it. A single leading zero
// stays, and "+0044" loses only its "+".
TEST(NormalizeNumber, RemovesSeparatorsAndOneInternationalPrefix) {
  struct Case {
    const char* Name;
    std::string Given;
    std::string Sent;
  };
  for (const Case& c : {
           Case{"Digits", "447700900123", "447700900123"},
           Case{"PlusAndPunctuation", "+44 (7700) 900-123", "447700900123"},
           Case{"DoubleZeroPrefix", "0044 7700 900123", "447700900123"},
           Case{"PrefixFoundAfterBlanks", "  0 0 44 7700", "447700"},
           Case{"PlusInsideBrackets", "(+44) 7700", "447700"},
           Case{"OtherBlanks", "+44\t7700\u00A0900123", "447700900123"},
           Case{"DotsAndSlashes", "07700.900/123", "07700900123"},
           Case{"SingleLeadingZeroKept", "07700900123", "07700900123"},
           Case{"OnlyOnePrefixRemoved", "+0044", "0044"},
       }) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(NormalizeNumber(c.Given), c.Sent);
  }
}

// The number is refused, with std::invalid_argument quoting it as typed, if anything but ASCII
// digits remains, a '+' stands anywhere but the start, a second prefix follows the first, or
// nothing is left. Digits of other scripts and fullwidth digits are refused too.
TEST(NormalizeNumber, RefusesAnythingButDigitsNamingTheNumberAsGiven) {
  struct Case {
    const char* Name;
    std::string Given;
  };
  for (const Case& c : {
           Case{"Empty", ""},
           Case{"OnlyPlus", "+"},
           Case{"OnlyDoubleZero", "0 0"},
           Case{"OnlySeparators", "-- ( ) ./"},
           Case{"Letter", "+44 7700 90012a"},
           Case{"PlusInside", "44+7700"},
           Case{"TwoPlusSigns", "++44"},
           Case{"QueryKeys", "447700&from=1"},
           Case{"Hash", "#44"},
           Case{"ArabicIndicDigits", "٤٤"},
           Case{"FullwidthDigits", "４４"},
           Case{"StrayByte", "4477\xFF"},
       }) {
    SCOPED_TRACE(c.Name);
    // A case that does not throw fails on its own. An exception of any other type escapes the loop
    // and fails the test.
    try {
      NormalizeNumber(c.Given);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& Error) {
      EXPECT_EQ(std::string(Error.what()),
                "Please enter a valid recipient number: \"" + c.Given + "\"");
    }
  }
}

// Quotes the character and gives its code point with at least four hex digits. A surrogate or a
// value beyond U+10FFFF cannot be written as UTF-8, so it is quoted as U+FFFD but keeps its own
// number.
TEST(DescribeCharacter, QuotesTheCharacterAndGivesItsCodePoint) {
  struct Case {
    const char* Name;
    char32_t Character;
    std::string Description;
  };
  for (const Case& c : {
           Case{"Ascii", U'A', "\"A\" (U+0041)"},
           Case{"LStroke", U'ł', "\"ł\" (U+0142)"},
           Case{"Euro", U'€', "\"€\" (U+20AC)"},
           Case{"Emoji", U'😀', "\"😀\" (U+1F600)"},
           Case{"Surrogate", char32_t{0xD800}, "\"\uFFFD\" (U+D800)"},
           Case{"BeyondUnicode", char32_t{0x110000}, "\"\uFFFD\" (U+110000)"},
       }) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DescribeCharacter(c.Character), c.Description);
  }
}

}  // namespace
}  // namespace wrenly
