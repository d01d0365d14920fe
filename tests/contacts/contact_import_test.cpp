/*
 * Checks contact import and export. ReadVCards and ReadContactsCsv turn an export's bytes into
 * contacts with their usable numbers, and ReadContactFile, which tells the two formats apart, must
 * give the same result, so each parameterised reading test runs both. Each reader fills a
 * TImportStats with the records it read and those it left out for having no number. PlanImport
 * takes what was read, those stats and the numbers already stored, and splits the contacts into
 * ones to add and ones already there. WriteVCards goes the other way, and its output is read back
 * by ReadVCards; bad input raises EImportError carrying the line where reading stopped.
 */
#include "contacts/contact_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unicode_text.h"

namespace wrenly {

// Defined in wrenly rather than in the anonymous namespace, so googletest, which looks PrintTo up
// by the printed type's namespace, shows a failing TImportedContact as {"First", "Middle", "Last",
// { numbers }} instead of raw bytes.
void PrintTo(const TImportedContact& Contact, std::ostream* Out) {
  *Out << "{\"" << Contact.FirstName << "\", \"" << Contact.MiddleName << "\", \""
       << Contact.LastName << "\", {";
  // Each number follows a blank, so an empty list prints as { }.
  for (const std::string& number : Contact.Numbers) {
    *Out << " " << number;
  }
  *Out << " }}";
}

namespace {

using TContacts = std::vector<TImportedContact>;

// Builds the record in the aggregate's field order: first, middle and last name, then the numbers
// in the order the reader must give them.
TImportedContact Contact(std::string First, std::string Middle, std::string Last,
                         std::vector<std::string> Numbers) {
  return TImportedContact{std::move(First), std::move(Middle), std::move(Last), std::move(Numbers)};
}

// Text in UTF-16, little- or big-endian, with or without a byte-order mark: how Windows
// programs save "Unicode" text.
std::string Utf16(std::u16string_view Text, bool BigEndian, bool ByteOrderMark) {
  std::string bytes;
  // Each UTF-16 code unit goes out as two bytes: u'A' (0x0041) gives 0x41 then 0x00 little-endian,
  // 0x00 then 0x41 big-endian.
  const auto put = [&](char16_t Unit) {
    const char high = static_cast<char>(Unit >> 8);
    const char low = static_cast<char>(Unit & 0xFF);
    bytes += BigEndian ? high : low;
    bytes += BigEndian ? low : high;
  };
  // The mark U+FEFF comes first only when asked, as FF FE little-endian or FE FF big-endian;
  // without it the reader must find the byte order from the text itself.
  if (ByteOrderMark) {
    put(u'\uFEFF');
  }
  // A character beyond the basic plane is already a surrogate pair of two units here, so it is
  // written as four bytes with nothing more to do.
  for (char16_t unit : Text) {
    put(unit);
  }
  return bytes;
}

// Lines must end with its own CR LF, or its last line runs into END:VCARD.
std::string Card(std::string_view Lines) {
  return "BEGIN:VCARD\r\n" + std::string(Lines) + "END:VCARD\r\n";
}

// ---------------------------------------------------------------------------------------------
// vCard: each feature of the format real exports use, one row each.

struct VCardCase {
  const char* Name;
  std::string Input;
  TContacts Contacts;
  // Cards read but left out of Contacts because none of their numbers was usable; Records must
  // equal Contacts plus these.
  int WithoutNumber = 0;
};
void PrintTo(const VCardCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class VCardReading : public ::testing::TestWithParam<VCardCase> {};

TEST_P(VCardReading, GivesTheseRecords) {
  const VCardCase& c = GetParam();
  // ReadContactFile has to recognise each input as vCard and give what ReadVCards gives;
  // SCOPED_TRACE names the reader in a failure.
  for (const bool throughContactFile : {false, true}) {
    SCOPED_TRACE(throughContactFile ? "ReadContactFile" : "ReadVCards");
    // Fresh stats on each pass, so counts from the first reader cannot carry into the second.
    TImportStats stats;
    const TContacts read =
        throughContactFile ? ReadContactFile(c.Input, stats) : ReadVCards(c.Input, stats);
    EXPECT_EQ(read, c.Contacts);
    EXPECT_EQ(stats.WithoutNumber, c.WithoutNumber);
    // Every card counts once, kept or not: in SeveralCardsInFileOrder three cards give two
    // contacts and one without a number, so Records is 3.
    EXPECT_EQ(stats.Records, static_cast<int>(c.Contacts.size()) + c.WithoutNumber);
  }
}

// The N line of Ann Lee, family name first as N orders its parts; cases about numbers start with
// it so the name plays no part.
const std::string kAnn = "N:Lee;Ann;;;\r\n";

// Each row shows one rule. Numbers keep only digits, and forms of one number count once: "+44 7700
// 900123", "0044 (7700) 900123" and "+44-7700-900123" all give 447700900123. Mobiles (CELL, text,
// a group labelled mobile) come first, then other voice numbers, each in file order, at most
// three: in AtMostThreeNumbers CELL 011, 012 and 014 fill the places, leaving out HOME 013 and
// CELL 015. Fax- or pager-only numbers, dial pauses after a number, and numbers that do not
// normalise are left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, VCardReading,
    ::testing::Values(
        VCardCase{"Version30",
                  Card("VERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\n"
                       "TEL;TYPE=CELL:+44 7700 900123\r\n"),
                  {Contact("John", "", "Smith", {"447700900123"})}},
        VCardCase{"Version21BareTypes",
                  Card("VERSION:2.1\r\nN:Doe;Jane\r\nTEL;HOME;VOICE:+44 20 7946 0000\r\n"
                       "TEL;CELL:+44 7700 900001\r\n"),
                  {Contact("Jane", "", "Doe", {"447700900001", "442079460000"})}},
        VCardCase{"Version40TelUris",
                  Card("VERSION:4.0\r\nFN:Ada Byron\r\nN:Byron;Ada;;;\r\n"
                       "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-555-010-0100;ext=102\r\n"
                       "TEL;VALUE=uri;TYPE=\"work,cell,voice,video,text\":tel:+1-555-010-0101\r\n"),
                  {Contact("Ada", "", "Byron", {"15550100101", "15550100100"})}},
        VCardCase{"TelUriWithoutValueParameter",
                  Card(kAnn + "TEL;TYPE=cell:tel:+33-6-12-34-56-78\r\n"),
                  {Contact("Ann", "", "Lee", {"33612345678"})}},
        VCardCase{"TypeListInOneParameter",
                  Card(kAnn + "TEL;TYPE=home:+1 555 0100 200\r\n"
                              "TEL;TYPE=cell,voice:+1 555 0100 201\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100201", "15550100200"})}},
        VCardCase{"RepeatedTypeParameters",
                  Card(kAnn + "TEL;type=HOME;type=VOICE:+1 555 0100 210\r\n"
                              "TEL;type=CELL;type=VOICE;type=pref:(650) 555-1212\r\n"),
                  {Contact("Ann", "", "Lee", {"6505551212", "15550100210"})}},
        VCardCase{"MobilesFirstThenVoiceNumbersEachInFileOrder",
                  Card(kAnn + "TEL;TYPE=HOME:+1 555 0100 001\r\nTEL;TYPE=CELL:+1 555 0100 002\r\n"
                              "TEL;TYPE=WORK:+1 555 0100 003\r\nTEL;TYPE=CELL:+1 555 0100 004\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100002", "15550100004", "15550100001"})}},
        VCardCase{"AtMostThreeNumbers",
                  Card(kAnn + "TEL;CELL:+1 555 0100 011\r\nTEL;CELL:+1 555 0100 012\r\n"
                              "TEL;HOME:+1 555 0100 013\r\nTEL;CELL:+1 555 0100 014\r\n"
                              "TEL;CELL:+1 555 0100 015\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100011", "15550100012", "15550100014"})}},
        VCardCase{"SameNumberInOtherFormsKeptOnce",
                  Card(kAnn + "TEL;CELL:+44 7700 900123\r\nTEL;HOME:0044 7700 900123\r\n"
                              "TEL;CELL;PREF:+44-7700-900123\r\nTEL;CELL:0044 (7700) 900123\r\n"
                              "TEL;CELL:+44 7700 900124\r\n"),
                  {Contact("Ann", "", "Lee", {"447700900123", "447700900124"})}},
        VCardCase{"FaxAndPagerOnlyNumbersLeftOut",
                  Card(kAnn + "TEL;TYPE=FAX,WORK:+1 555 0100 021\r\nTEL;PAGER:+1 555 0100 022\r\n"
                              "TEL;TYPE=VOICE,FAX:+1 555 0100 023\r\nTEL;WORK:+1 555 0100 024\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100023", "15550100024"})}},
        VCardCase{"NumbersThatDoNotNormaliseSkipped",
                  Card(kAnn + "TEL;TYPE=HOME:sip:ann@example.com\r\nTEL;CELL:p1234\r\n"
                              "TEL;CELL:+44 7700 900 x5\r\nTEL:+44 20 7946 0001\r\n"),
                  {Contact("Ann", "", "Lee", {"442079460001"})}},
        VCardCase{"DialPausesCut",
                  Card(kAnn + "TEL;CELL:+44 7700 900123p1234\r\n"
                              "TEL;HOME:+44 20 7946 0002,,5\r\nTEL;WORK:+44 20 7946 0003w77\r\n"),
                  {Contact("Ann", "", "Lee", {"447700900123", "442079460002", "442079460003"})}},
        VCardCase{"CardWithoutNumberCountedNotReturned",
                  Card("VERSION:3.0\r\nN:Roe;Bob;;;\r\nEMAIL:bob@example.com\r\n") +
                      Card(kAnn + "TEL;CELL:+44 7700 900123\r\n"),
                  {Contact("Ann", "", "Lee", {"447700900123"})},
                  1},
        VCardCase{"GroupedTelsAndTheirLabels",
                  Card(kAnn + "item1.TEL:+1 555 0100 030\r\nitem2.TEL:+1 555 0100 031\r\n"
                              "item1.X-ABLabel:_$!<HomePage>!$_\r\n"
                              "item2.X-ABLabel:_$!<Mobile>!$_\r\n"
                              "ITEM3.TEL;TYPE=FAX:+1 555 0100 032\r\nItem3.X-ABLABEL:iPhone\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100031", "15550100032", "15550100030"})}},
        VCardCase{"GroupedMobileBeforeOneOutsideAGroup",
                  Card(kAnn + "TEL;TYPE=HOME:+1 555 0100 033\r\nitem1.TEL:+1 555 0100 034\r\n"
                              "TEL;TYPE=CELL:+1 555 0100 035\r\nitem1.X-ABLabel:mobile\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100034", "15550100035", "15550100033"})}},
        VCardCase{"LowerCaseNamesAndLfLines",
                  "begin:vcard\nversion:2.1\nn:geiser;ian\ntel;cell:+49 151 0000 0001\n"
                  "end:vcard\n",
                  {Contact("ian", "", "geiser", {"4915100000001"})}},
        VCardCase{"MixedCaseBeginAndEnd",
                  "BEGIN:vCard\r\nVERSION:3.0\r\nFN:Frank Dawson\r\n"
                  "TEL;TYPE=VOICE,MSG,WORK:+1-919-555-0100\r\nEnd:VCard\r\n",
                  {Contact("Frank", "", "Dawson", {"19195550100"})}},
        VCardCase{"NoVersionLine",
                  Card(kAnn + "TEL:+44 7700 900123\r\n"),
                  {Contact("Ann", "", "Lee", {"447700900123"})}},
        VCardCase{"CommasAreCommasInVersion21EvenWhenTheVersionComesLast",
                  Card("N:Doe;John,Paul;;;\r\nTEL:+1 555 0100 040\r\nVERSION:2.1\r\n"),
                  {Contact("John,Paul", "", "Doe", {"15550100040"})}},
        VCardCase{"SeveralValuesOfANameComponentJoinedPrefixAndSuffixLeftOut",
                  Card("VERSION:3.0\r\nN:Stevenson;John;Philip,Paul;Dr.;Jr.,M.D.\r\n"
                       "TEL:+1 555 0100 041\r\n"),
                  {Contact("John", "Philip Paul", "Stevenson", {"15550100041"})}},
        VCardCase{
            "FoldedInsideAValue",
            Card("VERSION:3.0\r\nN:Smi\r\n th;John;;;\r\nTEL;TYPE=CELL:905-555\r\n -0123\r\n"),
            {Contact("John", "", "Smith", {"9055550123"})}},
        VCardCase{
            "FoldedWithATab",
            Card("VERSION:3.0\r\nN:Lee;An\r\n\tn;;;\r\nTEL;TYPE=CELL:+44 7700\r\n\t 900123\r\n"),
            {Contact("Ann", "", "Lee", {"447700900123"})}},
        VCardCase{"FoldedInsideAUtf8Character",
                  Card("VERSION:3.0\r\nN:Бо\xD0\r\n \xB1;Ан\xD0\r\n\t\xBD\xD0\xB0;;;\r\n"
                       "TEL;TYPE=CELL:+7 912 000 0001\r\n"),
                  {Contact("Анна", "", "Боб", {"79120000001"})}},
        VCardCase{
            "FoldedInsideTheParameters",
            Card(kAnn +
                 "TEL;TYPE=HOME:+1 555 0100 050\r\nTEL;TY\r\n PE=CE\r\n LL:+1 555 0100 051\r\n"),
            {Contact("Ann", "", "Lee", {"15550100051", "15550100050"})}},
        VCardCase{"FoldedWithLfLines",
                  "BEGIN:VCARD\nVERSION:3.0\nN:Lee;\n Ann;;;\nTEL:+44 7700\n  900123\nEND:VCARD\n",
                  {Contact("Ann", "", "Lee", {"447700900123"})}},
        VCardCase{"QuotedPrintableSoftLineBreakInsideACharacter",
                  Card("VERSION:2.1\r\n"
                       "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Mu=C3=B1oz;Jos=C3=\r\n=A9;;;\r\n"
                       "TEL;CELL:+34 600 000 001\r\n"),
                  {Contact("José", "", "Muñoz", {"34600000001"})}},
        VCardCase{"QuotedPrintableAsABareParameter",
                  Card("VERSION:2.1\r\nN;QUOTED-PRINTABLE;CHARSET=UTF-8:=C3=98st;Ida;;;\r\n"
                       "TEL;CELL:+47 400 00 001\r\n"),
                  {Contact("Ida", "", "Øst", {"4740000001"})}},
        VCardCase{"QuotedPrintableSoftBreakBeforeAnEmptyLine",
                  Card(kAnn + "NOTE;ENCODING=QUOTED-PRINTABLE:first=0D=0Asecond=\r\n\r\n"
                              "TEL;CELL:+44 7700 900123\r\n"),
                  {Contact("Ann", "", "Lee", {"447700900123"})}},
        VCardCase{"QuotedPrintableContinuationKeepsItsLeadingBlank",
                  Card("VERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:Anna=\r\n Maria Lind\r\n"
                       "TEL;CELL:+46 70 000 00 01\r\n"),
                  {Contact("Anna", "Maria", "Lind", {"46700000001"})}},
        VCardCase{"QuotedPrintableSoftBreakDoesNotSwallowTheEndOfTheCard",
                  Card("VERSION:2.1\r\nTEL;CELL:+44 7700 900123\r\n"
                       "FN;ENCODING=QUOTED-PRINTABLE:Jane Roe=\r\n"),
                  {Contact("Jane", "", "Roe", {"447700900123"})}},
        VCardCase{"Latin1CharsetInAUtf8File",
                  Card("N;CHARSET=ISO-8859-1:M\xFCller;J\xFCrgen;;;\r\nTEL:+49 151 0000 0002\r\n") +
                      Card("N:Żółć;Łukasz;;;\r\nTEL:+48 600 000 002\r\n"),
                  {Contact("Jürgen", "", "Müller", {"4915100000002"}),
                   Contact("Łukasz", "", "Żółć", {"48600000002"})}},
        VCardCase{"Windows1252CharsetQuotedPrintableAndLowerCase",
                  Card("N;charset=windows-1252;encoding=quoted-printable:=8Aimek;Ji=9Ai;;;\r\n"
                       "TEL:+420 600 000 003\r\n"),
                  {Contact("Jiši", "", "Šimek", {"420600000003"})}},
        VCardCase{"OtherCharsetConvertedByTheCLibrary",
                  Card("N;CHARSET=ISO-8859-2:\xAF\xF3\xB3\xE6;\xA3ukasz;;;\r\n"
                       "TEL:+48 600 000 004\r\n"),
                  {Contact("Łukasz", "", "Żółć", {"48600000004"})}},
        VCardCase{"UnknownCharsetReadAsUtf8",
                  Card("N;CHARSET=X-NO-SUCH-CHARSET:Zoë;Ann;;;\r\nTEL:+44 7700 900123\r\n"),
                  {Contact("Ann", "", "Zoë", {"447700900123"})}},
        VCardCase{"Utf8CharsetThatIsNotUtf8ReadAsWindows1252",
                  Card("N;CHARSET=UTF-8:Zo\xEB;Ann;;;\r\nTEL:+44 7700 900123\r\n"),
                  {Contact("Ann", "", "Zoë", {"447700900123"})}},
        VCardCase{"FileThatIsNotUtf8ReadAsWindows1252",
                  Card("N:M\xFCller;J\xFCrgen;;;\r\nTEL:+49 151 0000 0003\r\n") +
                      Card("N:Andr\xC3\xA9;Bob;;;\r\nTEL:+49 151 0000 0004\r\n"),
                  {Contact("Jürgen", "", "Müller", {"4915100000003"}),
                   Contact("Bob", "", "AndrÃ©", {"4915100000004"})}},
        VCardCase{"QuotedPrintableWithoutCharsetIsUtf8WhenItsBytesAre",
                  Card("N:M\xFCller;J\xFCrgen;;;\r\nTEL:+49 151 0000 0005\r\n") +
                      Card("N;ENCODING=QUOTED-PRINTABLE:Andr=C3=A9;Bob;;;\r\n"
                           "TEL:+49 151 0000 0006\r\n"),
                  {Contact("Jürgen", "", "Müller", {"4915100000005"}),
                   Contact("Bob", "", "André", {"4915100000006"})}},
        VCardCase{"Utf8ByteOrderMark",
                  "\xEF\xBB\xBF" + Card("N:Zoë;Ann;;;\r\nTEL:+44 7700 900123\r\n"),
                  {Contact("Ann", "", "Zoë", {"447700900123"})}},
        VCardCase{"ByteOrderMarksOfFilesJoinedIntoOne",
                  "\xEF\xBB\xBF" + Card(kAnn + "TEL:+44 7700 900132\r\n") + "\xEF\xBB\xBF" +
                      Card("N:Roe;Bob;;;\r\nTEL:+44 7700 900133\r\n"),
                  {Contact("Ann", "", "Lee", {"447700900132"}),
                   Contact("Bob", "", "Roe", {"447700900133"})}},
        VCardCase{"Utf16LittleEndian",
                  Utf16(u"BEGIN:VCARD\r\nN:Żółć;Łukasz;;;\r\nTEL;CELL:+48 600 000 005\r\n"
                        u"END:VCARD\r\n",
                        false, true),
                  {Contact("Łukasz", "", "Żółć", {"48600000005"})}},
        VCardCase{"Utf16BigEndian",
                  Utf16(u"BEGIN:VCARD\r\nN:Żółć;Łukasz;;;\r\nTEL;CELL:+48 600 000 006\r\n"
                        u"END:VCARD\r\n",
                        true, true),
                  {Contact("Łukasz", "", "Żółć", {"48600000006"})}},
        VCardCase{"BackslashEscapes",
                  Card("VERSION:3.0\r\nN:Smith\\, Jr.;Mary\\nAnn;A\\;B\\\\C\\:D\\x;;\r\n"
                       "TEL;CELL:+1 555 0100 060\r\n"),
                  {Contact("Mary Ann", "A;B\\C:D\\x", "Smith, Jr.", {"15550100060"})}},
        VCardCase{"NameSplitFromTheFormattedNameWithoutN",
                  Card("VERSION:3.0\r\nFN:John Ronald  Reuel Tolkien\r\nTEL:+44 7700 900124\r\n"),
                  {Contact("John", "Ronald Reuel", "Tolkien", {"447700900124"})}},
        VCardCase{"FormattedNameOfOneWordIsTheFirstName",
                  Card("VERSION:3.0\r\nFN:Madonna\r\nTEL:+44 7700 900125\r\n"),
                  {Contact("Madonna", "", "", {"447700900125"})}},
        VCardCase{"NWithoutNamesFallsBackToTheFormattedName",
                  Card("VERSION:3.0\r\nN:;;;Dr.;\r\nFN:Ann Lee\r\nTEL:+44 7700 900126\r\n"),
                  {Contact("Ann", "", "Lee", {"447700900126"})}},
        VCardCase{"OrganisationWhenThereIsNoName",
                  Card("FN\r\nN:\r\nORG:Acme Plumbing\\, Ltd.;Repairs\r\nTEL:+44 20 7946 0004\r\n"),
                  {Contact("Acme Plumbing, Ltd.", "", "", {"442079460004"})}},
        VCardCase{"NamesTrimmedAndControlCharactersBlanked",
                  Card("N: Lee ;Ann\tMarie ;;;\r\nTEL:+44 7700 900127\r\n"),
                  {Contact("Ann Marie", "", "Lee", {"447700900127"})}},
        VCardCase{"SeveralCardsInFileOrder",
                  Card("N:One;Ann;;;\r\nTEL:+1 555 0100 071\r\n") + Card("N:Two;Bob;;;\r\n") +
                      Card("N:Three;Cy;;;\r\nTEL:+1 555 0100 073\r\n"),
                  {Contact("Ann", "", "One", {"15550100071"}),
                   Contact("Cy", "", "Three", {"15550100073"})},
                  1},
        VCardCase{"OldMacLineEnds",
                  "BEGIN:VCARD\rN:Lee;Ann;;;\rTEL:+44 7700\r 900128\rEND:VCARD\r",
                  {Contact("Ann", "", "Lee", {"447700900128"})}},
        VCardCase{"DoubledCarriageReturnsAreOneLineEnd",
                  "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nN:Smith;Bob;;;\r\r\n"
                  "TEL;type=CELL:(650) 555-\r\r\n 1213\r\r\nEND:VCARD\r\r\n",
                  {Contact("Bob", "", "Smith", {"6505551213"})}},
        VCardCase{"QuotedParameterValueWithColonAndSemicolon",
                  Card(kAnn + "TEL;X-UUID=\"a:b;c\";TYPE=CELL:+1 555 0100 080\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100080"})}},
        VCardCase{"PropertiesWithoutAValue",
                  Card(kAnn + "X-EMPTY\r\n:no name\r\nTEL:+1 555 0100 081\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100081"})}},
        VCardCase{
            "AgentCardKeptApart",
            Card("VERSION:2.1\r\nN:Lee;Ann;;;\r\nAGENT:\r\nBEGIN:VCARD\r\nN:Friday;Fred;;;\r\n"
                 "TEL;CELL:+1 555 0100 090\r\nEND:VCARD\r\nTEL;HOME:+1 555 0100 091\r\n"),
            {Contact("Ann", "", "Lee", {"15550100091"})}},
        VCardCase{"AgentCardOnTheAgentLine",
                  Card("VERSION:2.1\r\nN:Lee;Ann;;;\r\nAGENT:BEGIN:VCARD\r\nN:Friday;Fred;;;\r\n"
                       "TEL;CELL:+1 555 0100 092\r\nEND:VCARD\r\nTEL;HOME:+1 555 0100 093\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100093"})}},
        VCardCase{
            "Base64PropertiesSkipped",
            Card(kAnn + "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/4gxYSUNDX1BST0\r\n"
                        " ZJTEUAAQEAAAxITGlubwIQAABtbnRyUkdCIFhZWiAHzgACAAkABgAxAABhY3Nw==\r\n"
                        "TEL;ENCODING=b:KzQ0IDc3MDAgOTAwMTIz\r\nTEL:+44 7700 900129\r\n"),
            {Contact("Ann", "", "Lee", {"447700900129"})}},
        VCardCase{"BlankLinesAndPaddingAroundCards",
                  "\r\n \r\n" + Card(kAnn + "TEL:+44 7700 900130\r\n") + "\r\n\t\r\n" +
                      Card("N:Roe;Bob;;;\r\nTEL:+44 7700 900131\r\n") + std::string("\0\x1A", 2),
                  {Contact("Ann", "", "Lee", {"447700900130"}),
                   Contact("Bob", "", "Roe", {"447700900131"})}},
        VCardCase{"TextTypeCountsAsMobile",
                  Card("VERSION:4.0\r\nFN:Ann Lee\r\nTEL;TYPE=voice:+1 555 0100 100\r\n"
                       "TEL;TYPE=text:+1 555 0100 101\r\n"),
                  {Contact("Ann", "", "Lee", {"15550100101", "15550100100"})}}),
    [](const ::testing::TestParamInfo<VCardCase>& Info) { return Info.param.Name; });

