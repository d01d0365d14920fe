/*
 * Reads and writes contact records through their field names: it composes the displayed full name,
 * gathers a record's mobile numbers, walks every record with the cursor put back afterwards,
 * appends imported contacts and words an import's preview. ContactNumbers is the common reader
 * that the export, the number lists and TRecipientNumbers all use. TRecipientNumbers keeps the
 * name from BeforePost, so BeforePost must run before AfterPost for the same record.
 */
#include "contacts/address_book.h"

namespace wrenly {

// The middle name shrinks to its first byte and " . ", so "Ann", "Beth", "Cole" gives "Ann B .
// Cole". Without a middle name it gives "Ann Cole". The space after the first name is always
// added, so an empty first name leaves a leading space.
std::string ComposeFullName(std::string_view FirstName, std::string_view MiddleName,
                            std::string_view LastName) {
  std::string name(FirstName);
  name += ' ';
  if (!MiddleName.empty()) {
    name += MiddleName.front();
    name += " . ";
  }
  name += LastName;
  return name;
}

// Works on the record under the cursor only.
void ComposeCalcFullName(TDataSet& ContactsDS) {
  ContactsDS.FieldByName("CalcFullName")
      .SetAsString(ComposeFullName(ContactsDS.FieldByName("FIRSTNAME").AsString(),
                                   ContactsDS.FieldByName("MIDDLENAME").AsString(),
                                   ContactsDS.FieldByName("LASTNAME").AsString()));
}

// Empty fields are skipped, so a contact with only MOBILE2 set yields that number first, and one
// with none yields an empty list.
std::vector<std::string> ContactNumbers(const TDataSet& ContactsDS) {
  std::vector<std::string> numbers;
  for (const char* field : {"MOBILE1", "MOBILE2", "MOBILE3"}) {
    std::string number = ContactsDS.FieldByName(field).AsString();
    if (!number.empty()) {
      numbers.push_back(std::move(number));
    }
  }
  return numbers;
}

namespace {

// Runs Visit on every record and puts the cursor back on the record it was on.
template <typename Visit>
void ForEachContact(TDataSet& ContactsDS, Visit Each) {
  // Position is neither read nor restored for a closed or empty set.
  if (!ContactsDS.Active() || ContactsDS.IsEmpty()) {
    return;
  }
  // Saved so that a walk over every record leaves the user's selection where it was.
  const int at = ContactsDS.RecNo();
  for (ContactsDS.First(); !ContactsDS.Eof(); ContactsDS.Next()) {
    Each();
  }
  ContactsDS.SetRecNo(at);
}

}  // namespace

std::vector<std::vector<std::string>> AllContactNumbers(TDataSet& ContactsDS) {
  std::vector<std::vector<std::string>> numbers;
  ForEachContact(ContactsDS, [&] { numbers.push_back(ContactNumbers(ContactsDS)); });
  return numbers;
}

std::vector<TExportContact> AllContacts(TDataSet& ContactsDS) {
  std::vector<TExportContact> contacts;
  ForEachContact(ContactsDS, [&] {
    contacts.push_back({ContactsDS.FieldByName("FIRSTNAME").AsString(),
                        ContactsDS.FieldByName("MIDDLENAME").AsString(),
                        ContactsDS.FieldByName("LASTNAME").AsString(),
                        ContactsDS.FieldByName("FULLNAME").AsString(), ContactNumbers(ContactsDS)});
  });
  return contacts;
}

int AppendContacts(TDataSet& ContactsDS, const std::vector<TImportedContact>& Contacts,
                   const std::function<bool(int Done)>& Progress) {
  static constexpr const char* kNumberFields[] = {"MOBILE1", "MOBILE2", "MOBILE3"};
  int done = 0;
  for (const TImportedContact& contact : Contacts) {
    ContactsDS.Append();
    ContactsDS.FieldByName("FIRSTNAME").SetAsString(contact.FirstName);
    ContactsDS.FieldByName("MIDDLENAME").SetAsString(contact.MiddleName);
    ContactsDS.FieldByName("LASTNAME").SetAsString(contact.LastName);
    // Only the first three numbers fit the three fields; any more are dropped.
    for (std::size_t i = 0; i < contact.Numbers.size() && i < 3; ++i) {
      ContactsDS.FieldByName(kNumberFields[i]).SetAsString(contact.Numbers[i]);
    }
    ContactsDS.Post();
    ++done;
    // The record is already posted when Progress declines, so the count returned includes it.
    if (Progress && !Progress(done)) {
      break;
    }
  }
  return done;
}

std::string ImportPreview(std::string_view FileName, const TImportPlan& Plan) {
  const auto count = [](std::size_t N, const char* One, const char* Many) {
    return std::to_string(N) + " " + (N == 1 ? One : Many);
  };
  std::string text =
      "From \"" + std::string(FileName) + "\":\n" +
      count(Plan.ToAdd.size(), "contact will be added", "contacts will be added") + "\n" +
      count(static_cast<std::size_t>(Plan.AlreadyThere),
            "is already in the address book (same number) and will be skipped",
            "are already in the address book (same number) and will be skipped") +
      "\n" +
      count(static_cast<std::size_t>(Plan.WithoutNumber), "has no number and will be skipped",
            "have no number and will be skipped");
  // With 20 contacts to add, 15 are listed and the last line reads "... and 5 more".
  constexpr std::size_t kListed = 15;
  if (!Plan.ToAdd.empty()) {
    text += "\n";
  }
  for (std::size_t i = 0; i < Plan.ToAdd.size() && i < kListed; ++i) {
    const TImportedContact& contact = Plan.ToAdd[i];
    std::string name;
    // Empty parts are skipped, so no double spaces appear in the listed name.
    for (const std::string* part : {&contact.FirstName, &contact.MiddleName, &contact.LastName}) {
      if (!part->empty()) {
        name += (name.empty() ? "" : " ") + *part;
      }
    }
    text += "\n  " + name + (contact.Numbers.empty() ? "" : "  " + contact.Numbers.front());
  }
  if (Plan.ToAdd.size() > kListed) {
    text += "\n  ... and " + std::to_string(Plan.ToAdd.size() - kListed) + " more";
  }
  return text;
}

void TRecipientNumbers::BeforePost() {
  TField& fullName = contacts_.FieldByName("FULLNAME");
  // The name as it stood before the overwrite, which AfterPost compares with what the window
  // shows.
  postedName_ = fullName.AsString();
  fullName.SetAsString(contacts_.FieldByName("CalcFullName").AsString());
}

std::optional<std::vector<std::string>> TRecipientNumbers::AfterPost(
    std::string_view ShownName) const {
  return NumbersIf(postedName_, ShownName);
}

std::optional<std::vector<std::string>> TRecipientNumbers::AfterCloseUp(
    std::string_view ShownName) const {
  return NumbersIf(contacts_.FieldByName("FULLNAME").AsString(), ShownName);
}

std::optional<std::vector<std::string>> TRecipientNumbers::NumbersIf(
    std::string_view RecordName, std::string_view ShownName) const {
  // An empty shown name never matches, even against an empty record name.
  if (ShownName.empty() || RecordName != ShownName) {
    return std::nullopt;
  }
  return ContactNumbers(contacts_);
}

}  // namespace wrenly
