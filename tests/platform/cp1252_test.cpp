/*
 * Checks the Windows-1252 conversions. Each byte maps to one character and back, the bytes where
 * the code page differs from Latin-1 map as listed, and characters with no byte are refused. UTF-8
 * text converts both ways, and a bad or unmappable input throws ECodePageError, which names the
 * first fault and its one-based character position.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wrenly {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  // All 256 bytes are covered, the zero byte and the five unassigned ones included.
  for (int byte = 0; byte < 256; ++byte) {
    char32_t character = Cp1252ToUnicode(static_cast<unsigned char>(byte));
    EXPECT_EQ(UnicodeToCp1252(character), std::optional<unsigned char>(byte)) << "byte " << byte;
  }
}

TEST(Cp1252, MapsTheBytesWhereItDiffersFromLatin1) {
  struct Case {
    unsigned char Byte;
    char32_t Character;
  };
  for (Case c :
       {Case{0x41, U'A'}, Case{0x80, U'€'}, Case{0x81, 0x81}, Case{0x8A, U'Š'}, Case{0x8D, 0x8D},
        Case{0x8F, 0x8F}, Case{0x90, 0x90}, Case{0x93, U'“'}, Case{0x96, U'–'}, Case{0x9D, 0x9D},
        Case{0x9F, U'Ÿ'}, Case{0xA0, 0xA0}, Case{0xE9, U'é'}, Case{0xFF, U'ÿ'}}) {
    EXPECT_EQ(Cp1252ToUnicode(c.Byte), c.Character) << "byte " << int{c.Byte};
  }
}

TEST(Cp1252, HasNoByteForCharactersOutsideIt) {
  // C1 controls that the code page gives to printable characters, and everything above Latin-1
  // that it does not list.
  for (char32_t character :
       {char32_t{0x80}, char32_t{0x8A}, char32_t{0x9F}, char32_t{0x100}, char32_t{0x142},
        char32_t{0x2028}, char32_t{0x20AD}, char32_t{0xFFFD}, char32_t{0x1F600}}) {
    // 0x80, 0x8A and 0x9F are refused even though bytes with those numbers exist, because those
    // bytes stand for €, Š and Ÿ.
    EXPECT_EQ(UnicodeToCp1252(character), std::nullopt)
        << "U+" << std::hex << static_cast<unsigned>(character);
  }
}

TEST(Cp1252, Utf8RoundTripsEveryByte) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) {
    all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  // €, “ and ” come out as multi-byte UTF-8 sequences.
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80 \x93ok\x94"), "café € “ok”");
  EXPECT_EQ(Utf8ToCp1252("Grüße, Œuvre – 5 €"),
            "Gr\xFC\xDF"
            "e, \x8Cuvre \x96 5 \x80");
}

struct Utf8Fault {
  const char* Name;
  std::string Utf8;
  // Counted in characters, not bytes, from 1: in "é😀" the emoji is character 2 although it starts
  // at byte 3.
  std::size_t Position;
  std::string Message;
};

class Utf8ToCp1252Fault : public ::testing::TestWithParam<Utf8Fault> {};

TEST_P(Utf8ToCp1252Fault, NamesTheFirstFaultAndItsPosition) {
  try {
    Utf8ToCp1252(GetParam().Utf8);
    // Reached only if nothing is thrown; an exception of another type escapes the catch and fails
    // the test as well.
    FAIL() << "no error";
  } catch (const ECodePageError& error) {
    EXPECT_EQ(error.Position(), GetParam().Position);
    EXPECT_EQ(std::string(error.what()), GetParam().Message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToCp1252Fault,
    ::testing::Values(
        Utf8Fault{"OutsideTheCodePage", "Dzień dobry", 5,
                  "character 5, \"ń\" (U+0144), is not in the Windows-1252 code page"},
        Utf8Fault{"AfterAMappedMultiByteCharacter", "é😀", 2,
                  "character 2, \"😀\" (U+1F600), is not in the Windows-1252 code page"},
        // A C1 control the code page gives to a printable character is named by its code only.
        Utf8Fault{"ControlNamedByCode", "a\xC2\x80", 2,
                  "character 2, (U+0080), is not in the Windows-1252 code page"},
        Utf8Fault{"Latin1NotUtf8", "caf\xE9", 4, "character 4 is not UTF-8 (byte 0xE9)"},
        Utf8Fault{"Truncated", "ab\xE2\x82", 3, "character 3 is not UTF-8 (byte 0xE2)"},
        Utf8Fault{"Overlong", "\xC0\xAF", 1, "character 1 is not UTF-8 (byte 0xC0)"},
        Utf8Fault{"Surrogate", "x\xED\xA0\x80", 2, "character 2 is not UTF-8 (byte 0xED)"},
        Utf8Fault{"StrayContinuation", "\x80", 1, "character 1 is not UTF-8 (byte 0x80)"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace wrenly