// A value folded over many lines and a card of many numbers read whole, and fast enough: a phone
// export with a large photo, and an address book with its history of numbers.
TEST(LargeVCardFiles, CardOfTenMegabytes) {
  // One PHOTO value of about 10 MB folded into pieces of 77 bytes (74 letters, CR LF, a blank),
  // some 130,000 continuation lines, which the reader must unfold whole before it can skip the
  // base64 value.
  std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:";
  while (photo.size() < 10'000'000) {
    photo += std::string(74, 'A') + "\r\n ";
  }
  std::string numbers;
  // Ten thousand fax-only numbers, the first "+1 555 01 100000"; all are left out, so the CELL
  // number after them is the contact's only one.
  for (int i = 0; i < 10'000; ++i) {
    numbers += "TEL;TYPE=FAX:+1 555 01 " + std::to_string(100000 + i) + "\r\n";
  }
  TImportStats stats;
  // The clock starts after the input is built, so only ReadVCards is timed against the 30-second
  // bound.
  const auto start = std::chrono::steady_clock::now();
  const TContacts read = ReadVCards(
      Card(kAnn + photo + "\r\n" + numbers + "TEL;TYPE=CELL:+1 555 0100 110\r\n"), stats);
  EXPECT_EQ(read, TContacts{Contact("Ann", "", "Lee", {"15550100110"})});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(LargeVCardFiles, HundredThousandCards) {
  std::string file;
  for (int i = 0; i < 100'000; ++i) {
    // Card i has family name "Lee" + i and mobile +44 7700 (100000 + i), so the last, i = 99999,
    // is Lee99999 with 447700199999; FN is the same on every card, and N is what names each.
    file += Card("VERSION:3.0\r\nN:Lee" + std::to_string(i) + ";Ann;;;\r\nFN:Ann Lee\r\n" +
                 "TEL;TYPE=CELL:+44 7700 " + std::to_string(100000 + i) + "\r\n");
  }
  TImportStats stats;
  const auto start = std::chrono::steady_clock::now();
  // Read through ReadContactFile, so recognising the format is timed along with the reading.
  const TContacts read = ReadContactFile(file, stats);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  ASSERT_EQ(read.size(), 100'000u);
  EXPECT_EQ(read.back(), Contact("Ann", "", "Lee99999", {"447700199999"}));
  EXPECT_EQ(stats.Records, 100'000);
}

// ---------------------------------------------------------------------------------------------
// CSV exports: the headers of the three programs, and the format's rules.

struct CsvCase {
  const char* Name;
  std::string Input;
  TContacts Contacts;
  // Rows read but left out for having no usable number; rows of only blanks and separators are not
  // counted at all.
  int WithoutNumber = 0;
};
void PrintTo(const CsvCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class CsvReading : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReading, GivesTheseRecords) {
  const CsvCase& c = GetParam();
  // ReadContactFile must recognise each export as CSV by its header and agree with
  // ReadContactsCsv.
  for (const bool throughContactFile : {false, true}) {
    SCOPED_TRACE(throughContactFile ? "ReadContactFile" : "ReadContactsCsv");
    TImportStats stats;
    const TContacts read =
        throughContactFile ? ReadContactFile(c.Input, stats) : ReadContactsCsv(c.Input, stats);
    EXPECT_EQ(read, c.Contacts);
    EXPECT_EQ(stats.WithoutNumber, c.WithoutNumber);
    // In EmptyRowsSkippedRowWithoutNumberCounted the rows ",,,", " , ," and the empty lines are no
    // records, Bob's row without a number is one, and Ann's is the other, so Records is 2.
    EXPECT_EQ(stats.Records, static_cast<int>(c.Contacts.size()) + c.WithoutNumber);
  }
}

// Columns are found by header name, not position. Google's "Phone n - Value" may hold several
// numbers split by " ::: ", and its labels say which are mobiles; Outlook's names may come in any
// order. Fax and pager columns are left out and mobiles come first: Dana's Work 030, Fax 031 and
// Mobile 032 give 032 then 030. With no first or last name, the organisation or the display name
// split at blanks names the contact. The separator is comma, semicolon, tab or what "sep=" gives;
// line breaks inside quoted values become blanks in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReading,
    ::testing::Values(
        CsvCase{"GoogleOlderColumns",
                "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,"
                "Additional Name Yomi,Family Name Yomi,Name Prefix,Name Suffix,Nickname,"
                "Group Membership,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,"
                "Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\r\n"
                "Ann Marie Lee,Ann,Marie,Lee,,Wrong,,,,,,* myContacts,* Home,ann@example.com,"
                "Home,+44 20 7946 0100,Mobile,+44 7700 900100 ::: +44 7700 900101\r\n",
                {Contact("Ann", "Marie", "Lee", {"447700900100", "447700900101", "442079460100"})}},
        CsvCase{"GoogleNewerColumns",
                "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,"
                "Phonetic Last Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,"
                "Organization Title,Organization Department,Birthday,Notes,Photo,Labels,"
                "E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,"
                "Phone 2 - Label,Phone 2 - Value,Phone 3 - Label,Phone 3 - Value,"
                "Phone 4 - Label,Phone 4 - Value\r\n"
                "Bob,,Ray,,,,,,,,Acme,,,,,,* myContacts,,,Work Fax,+1 555 0100 010,"
                "* Mobile,+1 555 0100 011,Work,+1 555 0100 012,Pager,+1 555 0100 013\r\n"
                ",,,,,,,,,,Acme Plumbing,,,,,,,,,Main,+1 555 0100 014,,,,,,\r\n",
                {Contact("Bob", "", "Ray", {"15550100011", "15550100012"}),
                 Contact("Acme Plumbing", "", "", {"15550100014"})}},
        CsvCase{"OutlookDesktop",
                "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,"
                "Business Street,Business City,Assistant's Phone,Business Fax,Business Phone,"
                "Business Phone 2,Callback,Car Phone,Company Main Phone,Home Fax,Home Phone,"
                "Home Phone 2,ISDN,Mobile Phone,Other Fax,Other Phone,Pager,Primary Phone,"
                "Radio Phone,TTY/TDD Phone,Telex,E-mail Address,Notes\r\n"
                "Mr.,Carl,J,Berg,,Acme,,,,,,+1 555 0100 020,+1 555 0100 021,,,,,,"
                "+1 555 0100 022,,,+1 555 0100 023,,,+1 555 0100 024,+1 555 0100 025,,,,"
                "carl@example.com,\r\n",
                {Contact("Carl", "J", "Berg", {"15550100023", "15550100025", "15550100022"})}},
        CsvCase{"OutlookColumnsInAnotherOrder",
                "First Name,Middle Name,Last Name,Title,Suffix,Nickname,Given Yomi,Surname Yomi,"
                "E-mail Address,Home Phone,Home Phone 2,Business Phone,Business Phone 2,"
                "Mobile Phone,Car Phone,Other Phone,Primary Phone,Pager,Business Fax,Home Fax,"
                "Company\r\n"
                "Dora,,Quist,,,,,,dora@example.com,,,+1 555 0100 026,,+1 555 0100 027,,"
                "+1 555 0100 028,,,,,\r\n",
                {Contact("Dora", "", "Quist", {"15550100027", "15550100026", "15550100028"})}},
        CsvCase{"Thunderbird",
                "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,"
                "Screen Name,Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,"
                "Home Address,Home City,Organization,Notes,\r\n"
                "Dana,Kim,Dana Kim,,dana@example.com,,,+1 555 0100 030,,+1 555 0100 031,,"
                "+1 555 0100 032,,,,,\r\n"
                ",,Eve Ann Stone,,,,,,+1 555 0100 033,,,,,,,,\r\n",
                {Contact("Dana", "", "Kim", {"15550100032", "15550100030"}),
                 Contact("Eve", "Ann", "Stone", {"15550100033"})}},
        CsvCase{"HeaderNamesIgnoreCaseAndBlanks",
                "  first name ,LAST NAME,\" Mobile phone\"\r\nAnn,Lee,+44 7700 900200\r\n",
                {Contact("Ann", "", "Lee", {"447700900200"})}},
        CsvCase{
            "QuotedValuesWithSeparatorsLineBreaksAndQuotes",
            "First Name,Last Name,Mobile Phone,Notes\r\n"
            "\"Ann\r\nMarie\",\"Lee, Jr.\",\"+44 7700 900201\",\"Line one\r\nline \"\"two\"\"\"\r\n"
            "Bob,Ray,+44 7700 900202,\r\n",
            {Contact("Ann Marie", "", "Lee, Jr.", {"447700900201"}),
             Contact("Bob", "", "Ray", {"447700900202"})}},
        CsvCase{"SemicolonSeparated",
                "First Name;Last Name;Mobile Phone\r\nAnn;Lee, Jr.;+44 7700 900203\r\n",
                {Contact("Ann", "", "Lee, Jr.", {"447700900203"})}},
        CsvCase{"TabSeparated",
                "First Name\tLast Name\tMobile Phone\nAnn\tLee\t+44 7700 900204\n",
                {Contact("Ann", "", "Lee", {"447700900204"})}},
        CsvCase{"SeparatorLine",
                "sep=;\r\nFirst Name;Last Name;Mobile Phone\r\nAnn;Lee;+44 7700 900205\r\n",
                {Contact("Ann", "", "Lee", {"447700900205"})}},
        CsvCase{"EmptyRowsSkippedRowWithoutNumberCounted",
                "\r\nFirst Name,Last Name,Mobile Phone,Home Phone\r\n,,,\r\n\r\n"
                "Bob,Ray,,\r\nAnn,Lee,,+44 20 7946 0200\r\n , ,\r\n",
                {Contact("Ann", "", "Lee", {"442079460200"})},
                1},
        CsvCase{"ShortRowLacksTheRest",
                "First Name,Last Name,Home Phone,Mobile Phone\r\nAnn,Lee,+44 20 7946 0201\r\n",
                {Contact("Ann", "", "Lee", {"442079460201"})}},
        CsvCase{"NumbersThatDoNotNormaliseSkipped",
                "First Name,Last Name,Mobile Phone,Home Phone\r\n"
                "Ann,Lee,ask reception,+44 20 7946 0202\r\nBob,Ray,n/a,\r\n",
                {Contact("Ann", "", "Lee", {"442079460202"})},
                1}),
    [](const ::testing::TestParamInfo<CsvCase>& Info) { return Info.param.Name; });

// The same export in each encoding Windows and Linux programs save CSV in.
struct EncodingCase {
  const char* Name;
  std::string Bytes;
};
void PrintTo(const EncodingCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class CsvEncoding : public ::testing::TestWithParam<EncodingCase> {};

// Every encoding must give the same contact through both readers.
TEST_P(CsvEncoding, ReadsTheNamesAsWritten) {
  for (const bool throughContactFile : {false, true}) {
    SCOPED_TRACE(throughContactFile ? "ReadContactFile" : "ReadContactsCsv");
    TImportStats stats;
    const std::string& bytes = GetParam().Bytes;
    EXPECT_EQ(throughContactFile ? ReadContactFile(bytes, stats) : ReadContactsCsv(bytes, stats),
              TContacts{Contact("Zoë", "", "Müller-Œst", {"4915100000010"})});
  }
}

// The export as UTF-16 text, turned into bytes of either order, with or without a mark, by Utf16.
const std::u16string kZoe =
    u"First Name,Last Name,Mobile Phone\r\nZoë,Müller-Œst,+49 151 0000 0010\r\n";

// The UTF-16 cases without a mark leave the reader to find the byte order from the text, and the
// Windows-1252 case holds the names as single bytes that are not valid UTF-8, so the file as a
// whole is read as Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvEncoding,
    ::testing::Values(
        EncodingCase{"Utf8",
                     "First Name,Last Name,Mobile Phone\r\nZoë,Müller-Œst,+49 151 0000 0010\r\n"},
        EncodingCase{"Utf8WithByteOrderMark",
                     "\xEF\xBB\xBF"
                     "First Name,Last Name,Mobile Phone\r\n"
                     "Zoë,Müller-Œst,+49 151 0000 0010\r\n"},
        EncodingCase{"Utf16LittleEndianWithByteOrderMark", Utf16(kZoe, false, true)},
        EncodingCase{"Utf16BigEndianWithByteOrderMark", Utf16(kZoe, true, true)},
        EncodingCase{"Utf16LittleEndianWithoutByteOrderMark", Utf16(kZoe, false, false)},
        EncodingCase{"Utf16BigEndianWithoutByteOrderMark", Utf16(kZoe, true, false)},
        EncodingCase{"Windows1252",
                     "First Name,Last Name,Mobile Phone\r\n"
                     "Zo\xEB,M\xFCller-\x8Cst,+49 151 0000 0010\r\n"}),
    [](const ::testing::TestParamInfo<EncodingCase>& Info) { return Info.param.Name; });

// The emoji is a surrogate pair in UTF-16 and must come out as one four-byte UTF-8 character.
TEST(CsvUtf16, CharactersBeyondTheBasicPlane) {
  TImportStats stats;
  EXPECT_EQ(
      ReadContactsCsv(
          Utf16(u"First Name,Last Name,Mobile Phone\r\nAnn 😀,Lee,+44 7700 900206\r\n", false, true),
          stats),
      TContacts{Contact("Ann 😀", "", "Lee", {"447700900206"})});
}

// ---------------------------------------------------------------------------------------------
// Bad input: a message that says what is wrong and on which line reading stopped.

enum class TReader { ContactFile, VCards, ContactsCsv };

struct BadCase {
  const char* Name;
  TReader Reader;
  std::string Input;
  std::size_t Line;
  std::string Message;
};
void PrintTo(const BadCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, RaisesWhereReadingStopped) {
  const BadCase& c = GetParam();
  TImportStats stats;
  // FAIL after the call marks a reader that returned instead of raising; an exception of another
  // type escapes this catch and fails the test as well.
  try {
    switch (c.Reader) {
      case TReader::ContactFile:
        ReadContactFile(c.Input, stats);
        break;
      case TReader::VCards:
        ReadVCards(c.Input, stats);
        break;
      case TReader::ContactsCsv:
        ReadContactsCsv(c.Input, stats);
        break;
    }
    FAIL() << "no error";
  } catch (const EImportError& error) {
    // The whole message, its "line N" included, must match exactly, so the texts below are part of
    // what is checked.
    EXPECT_STREQ(error.what(), c.Message.c_str());
    EXPECT_EQ(error.Line(), c.Line);
  }
}

// Follows "line N" for a CSV header that names no column of the three programs.
const std::string kNotAnExport =
    ": not a contacts export of Google Contacts, Outlook or Thunderbird: the header does not name "
    "their columns (\"First Name\", \"Last Name\", \"Mobile Phone\" and the like)";
const std::string kNeither =
    ": neither a vCard file (which begins with BEGIN:VCARD) nor a contacts export of Google "
    "Contacts, Outlook or Thunderbird (whose header names columns such as \"First Name\", "
    "\"Last Name\" and \"Mobile Phone\")";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadCase{"TruncatedCard", TReader::ContactFile,
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nTEL;CELL:+44 7700 900123\r\n", 4,
                "line 4: the file ends inside the card that begins on line 1 (no END:VCARD)"},
        BadCase{"TruncatedSecondCard", TReader::ContactFile,
                Card(kAnn + "TEL:+44 7700 900123\r\n") + "BEGIN:VCARD\r\nN:Roe;Bob;;;\r\nTEL:1", 7,
                "line 7: the file ends inside the card that begins on line 5 (no END:VCARD)"},
        BadCase{"TruncatedInAQuotedPrintableSoftBreak", TReader::VCards,
                "BEGIN:VCARD\nFN;ENCODING=QUOTED-PRINTABLE:Ann=\n", 2,
                "line 2: the file ends inside the card that begins on line 1 (no END:VCARD)"},
        BadCase{"TruncatedAroundAnAgentCard", TReader::VCards,
                "BEGIN:VCARD\nAGENT:\nBEGIN:VCARD\nN:Friday;Fred\nEND:VCARD\n", 5,
                "line 5: the file ends inside the card that begins on line 1 (no END:VCARD)"},
        BadCase{"EndWithoutBegin", TReader::ContactFile,
                Card(kAnn + "TEL:+44 7700 900123\r\n") + "END:VCARD\r\n", 5,
                "line 5: END:VCARD without a BEGIN:VCARD before it"},
        BadCase{"TextBetweenCards", TReader::ContactFile,
                Card(kAnn + "TEL:+44 7700 900123\r\n") + "N:Stray;Line\r\n" +
                    Card(kAnn + "TEL:+44 7700 900124\r\n"),
                5, "line 5: text outside a card (a card begins with BEGIN:VCARD)"},
        BadCase{"CsvGivenToTheVCardReader", TReader::VCards,
                "First Name,Last Name,Mobile Phone\r\n", 1,
                "line 1: text outside a card (a card begins with BEGIN:VCARD)"},
        BadCase{"NoCardForTheVCardReader", TReader::VCards, "\r\n\r\n", 2,
                "line 2: the file holds no card (no BEGIN:VCARD line)"},
        BadCase{"EmptyFile", TReader::ContactFile, "", 1, "line 1: the file is empty"},
        BadCase{"BlankFile", TReader::ContactFile, " \r\n\t\r\n", 1, "line 1: the file is empty"},
        BadCase{"EmptyCsv", TReader::ContactsCsv, "\r\n", 1, "line 1: the file is empty"},
        BadCase{"NeitherFormat", TReader::ContactFile, "\r\nid,title,price\r\n1,Pen,2\r\n", 2,
                "line 2" + kNeither},
        BadCase{"AnImage", TReader::ContactFile,
                std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20), 1, "line 1" + kNeither},
        BadCase{"HeaderOfAnotherProgram", TReader::ContactsCsv,
                "Vorname;Nachname;Mobiltelefon\r\nAnn;Lee;+44 7700 900123\r\n", 1,
                "line 1" + kNotAnExport},
        BadCase{"OnlyAGenericNameColumn", TReader::ContactsCsv, "Name,Price\r\nPen,2\r\n", 1,
                "line 1" + kNotAnExport},
        BadCase{"PhonesButNoNames", TReader::ContactsCsv,
                "Mobile Phone,Home Phone\r\n+44 7700 900123,\r\n", 1, "line 1" + kNotAnExport},
        BadCase{"QuoteNeverClosed", TReader::ContactsCsv,
                "First Name,Last Name,Mobile Phone\r\n\"Ann,Lee,+44 7700 900123\r\n"
                "Bob,Ray,+44 7700 900124\r\n",
                3, "line 3: the file ends inside a quoted value that begins on line 2"},
        BadCase{"QuoteInTheHeaderNeverClosed", TReader::ContactFile, "\"First Name,Last Name\r\n",
                1, "line 1: the file ends inside a quoted value that begins on line 1"}),
    [](const ::testing::TestParamInfo<BadCase>& Info) { return Info.param.Name; });

