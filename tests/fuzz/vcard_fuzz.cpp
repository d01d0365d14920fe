#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact_import.h"
#include "fuzz_files.h"
#include "platform/unicode_text.h"

// A contact file is whatever the user picks in the file dialog, so any bytes may come in. Each
// reader (the one that tells the formats apart, the vCard one and the CSV one), whatever the
// bytes:
// - returns, or raises EImportError saying "line N: ..." with N from 1; any other exception or
//   a crash is a fault;
// - returns what the address book can hold: names of valid UTF-8 without control characters or
//   blanks at either end, one to three distinct numbers of digits each, as many contacts as it
//   counted cards with a number;
// - returns contacts that, written as vCard and read back, come back the same, the file in
//   lines of at most 75 octets ending in CR LF;
// - and the preview adds each of them unless an earlier one had one of its numbers, and none
//   against an address book that holds them all.
namespace {

using wrenly::EImportError;
using wrenly::TExportContact;
using wrenly::TImportedContact;
using wrenly::TImportStats;

[[noreturn]] void Fail(const std::string& What) {
  wrenly::fuzz::Fail("vcard", What);
}

void CheckName(const std::string& Name) {
  if (!wrenly::IsValidUtf8(Name)) {
    Fail("a name that is not UTF-8: " + Name);
  }
  for (char c : Name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      Fail("a control character in the name " + Name);
    }
  }
  if (Name.starts_with(' ') || Name.ends_with(' ')) {
    Fail("a blank at the end of the name \"" + Name + "\"");
  }
}

void CheckContacts(const std::vector<TImportedContact>& Contacts, const TImportStats& Stats) {
  if (Stats.WithoutNumber < 0 ||
      Stats.Records - Stats.WithoutNumber != static_cast<int>(Contacts.size())) {
    Fail("the counts do not add up: " + std::to_string(Stats.Records) + " records, " +
         std::to_string(Stats.WithoutNumber) + " without a number, " +
         std::to_string(Contacts.size()) + " contacts");
  }
  for (const TImportedContact& contact : Contacts) {
    CheckName(contact.FirstName);
    CheckName(contact.MiddleName);
    CheckName(contact.LastName);
    if (contact.Numbers.empty() || contact.Numbers.size() > 3) {
      Fail("a contact with " + std::to_string(contact.Numbers.size()) + " numbers");
    }
    const std::set<std::string> distinct(contact.Numbers.begin(), contact.Numbers.end());
    if (distinct.size() != contact.Numbers.size()) {
      Fail("a number twice in one contact");
    }
    for (const std::string& number : contact.Numbers) {
      if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        Fail("a number that is not digits: " + number);
      }
    }
  }
}

void CheckRoundTrip(const std::vector<TImportedContact>& Contacts) {
  if (Contacts.empty()) {
    return;  // no card to write, and a file without one is an error
  }
  std::vector<TExportContact> book;
  for (const TImportedContact& contact : Contacts) {
    book.push_back(TExportContact{contact.FirstName, contact.MiddleName, contact.LastName, "",
                                  contact.Numbers});
  }
  const std::string text = wrenly::WriteVCards(book);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos || end > 75 ||
        rest.substr(0, end).find_first_of("\r\n") != std::string_view::npos) {
      Fail("a written line longer than 75 octets or without CR LF: " + std::string(rest));
    }
    rest.remove_prefix(end + 2);
  }
  TImportStats stats;
  std::vector<TImportedContact> back;
  try {
    back = wrenly::ReadVCards(text, stats);
  } catch (const EImportError& error) {
    Fail(std::string("the written cards do not read: ") + error.what() + "\n" + text);
  }
  if (back != Contacts || stats.WithoutNumber != 0) {
    Fail("the written cards read back otherwise:\n" + text);
  }
}

void CheckPlan(const std::vector<TImportedContact>& Contacts, const TImportStats& Stats) {
  const wrenly::TImportPlan fresh = wrenly::PlanImport(Contacts, Stats, {});
  if (fresh.ToAdd.size() + static_cast<std::size_t>(fresh.AlreadyThere) != Contacts.size() ||
      fresh.WithoutNumber != Stats.WithoutNumber) {
    Fail("the plan loses contacts");
  }
  std::set<std::string> added;
  std::vector<std::vector<std::string>> all;
  for (const TImportedContact& contact : fresh.ToAdd) {
    for (const std::string& number : contact.Numbers) {
      if (!added.insert(number).second) {
        Fail("the plan adds the number " + number + " twice");
      }
    }
  }
  for (const TImportedContact& contact : Contacts) {
    all.push_back(contact.Numbers);
  }
  const wrenly::TImportPlan again = wrenly::PlanImport(Contacts, Stats, all);
  if (!again.ToAdd.empty() || again.AlreadyThere != static_cast<int>(Contacts.size())) {
    Fail("the plan adds contacts the address book already has");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
  using TReader = std::vector<TImportedContact> (*)(std::string_view, TImportStats&);
  for (const TReader reader :
       {wrenly::ReadContactFile, wrenly::ReadVCards, wrenly::ReadContactsCsv}) {
    TImportStats stats;
    std::vector<TImportedContact> contacts;
    try {
      contacts = reader(bytes, stats);
    } catch (const EImportError& error) {
      if (error.Line() == 0 || !std::string_view(error.what())
                                    .starts_with("line " + std::to_string(error.Line()) + ": ")) {
        Fail(std::string("an error without its line: ") + error.what());
      }
      continue;
    } catch (const std::exception& error) {
      Fail(std::string("an error other than EImportError: ") + error.what());
    }
    CheckContacts(contacts, stats);
    CheckRoundTrip(contacts);
    CheckPlan(contacts, stats);
  }
  return 0;
}
