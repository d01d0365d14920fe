#include "contacts/address_book.h"

namespace wrenly {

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

void ComposeCalcFullName(TDataSet& ContactsDS) {
  ContactsDS.FieldByName("CalcFullName")
      .SetAsString(ComposeFullName(ContactsDS.FieldByName("FIRSTNAME").AsString(),
                                   ContactsDS.FieldByName("MIDDLENAME").AsString(),
                                   ContactsDS.FieldByName("LASTNAME").AsString()));
}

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

void TRecipientNumbers::BeforePost() {
  TField& fullName = contacts_.FieldByName("FULLNAME");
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
  if (ShownName.empty() || RecordName != ShownName) {
    return std::nullopt;
  }
  return ContactNumbers(contacts_);
}

}  // namespace wrenly