// ---------------------------------------------------------------------------------------------
// The preview's counts.

// A phone's export of five contacts, one without a number and one already in the address book
// (written there in another form), as the user imports it.
TEST(ImportPlan, PhoneExportOfFive) {
  // Bob has only an e-mail address, and Carl's mobile is stored in the address book as "+44 (7700)
  // 900-303", which normalises to the same 447700900303.
  const std::string file = Card(
                               "VERSION:2.1\r\nN:Lee;Ann;;;\r\nTEL;HOME:+44 20 7946 "
                               "0300\r\nTEL;CELL:+44 7700 900301\r\n") +
                           Card("VERSION:2.1\r\nN:Roe;Bob;;;\r\nEMAIL:bob@example.com\r\n") +
                           Card("VERSION:2.1\r\nN:Berg;Carl;;;\r\nTEL;CELL:+44 7700 900303\r\n") +
                           Card("VERSION:2.1\r\nN:Kim;Dana;;;\r\nTEL;CELL:+44 7700 900304\r\n") +
                           Card("VERSION:2.1\r\nN:Stone;Eve;;;\r\nTEL;WORK:+44 20 7946 0305\r\n");
  TImportStats stats;
  // Each inner list is the numbers of one stored contact as stored, empty ones included; "+44 20
  // 7946 0999" matches no card.
  const TImportPlan plan = PlanImport(ReadContactFile(file, stats), stats,
                                      {{"+44 20 7946 0999"}, {"", "+44 (7700) 900-303"}});
  // ToAdd keeps the read order and each contact's numbers as read, Ann's mobile before her home
  // number.
  EXPECT_EQ(plan.ToAdd, (TContacts{Contact("Ann", "", "Lee", {"447700900301", "442079460300"}),
                                   Contact("Dana", "", "Kim", {"447700900304"}),
                                   Contact("Eve", "", "Stone", {"442079460305"})}));
  // Carl is the one already there; the plan's WithoutNumber is Bob, carried over from the stats.
  EXPECT_EQ(plan.AlreadyThere, 1);
  EXPECT_EQ(plan.WithoutNumber, 1);
}

