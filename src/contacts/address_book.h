#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact_import.h"
#include "table/dataset.h"

// The rules of the address book that the windows only show: how a contact's full name is made,
// and which numbers the main window's number list offers after a contact is picked or posted.
namespace wrenly {

// The name a contact is listed and picked by: the first name, a blank and the last name, with the
// middle name's first character and " . " between them when the middle name is not empty.
// Nothing is trimmed or capitalised, so a missing first or last name leaves its blank (or " . ")
// at the edge; a middle name that is one blank counts, and its initial is that blank. The
// field the name is written into cuts it to its size.
std::string ComposeFullName(std::string_view FirstName, std::string_view MiddleName,
                            std::string_view LastName);

// ContactsDS's OnCalcFields: sets CalcFullName from the names the record holds now, edits
// included.
void ComposeCalcFullName(TDataSet& ContactsDS);

// The numbers of the contacts table's current record, for the number list: MOBILE1, MOBILE2 and
// MOBILE3 in that order, as stored, empty ones left out, duplicates kept.
std::vector<std::string> ContactNumbers(const TDataSet& ContactsDS);

// Every contact's numbers as stored (MOBILE1 to MOBILE3, empty ones left out), for an import's
// preview, and every contact for an export. Both walk the table and leave the cursor where it was.
std::vector<std::vector<std::string>> AllContactNumbers(TDataSet& ContactsDS);
std::vector<TExportContact> AllContacts(TDataSet& ContactsDS);

// Appends Contacts as ordinary records, each posted through the table (so its handlers compose
// the full name and its file rules apply), names and up to three numbers. Progress, when given,
// is told how many are in after each and may answer false to stop there: what is in stays.
// Returns how many were appended.
int AppendContacts(TDataSet& ContactsDS, const std::vector<TImportedContact>& Contacts,
                   const std::function<bool(int Done)>& Progress = {});

// The preview of an import, for the user to confirm: the counts (to add, already there, without a
// number) and the first contacts to add, by name and first number.
std::string ImportPreview(std::string_view FileName, const TImportPlan& Plan);

// Keeps the recipient the main window's lookup shows and the numbers its number list offers
// about one and the same contact. Both ways of refilling the list come here: choosing (or
// dismissing) in the lookup, and posting a contact from any window. Posts happen in the contacts
// dialog too, on whatever contact it shows; refilling the list from every post would offer that
// contact's numbers under the name of the one the lookup shows, and Send would go to someone the
// window does not name.
//
// A contact is known by the full name the lookup found it by. A refill therefore takes the
// numbers of the current record only when the record is the shown contact: its stored FULLNAME
// equals the name shown (for a post, the FULLNAME it had before the post, so that renaming the
// shown contact still refreshes its numbers). Otherwise, and while the lookup shows nothing, the
// list stays as it is.
class TRecipientNumbers {
 public:
  explicit TRecipientNumbers(TDataSet& ContactsDS) : contacts_(ContactsDS) {}

  // ContactsDS's BeforePost: notes whose record is being posted, then stores the composed name
  // in FULLNAME. A record whose names were never written (a new one left untouched) has an empty
  // CalcFullName and so stores an empty FULLNAME.
  void BeforePost();

  // The list after ContactsDS posted, while the lookup shows ShownName: the posted record's
  // numbers when it is the shown contact, otherwise none (keep the list).
  std::optional<std::vector<std::string>> AfterPost(std::string_view ShownName) const;

  // The list after the lookup's drop-down list closed, accepted or dismissed: the current
  // record's numbers when it is the shown contact, otherwise none. Dismissing after browsing
  // leaves the cursor on another contact than the one shown; the list then stays.
  std::optional<std::vector<std::string>> AfterCloseUp(std::string_view ShownName) const;

 private:
  std::optional<std::vector<std::string>> NumbersIf(std::string_view RecordName,
                                                    std::string_view ShownName) const;

  TDataSet& contacts_;
  // FULLNAME of the record being posted, as it was before the post.
  std::string postedName_;
};

}  // namespace wrenly
