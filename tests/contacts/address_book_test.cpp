#include "contacts/address_book.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../table/table_test_support.h"
#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::MemoryTable;
using testing::TempDir;
using testing::TRows;
using testing::Value;

using TNumbers = std::optional<std::vector<std::string>>;

// The contacts table with the handlers the main window gives it: the composed name and its copy
// into FULLNAME before every post.
struct AddressBook {
  explicit AddressBook(const TRows& Rows = {})
      : Contacts(MemoryTable(ConfigureContactsDS, Rows)), Numbers(*Contacts) {
    Contacts->OnCalcFields = ComposeCalcFullName;
    Contacts->BeforePost = [this](TDataSet&) { Numbers.BeforePost(); };
  }

  void Set(const char* Field, const std::string& Text) {
    Contacts->FieldByName(Field).SetAsString(Text);
  }

  std::unique_ptr<TCsvDataSet> Contacts;
  TRecipientNumbers Numbers;
};

// Composition is tested on records read from a file, so that names with blanks around them
// reach it as a hand-edited file holds them: in double quotes.
struct NameCase {
  const char* Name;
  std::string Line;  // FIRSTNAME,MIDDLENAME,LASTNAME as the file holds them
  std::string FullName;
};
void PrintTo(const NameCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class FullNameComposition : public ::testing::TestWithParam<NameCase> {};

TEST_P(FullNameComposition, IsTheCalculatedNameOfTheRecord) {
  const NameCase& c = GetParam();
  TempDir dir;
  dir.Write("contacts.csv", "FIRSTNAME,MIDDLENAME,LASTNAME,FULLNAME,MOBILE1,MOBILE2,MOBILE3\r\n" +
                                c.Line + ",stored,,,\r\n");
  TCsvDataSet contacts;
  ConfigureContactsDS(contacts);
  contacts.FileName = (dir / "contacts.csv").string();
  contacts.OnCalcFields = ComposeCalcFullName;
  contacts.Open();
  EXPECT_EQ(Value(contacts, "CalcFullName"), c.FullName);
  EXPECT_EQ(Value(contacts, "FULLNAME"), "stored");
}

const std::string k79(79, 'a');
const std::string k80(80, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, FullNameComposition,
    ::testing::Values(NameCase{"FirstAndLast", "John,,Smith", "John Smith"},
                      NameCase{"MiddleGivesItsInitial", "John,Quincy,Adams", "John Q . Adams"},
                      NameCase{"NoFirstNameLeavesALeadingBlank", ",,Smith", " Smith"},
                      NameCase{"NoLastNameLeavesATrailingBlank", "Mary,Ann,", "Mary A . "},
                      NameCase{"NoNamesAtAllIsOneBlank", ",,", " "},
                      NameCase{"MiddleOfOneBlankCounts", "John,\" \",Smith", "John   . Smith"},
                      NameCase{"NothingTrimmedOrCapitalised", "\" john\",q,\"smith \"",
                               " john q . smith "},
                      NameCase{"FirstOf80IsAllThatFits", k80 + ",,Smith", k80},
                      NameCase{"FirstOf79KeepsTheBlankOnly", k79 + ",Quincy,Smith", k79 + " "}),
    [](const ::testing::TestParamInfo<NameCase>& Info) { return Info.param.Name; });

// The calculated name follows the values while they are edited, and every post stores it,
// whichever window posts.
TEST(FullNameCopy, EveryPostStoresTheNameComposedFromTheValuesPosted) {
  // The second line was edited by hand: its stored name is not the composed one.
  AddressBook book(
      {{"John", "", "Smith", "John Smith", "0711"}, {"Mary", "Ann", "Jones", "MJ", "0722"}});
  book.Contacts->Edit();
  book.Set("MIDDLENAME", "Quincy");
  EXPECT_EQ(Value(*book.Contacts, "CalcFullName"), "John Q . Smith");
  EXPECT_EQ(Value(*book.Contacts, "FULLNAME"), "John Smith");
  book.Contacts->Post();
  EXPECT_EQ(Value(*book.Contacts, "FULLNAME"), "John Q . Smith");

  // A change of a number alone recomposes it as well.
  book.Contacts->Next();
  book.Contacts->Edit();
  book.Set("MOBILE1", "0723");
  book.Contacts->Post();
  EXPECT_EQ(Value(*book.Contacts, "FULLNAME"), "Mary A . Jones");
}

TEST(FullNameCopy, ANewRecordPostedUntouchedStoresAnEmptyName) {
  AddressBook book({{"John", "", "Smith", "John Smith"}});
  book.Contacts->Append();
  EXPECT_EQ(Value(*book.Contacts, "CalcFullName"), "");
  book.Contacts->Post();
  EXPECT_EQ(book.Contacts->RecordCount(), 2);
  for (int i = 0; i < book.Contacts->FieldCount(); ++i) {
    if (book.Contacts->Fields(i).Calculated()) {
      continue;
    }
    EXPECT_EQ(book.Contacts->Fields(i).AsString(), "") << book.Contacts->Fields(i).FieldName();
  }
}

// Two of the contacts share a full name; the cursor starts on the first.
const TRows kContacts = {{"John", "", "Smith", "John Smith", "0711", "0712", ""},
                         {"Mary", "Ann", "Jones", "Mary A . Jones", "", "0722", "0723"},
                         {"Dup", "", "Num", "Dup Num", "0733", "0733", ""},
                         {"No", "", "Numbers", "No Numbers", "", "", ""},
                         {"John", "", "Smith", "John Smith", "0799", "", ""}};

struct CloseUpCase {
  const char* Name;
  int Record;  // where the lookup's list left the cursor
  std::string Shown;
  TNumbers Numbers;
};
void PrintTo(const CloseUpCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class NumbersAfterCloseUp : public ::testing::TestWithParam<CloseUpCase> {};

TEST_P(NumbersAfterCloseUp, AreTheShownContactsAsStoredOrNone) {
  const CloseUpCase& c = GetParam();
  AddressBook book(kContacts);
  book.Contacts->SetRecNo(c.Record);
  EXPECT_EQ(book.Numbers.AfterCloseUp(c.Shown), c.Numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumbersAfterCloseUp,
    ::testing::Values(
        CloseUpCase{"InFieldOrder", 0, "John Smith", std::vector<std::string>{"0711", "0712"}},
        CloseUpCase{"EmptyFirstNumberLeftOut", 1, "Mary A . Jones",
                    std::vector<std::string>{"0722", "0723"}},
        CloseUpCase{"DuplicatesKept", 2, "Dup Num", std::vector<std::string>{"0733", "0733"}},
        CloseUpCase{"NoNumbersGiveAnEmptyList", 3, "No Numbers", std::vector<std::string>{}},
        CloseUpCase{"TheSecondOfTwoNamesakes", 4, "John Smith", std::vector<std::string>{"0799"}},
        CloseUpCase{"NothingShown", 0, "", std::nullopt},
        // Dismissed after browsing: the cursor is on another contact than the one shown.
        CloseUpCase{"CursorOnAnotherContact", 1, "John Smith", std::nullopt}),
    [](const ::testing::TestParamInfo<CloseUpCase>& Info) { return Info.param.Name; });

struct PostCase {
  const char* Name;
  std::string Shown;
  std::function<void(AddressBook&)> Post;
  TNumbers Numbers;
};
void PrintTo(const PostCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class NumbersAfterPost : public ::testing::TestWithParam<PostCase> {};

TEST_P(NumbersAfterPost, AreThePostedRecordsOnlyWhenItIsTheShownContact) {
  const PostCase& c = GetParam();
  AddressBook book(kContacts);
  c.Post(book);
  EXPECT_EQ(book.Contacts->State(), dsBrowse);
  EXPECT_EQ(book.Numbers.AfterPost(c.Shown), c.Numbers);
}

// Edits the record at Record and posts it.
std::function<void(AddressBook&)> EditAndPost(int Record, const char* Field, const char* Text) {
  return [=](AddressBook& Book) {
    Book.Contacts->SetRecNo(Record);
    Book.Contacts->Edit();
    Book.Set(Field, Text);
    Book.Contacts->Post();
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumbersAfterPost,
    ::testing::Values(
        PostCase{"ShownContactsNewNumber", "John Smith", EditAndPost(0, "MOBILE2", "0713"),
                 std::vector<std::string>{"0711", "0713"}},
        PostCase{"ShownContactRenamed", "John Smith", EditAndPost(0, "MIDDLENAME", "Q"),
                 std::vector<std::string>{"0711", "0712"}},
        // The case the window would get wrong: another contact's numbers under the shown name.
        PostCase{"AnotherContact", "John Smith", EditAndPost(1, "MOBILE1", "0700"), std::nullopt},
        PostCase{"ANewContactOfTheShownName", "John Smith",
                 [](AddressBook& Book) {
                   Book.Contacts->Append();
                   Book.Set("FIRSTNAME", "John");
                   Book.Set("LASTNAME", "Smith");
                   Book.Set("MOBILE1", "0755");
                   Book.Contacts->Post();
                 },
                 std::nullopt},
        PostCase{"NothingShown", "", EditAndPost(0, "MOBILE1", "0700"), std::nullopt}),
    [](const ::testing::TestParamInfo<PostCase>& Info) { return Info.param.Name; });

}  // namespace
}  // namespace wrenly