struct PlanCase {
  const char* Name;
  TContacts Read;
  std::vector<std::vector<std::string>> Existing;
  std::vector<std::string> AddedFirstNames;
  int AlreadyThere;
};
void PrintTo(const PlanCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ImportPlanCounts : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ImportPlanCounts, AddsWhatIsNotThere) {
  const PlanCase& c = GetParam();
  // The stats go in as {7, 2}, and the plan's WithoutNumber must be the 2 in every case, whatever
  // Read and Existing hold.
  const TImportPlan plan = PlanImport(c.Read, TImportStats{7, 2}, c.Existing);
  std::vector<std::string> added;
  // Only first names are compared, enough to show which contacts were added and in what order.
  for (const TImportedContact& contact : plan.ToAdd) {
    added.push_back(contact.FirstName);
  }
  EXPECT_EQ(added, c.AddedFirstNames);
  EXPECT_EQ(plan.AlreadyThere, c.AlreadyThere);
  EXPECT_EQ(plan.WithoutNumber, 2);
}

// A read contact is already there when any of its numbers matches, after normalising, any number
// of a stored contact or of a contact added earlier from the same file: in
// DuplicateWithinTheFileAddedOnce Bob shares 111 with Ann and the second Ann repeats it, so only
// the first Ann is added and AlreadyThere is 2. Stored values that give no number ("", "abc", "+")
// match nothing, and the national form 07700 900123 does not match 447700900123.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportPlanCounts,
    ::testing::Values(
        PlanCase{"EmptyAddressBook",
                 {Contact("Ann", "", "", {"111"}), Contact("Bob", "", "", {"222"})},
                 {},
                 {"Ann", "Bob"},
                 0},
        PlanCase{"AnyNumberOfEitherMatches",
                 {Contact("Ann", "", "", {"111", "447700900123"}), Contact("Bob", "", "", {"222"})},
                 {{"999"}, {"333", "0044 7700 900123"}},
                 {"Bob"},
                 1},
        PlanCase{"DuplicateWithinTheFileAddedOnce",
                 {Contact("Ann", "", "", {"111"}), Contact("Bob", "", "", {"222", "111"}),
                  Contact("Ann", "", "", {"111"})},
                 {},
                 {"Ann"},
                 2},
        PlanCase{"StoredNumbersThatDoNotNormaliseMatchNothing",
                 {Contact("Ann", "", "", {"111"})},
                 {{"", "abc", "+"}},
                 {"Ann"},
                 0},
        PlanCase{"NationalFormIsAnotherNumber",
                 {Contact("Ann", "", "", {"447700900123"})},
                 {{"07700 900123"}},
                 {"Ann"},
                 0}),
    [](const ::testing::TestParamInfo<PlanCase>& Info) { return Info.param.Name; });

// ---------------------------------------------------------------------------------------------
// Export.

TEST(VCardExport, WritesOneCardPerContact) {
  // One card per contact: N as last;first;middle;;, FN as stored, and one TEL;TYPE=CELL per
  // non-empty number in stored order. International numbers gain a "+", text that is no number
  // goes out as it is with its comma escaped, and a contact with nothing still gets a card with
  // empty N and FN.
  EXPECT_EQ(WriteVCards({TExportContact{"Ann",
                                        "Marie",
                                        "Lee",
                                        "Ann M . Lee",
                                        {"+44 7700 900123", "", "447700900124", "ask Bob, later"}},
                         TExportContact{"", "", "", "", {}}}),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;Marie;;\r\nFN:Ann M . Lee\r\n"
            "TEL;TYPE=CELL:+447700900123\r\nTEL;TYPE=CELL:+447700900124\r\n"
            "TEL;TYPE=CELL:ask Bob\\, later\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nEND:VCARD\r\n");
}

// A number goes out international ("+" and digits) unless it was stored in national form, which
// a "+" would turn into another number.
TEST(VCardExport, KeepsANationalNumberNational) {
  // A leading "+", "00" or digits-only international form gives "+" and digits, while a leading 0
  // or (0) keeps the national form, without the blanks, brackets and hyphens.
  const struct {
    std::string Stored;
    std::string Written;
  } cases[] = {{"447700900123", "+447700900123"},
               {"+44 7700 900123", "+447700900123"},
               {"0044 7700 900123", "+447700900123"},
               {"07700 900123", "07700900123"},
               {"(0)7700-900123", "07700900123"}};
  for (const auto& c : cases) {
    // Only the TEL line is looked for, so the name lines do not matter here.
    const std::string card = WriteVCards({TExportContact{"A", "", "", "A", {c.Stored}}});
    EXPECT_NE(card.find("TEL;TYPE=CELL:" + c.Written + "\r\n"), std::string::npos)
        << c.Stored << "\n"
        << card;
  }
}

struct ExportNameCase {
  const char* Name;
  TExportContact Contact;
  std::string NameLines;  // N and FN as written
};
void PrintTo(const ExportNameCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class VCardExportNames : public ::testing::TestWithParam<ExportNameCase> {};

TEST_P(VCardExportNames, AreEscaped) {
  const ExportNameCase& c = GetParam();
  // The whole card must match, and with no numbers nothing but N and FN may stand between VERSION
  // and END.
  EXPECT_EQ(WriteVCards({c.Contact}),
            "BEGIN:VCARD\r\nVERSION:3.0\r\n" + c.NameLines + "END:VCARD\r\n");
}

// In N, backslash, semicolon and comma are escaped by a backslash, so "Mary;Ann" goes out as
// "Mary\;Ann"; in FN each line break, whether CR LF, CR or LF, becomes the two characters \n. An
// empty or blank full name is composed from the name parts that are not empty, in the order first,
// middle, last, joined by one blank: "", "Marie" and "Lee" give "Marie Lee".
INSTANTIATE_TEST_SUITE_P(
    Cases, VCardExportNames,
    ::testing::Values(ExportNameCase{"Separators",
                                     {"Mary;Ann", "A,B", "Lee\\Roe", "x", {}},
                                     "N:Lee\\\\Roe;Mary\\;Ann;A\\,B;;\r\nFN:x\r\n"},
                      ExportNameCase{"LineBreaks",
                                     {"Ann", "", "Lee", "Ann\r\nLee\rX\nY", {}},
                                     "N:Lee;Ann;;;\r\nFN:Ann\\nLee\\nX\\nY\r\n"},
                      ExportNameCase{"FullNameComposedWhenEmpty",
                                     {"Ann", "", "Lee", "", {}},
                                     "N:Lee;Ann;;;\r\nFN:Ann Lee\r\n"},
                      ExportNameCase{"FullNameComposedWhenBlank",
                                     {"", "Marie", "Lee", " ", {}},
                                     "N:Lee;;Marie;;\r\nFN:Marie Lee\r\n"}),
    [](const ::testing::TestParamInfo<ExportNameCase>& Info) { return Info.param.Name; });

// Splits text at each CR LF into physical lines, before any unfolding.
std::vector<std::string> PhysicalLines(std::string_view Text) {
  std::vector<std::string> lines;
  while (!Text.empty()) {
    const std::size_t end = Text.find("\r\n");
    EXPECT_NE(end, std::string_view::npos) << "a line without CR LF";
    lines.emplace_back(Text.substr(0, end));
    // With no CR LF left, the whole rest is taken as a last line and removed, so the loop ends
    // after the failed check.
    Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 2);
  }
  return lines;
}

// Long names of characters of each UTF-8 length, shifted so that the fold falls on each byte
// of a character in turn.
TEST(VCardExport, FoldsAt75OctetsBetweenCharacters) {
  // Sixty characters make 120, 180 or 240 bytes, several physical lines each for N and FN; with 0
  // to 3 leading letters every offset within a character of up to four bytes is reached.
  for (const std::string character : {"é", "€", "😀"}) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
      SCOPED_TRACE(character + " after " + std::to_string(shift));
      std::string name(shift, 'a');
      for (int i = 0; i < 60; ++i) {
        name += character;
      }
      const std::string text = WriteVCards({TExportContact{name, "", "", "", {}}});
      std::string unfolded;
      for (const std::string& line : PhysicalLines(text)) {
        // Each physical line, without its CR LF, must be at most 75 octets and valid UTF-8 on its
        // own, which a fold inside a character would break.
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(IsValidUtf8(line)) << line;
        // A line beginning with a blank continues the one before, the blank dropped; any other
        // begins a logical line, marked with CR LF so the search below can anchor on it.
        if (line.starts_with(' ')) {
          unfolded += line.substr(1);
        } else {
          unfolded += "\r\n" + line;
        }
      }
      // The name is the first name, so N holds it in its second place, and FN, composed from it
      // because the full name is empty, holds it whole.
      EXPECT_NE(unfolded.find("\r\nN:;" + name + ";;;\r\nFN:" + name + "\r\n"), std::string::npos);
    }
  }
}

TEST(VCardExport, ImportGivesTheSameNamesAndNumbers) {
  // Long enough to be folded, with characters of two and four bytes; N holds it three times and FN
  // once.
  const std::string longName = "Wolfeschlegelsteinhausenbergerdorff-Łukasiewicz-Ñúñez-Δημήτρης-😀";
  // Stored forms of each kind: spaced international numbers, a 00 prefix, bare digits, names with
  // vCard separators, empty names and a contact with no number.
  const std::vector<TExportContact> book = {
      {"Ann", "Marie", "Lee", "Ann M . Lee", {"+44 7700 900123", "+44 20 7946 0400"}},
      {"Łukasz", "", "Żółć", "Łukasz Żółć", {"0048 600 000 007"}},
      {"Mary;Ann", "A,B", "O'Brien\\Roe: Jr.", "", {"447700900125"}},
      {longName,
       longName,
       longName,
       longName,
       {"+1 555 0100 120", "+1 555 0100 121", "15550100122"}},
      {"", "", "Smith", "", {"+44 7700 900126"}},
      {"", "", "", "", {"+44 7700 900127"}},
      {"Nobody", "", "Numberless", "", {}},
  };
  TImportStats stats;
  // Reading back must give each name unchanged and each number normalised; the numberless contact
  // yields no record but counts in WithoutNumber.
  EXPECT_EQ(
      ReadVCards(WriteVCards(book), stats),
      (TContacts{
          Contact("Ann", "Marie", "Lee", {"447700900123", "442079460400"}),
          Contact("Łukasz", "", "Żółć", {"48600000007"}),
          Contact("Mary;Ann", "A,B", "O'Brien\\Roe: Jr.", {"447700900125"}),
          Contact(longName, longName, longName, {"15550100120", "15550100121", "15550100122"}),
          Contact("", "", "Smith", {"447700900126"}),
          Contact("", "", "", {"447700900127"}),
      }));
  EXPECT_EQ(stats.WithoutNumber, 1);
}

// ---------------------------------------------------------------------------------------------
// Real exports from other projects' test data, where the folder is present.

#ifdef WRENLY_VCARD_CORPUS
const char* const kCorpus = WRENLY_VCARD_CORPUS;
#else
// With no corpus path the name is empty, is_directory on it gives false, and both corpus tests
// skip.
const char* const kCorpus = "";
#endif

// Binary mode gives the reader the file's bytes unchanged, CR bytes and encoding included; a file
// that cannot be opened yields an empty string.
std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(VCardCorpus, EveryFileReadsWithoutError) {
  namespace fs = std::filesystem;
  // The error_code form of is_directory gives false instead of throwing when the path cannot be
  // examined, and the test then skips.
  std::error_code error;
  if (!fs::is_directory(kCorpus, error)) {
    GTEST_SKIP() << "no vCard corpus at \"" << kCorpus << "\"";
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kCorpus)) {
    // Only files ending in .vcf are read.
    if (entry.path().extension() == ".vcf") {
      files.push_back(entry.path());
    }
  }
  // Sorted because directory_iterator gives no order, so files are traced in the same order on
  // every run.
  std::sort(files.begin(), files.end());
  int cards = 0;
  int contacts = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    TImportStats stats;
    try {
      // Each file is read alone; one that raises is recorded as a failure and the loop goes on to
      // the next.
      const TContacts read = ReadContactFile(ReadFile(file), stats);
      for (const TImportedContact& contact : read) {
        for (const std::string* name :
             {&contact.FirstName, &contact.MiddleName, &contact.LastName}) {
          // Names must be valid UTF-8 whatever encoding the file used.
          EXPECT_TRUE(IsValidUtf8(*name)) << *name;
        }
      }
      cards += stats.Records;
      contacts += static_cast<int>(read.size());
    } catch (const EImportError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  // The totals go to the test's XML report and to standard output; nothing checks them.
  RecordProperty("files", static_cast<int>(files.size()));
  RecordProperty("cards", cards);
  RecordProperty("contacts", contacts);
  std::cout << files.size() << " files, " << cards << " cards, " << contacts
            << " contacts with a number\n";
}

struct CorpusCase {
  const char* File;
  TContacts Contacts;
  // Cards in the file left out for having no usable number.
  int WithoutNumber;
};

// What some of those exports hold, read from them by hand.
TEST(VCardCorpus, ExportsOfPhonesAndMailProgramsGiveTheseRecords) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(kCorpus, error)) {
    GTEST_SKIP() << "no vCard corpus at \"" << kCorpus << "\"";
  }
  // Each entry names a file in the corpus, the contacts it must give in order, and its count of
  // cards without a number.
  const std::vector<CorpusCase> cases = {
      // Android 2.1: QUOTED-PRINTABLE UTF-8 names, two cards with e-mail only, the same number
      // as CELL, WORK and WORK;FAX.
      {"ez-vcard__John_Doe_ANDROID.vcf",
       {Contact("", "", "Ñ Ñ Ñ Ñ", {"123456789"}),
        Contact("", "", "Ñ Ñ Ñ Ñ Ñ Ñ Ñ Ñ Ñ Ñ Ñ", {"123456", "3456789", "234567"}),
        Contact("Ñ Ñ Ñ", "", "Ñ Ñ", {"123456"}), Contact("", "", "ÑÑÑÑ", {"55556666"})},
       2},
      // Evolution 3.0: the mobile number folded in the middle, quoted parameters.
      {"ez-vcard__John_Doe_EVOLUTION.vcf",
       {Contact("John", "Richter, James", "Doe", {"9056661234", "9055551234"})},
       0},
      // Gmail: TYPE=CELL, then a grouped TEL labelled GRAND_CENTRAL.
      {"ez-vcard__gmail-single.vcf",
       {Contact("Greg", "", "Dartmouth", {"5555551111", "5555552222"})},
       0},
      {"ez-vcard__gmail-list.vcf", {}, 3},
      // Outlook 2.1: CELL;VOICE first, WORK;FAX left out.
      {"ez-vcard__outlook-2007.vcf",
       {Contact("Michael", "", "Angstadt", {"1115554444", "1115551111", "1115552222"})},
       0},
      // vCard 4.0: tel: URIs, one with an extension.
      {"ez-vcard__rfc6350-example.vcf",
       {Contact("Simon", "", "Perreault", {"14182626501", "14186569254"})},
       0},
      // iOS: CR CR LF line ends, repeated type parameters.
      {"aosp-vcard__v30_ios_613_multiline.vcf", {Contact("Bob", "", "Smith", {"6505551212"})}, 0},
      {"aosp-vcard__v21_complicated.vcf",
       {Contact("Forrest", "Hoge", "Gump", {"0311111111", "1115551212", "4045551212"})},
       0},
      // No version, a bare FN line, an empty N: the organisation names the contact.
      {"kcontacts__vcard4.vcf", {Contact("Ximian, Inc.", "", "", {"6172360442"})}, 0},
      // Pause and wait characters only: no number.
      {"aosp-vcard__v30_pause_wait.vcf", {}, 1},
  };
  for (const CorpusCase& c : cases) {
    SCOPED_TRACE(c.File);
    const fs::path path = fs::path(kCorpus) / c.File;
    // A file missing from the corpus is passed over without failing, so a partial corpus still
    // checks the rest.
    if (!fs::exists(path, error)) {
      continue;
    }
    TImportStats stats;
    EXPECT_EQ(ReadContactFile(ReadFile(path), stats), c.Contacts);
    EXPECT_EQ(stats.WithoutNumber, c.WithoutNumber);
  }
}

}  // namespace
}  // namespace wrenly
