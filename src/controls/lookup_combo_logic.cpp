/*
 * Implements TLookupComboLogic on top of a data link. TListLink forwards the list table's
 * activation, change and scroll notices to ListActiveChanged and ListDataChanged. UpdateFields
 * turns the field names into fields, and UpdateText finds the key's record and reads the list
 * field, which moves the list table's cursor as a side effect. DropDown, the browsing methods and
 * CloseUp share listVisible_, listKey_ and listOnKey_; the key a user browses to reaches key_ only
 * through CloseUp(true). A drag past the list's edge runs scrollTimer_, whose ticks step the
 * cursor, and every event reaches the widget through Notify.
 */
#include "controls/lookup_combo_logic.h"

#include <algorithm>

#include "table/field_data_link.h"

namespace wrenly {

namespace {

constexpr int kDefaultDropDownRows = 7;
constexpr int kDragTickMs = 200;
constexpr int kDragTickStepMs = 15;

}  // namespace

// A negative distance counts as 0. For example, 4 pixels gives 200 - 60 = 140 ms, and 14 pixels
// gives 200 - 210, which is raised to 0.
int DragScrollInterval(int Distance) {
  return std::max(0, kDragTickMs - kDragTickStepMs * std::max(Distance, 0));
}

class TLookupComboLogic::TListLink final : public TDataLink {
 public:
  explicit TListLink(TLookupComboLogic& Owner) : owner_(Owner) {}

 protected:
  void ActiveChanged() override { owner_.ListActiveChanged(); }
  void DataSetChanged() override { owner_.ListDataChanged(); }
  // The distance is not used: any scroll only asks the open list to redraw.
  void DataSetScrolled(int /*Distance*/) override { owner_.ListDataChanged(); }

 private:
  TLookupComboLogic& owner_;
};

TLookupComboLogic::TLookupComboLogic(TTimeSource& Time)
    : link_(std::make_unique<TListLink>(*this)), time_(&Time) {
  // The buffer count is the DropDownRows value, so this sets the default of 7 rows. SetTimeSource
  // then creates the scroll timer.
  link_->SetBufferCount(kDefaultDropDownRows);
  SetTimeSource(Time);
}

TLookupComboLogic::~TLookupComboLogic() {
  // Nobody is left to tell once the control goes.
  OnCloseUp = nullptr;
  OnTextChange = nullptr;
  OnListChange = nullptr;
  OnListVisibleChange = nullptr;
  link_->SetDataSource(nullptr);
}

void TLookupComboLogic::SetTimeSource(TTimeSource& Time) {
  time_ = &Time;
  scrollDirection_ = 0;
  // Replacing the timer destroys the previous one, and a drag that was under way ends with it.
  scrollTimer_ = Time.CreateTimer();
  scrollTimer_->OnTimer = [this] { ScrollTick(); };
}

void TLookupComboLogic::SetListSource(TDataSource* Source) {
  // Setting the same source again does nothing: the fields are not resolved again and the text is
  // not recomputed.
  if (Source == ListSource()) {
    return;
  }
  if (listVisible_) {
    CloseUp(false);
  }
  link_->SetDataSource(Source);
  UpdateFields();
  UpdateText();
}

void TLookupComboLogic::SetKeyField(std::string_view Name) {
  keyFieldName_ = Name;
  UpdateFields();
  UpdateText();
}

void TLookupComboLogic::SetListField(std::string_view Name) {
  listFieldName_ = Name;
  UpdateFields();
  UpdateText();
}

void TLookupComboLogic::SetDropDownRows(int Rows) {
  link_->SetBufferCount(Rows);
  Notify(OnListChange);
}

// Resolves both names; a name that matches no field leaves that field unbound and raises.
void TLookupComboLogic::UpdateFields() {
  // Both fields are cleared first. With no table both stay unbound, and if the key name raises,
  // the list field is left unbound as well.
  keyField_ = nullptr;
  listField_ = nullptr;
  const TDataSet* table = ListTable();
  if (table == nullptr) {
    return;
  }
  if (!keyFieldName_.empty()) {
    keyField_ = &ControlFieldByName(*table, keyFieldName_, ControlName);
  }
  if (!listFieldName_.empty()) {
    listField_ = &ControlFieldByName(*table, listFieldName_, ControlName);
  }
}

bool TLookupComboLogic::Ready() const {
  const TDataSet* table = ListTable();
  return table != nullptr && table->Active() && keyField_ != nullptr && listField_ != nullptr;
}

void TLookupComboLogic::SetKeyValue(std::string_view Value) {
  // An unchanged key neither locates the record again nor moves the cursor.
  if (Value == key_) {
    return;
  }
  key_ = Value;
  UpdateText();
}

void TLookupComboLogic::UpdateText() {
  std::string text;
  if (Ready() && !key_.empty() && SafeLocate(*keyField_, key_)) {
    text = listField_->AsString();
  }
  // OnTextChange runs only when the text really differs, so the same key found again stays silent.
  if (text != text_) {
    text_ = std::move(text);
    Notify(OnTextChange);
  }
}

bool TLookupComboLogic::SafeLocate(const TField& Field, const std::string& Value,
                                   TLocateOptions Options) {
  // Every caller checks Ready() first, so ListTable() is not null here.
  try {
    return ListTable()->Locate(Field.FieldName(), Value, Options);
  } catch (...) {
    // A pending edit that could not be posted, say: the record simply is not found.
    return false;
  }
}

std::string TLookupComboLogic::CurrentKey() const {
  return keyField_ != nullptr ? keyField_->AsString() : std::string();
}

int TLookupComboLogic::ListRowCount() const {
  const TDataSet* table = ListTable();
  const int records = table != nullptr ? table->RecordCount() : 0;
  // For example, with 7 DropDownRows: 3 records give 3 rows, 20 records give 7, and 0 records give
  // 7.
  return records == 0 ? DropDownRows() : std::min(records, DropDownRows());
}

int TLookupComboLogic::ListRows() const {
  // It is also capped by the records the link holds in its buffer now.
  return listField_ != nullptr ? std::min(link_->RecordCount(), ListRowCount()) : 0;
}

std::string TLookupComboLogic::ListRowText(int Row) const {
  return listField_ != nullptr ? link_->FieldText(Row, *listField_) : std::string();
}

bool TLookupComboLogic::ListRowSelected(int Row) const {
  // Nothing is highlighted when DropDown fell back to the first record, until browsing takes a
  // key.
  return listVisible_ && listOnKey_ && Row == link_->ActiveRecord();
}

bool TLookupComboLogic::DropDown() {
  if (listVisible_) {
    return true;
  }
  if (!Ready()) {
    return false;
  }
  // The list keeps the box's key even when it cannot be located, so accepting without browsing
  // leaves the key unchanged.
  listKey_ = key_;
  listOnKey_ = !key_.empty() && SafeLocate(*keyField_, key_);
  if (!listOnKey_) {
    ListTable()->First();
  }
  listVisible_ = true;
  Notify(OnListVisibleChange);
  Notify(OnListChange);
  return true;
}

void TLookupComboLogic::CloseUp(bool Accept) {
  if (!listVisible_) {
    return;
  }
  // Stops any drag scroll before the list is hidden.
  ListTrackOutside(0);
  listVisible_ = false;
  Notify(OnListVisibleChange);
  if (Accept) {
    // This comes after OnListVisibleChange, so the widget has already hidden the list when the
    // text changes.
    SetKeyValue(listKey_);
  }
  search_.clear();
  Notify(OnCloseUp);
}

void TLookupComboLogic::TakeListKey() {
  listKey_ = CurrentKey();
  listOnKey_ = true;
  Notify(OnListChange);
}

void TLookupComboLogic::ListMoveBy(int Distance) {
  if (!listVisible_ || !Ready()) {
    return;
  }
  ListTable()->MoveBy(Distance);
  TakeListKey();
}

void TLookupComboLogic::ListFirst() {
  if (!listVisible_ || !Ready()) {
    return;
  }
  ListTable()->First();
  TakeListKey();
}

void TLookupComboLogic::ListLast() {
  if (!listVisible_ || !Ready()) {
    return;
  }
  ListTable()->Last();
  TakeListKey();
}

void TLookupComboLogic::ListPage(int Direction) {
  // For example, with 7 rows Page Down moves 6 records, so the last visible row becomes the first.
  ListMoveBy(Direction * (ListRowCount() - 1));
}

bool TLookupComboLogic::ListScrollable() const {
  const TDataSet* table = ListTable();
  // Ready() is tested before table is dereferenced, so a missing table gives false.
  return listVisible_ && Ready() && table->RecordCount() > ListRowCount();
}

int TLookupComboLogic::ListScrollMax() const {
  return ListScrollable() ? ListTable()->RecordCount() - 1 : 0;
}

int TLookupComboLogic::ListScrollPosition() const {
  return ListScrollable() ? std::clamp(ListTable()->RecNo(), 0, ListScrollMax()) : 0;
}

void TLookupComboLogic::ListScrollTo(int Position) {
  if (ListScrollable()) {
    // It moves by the difference: at position 2 with a target of 10, the cursor moves 8 records.
    ListMoveBy(std::clamp(Position, 0, ListScrollMax()) - ListScrollPosition());
  }
}

void TLookupComboLogic::ListTrackRow(int Row) {
  // The pointer is back over the list, so any edge scroll stops.
  ListTrackOutside(0);
  if (!listVisible_ || ListRows() == 0) {
    return;
  }
  Row = std::clamp(Row, 0, ListRows() - 1);
  ListMoveBy(Row - link_->ActiveRecord());
}

void TLookupComboLogic::ListTrackOutside(int Distance) {
  // Gives -1, 0 or +1. The interval is computed from the distance without its sign.
  const int direction = (Distance > 0) - (Distance < 0);
  if (direction == 0 || !listVisible_) {
    scrollDirection_ = 0;
    scrollTimer_->Stop();
    return;
  }
  scrollDirection_ = direction;
  scrollInterval_ = DragScrollInterval(Distance * direction);
  // A running tick keeps its pace until it fires, so that a pointer moving on does not keep
  // putting the next step off.
  if (!scrollTimer_->Running()) {
    scrollTimer_->Start(scrollInterval_);
  }
}

void TLookupComboLogic::ScrollTick() {
  if (scrollDirection_ == 0 || !listVisible_) {
    scrollTimer_->Stop();
    return;
  }
  // Each tick restarts the timer with the latest interval before stepping, so a pointer dragged
  // further away speeds up from the next tick on.
  scrollTimer_->Start(scrollInterval_);
  ListMoveBy(scrollDirection_);
}

bool TLookupComboLogic::KeyDown(const TKeyStroke& Key) {
  const bool vertical = Key.Key == vkUp || Key.Key == vkDown;
  // Ctrl without Alt is not typing; Ctrl together with Alt is.
  const bool typed = Key.Char >= vkSpace && !(Key.Ctrl && !Key.Alt);
  if (listVisible_) {
    // Alt+Up or Alt+Down on the open list accepts it.
    if (vertical && Key.Alt) {
      CloseUp(true);
      return true;
    }
    switch (Key.Key) {
      case vkUp:
      case vkLeft:
        ListMoveBy(-1);
        return true;
      case vkDown:
      case vkRight:
        ListMoveBy(1);
        return true;
      case vkPrior:
        ListPage(-1);
        return true;
      case vkNext:
        ListPage(1);
        return true;
      case vkHome:
        ListFirst();
        return true;
      case vkEnd:
        ListLast();
        return true;
      case vkReturn:
        CloseUp(true);
        return true;
      case vkEscape:
        CloseUp(false);
        return true;
      case vkBack:
        // Backspace only starts a new search; it never removes a single character.
        search_.clear();
        return true;
      default:
        break;
    }
    if (typed) {
      Search(static_cast<char>(Key.Char));
      return true;
    }
    return false;
  }
  if (vertical) {
    if (Key.Alt) {
      DropDown();
    } else {
      StepKey(Key.Key == vkUp ? -1 : 1);
    }
    return true;
  }
  if (Key.Key == vkBack || Key.Key == vkEscape) {
    search_.clear();
    // Escape goes on to the window, which may close on it.
    return Key.Key == vkBack;
  }
  if (typed) {
    Search(static_cast<char>(Key.Char));
    return true;
  }
  return false;
}

// Up or Down with the list closed: one record on from the key's record (the first record when
// the key cannot be located), whose key becomes the box's. With duplicate keys the step starts
// from the record under the cursor when it holds the key, so that Down gets past them.
void TLookupComboLogic::StepKey(int Direction) {
  if (!Ready()) {
    return;
  }
  TDataSet& table = *ListTable();
  const bool located =
      !key_.empty() && !table.IsEmpty() && (CurrentKey() == key_ || SafeLocate(*keyField_, key_));
  if (located) {
    table.MoveBy(Direction);
  } else {
    table.First();
  }
  SetKeyValue(CurrentKey());
}

void TLookupComboLogic::Search(char Char) {
  // Only a field of kind fkData is searched.
  if (!Ready() || listField_->FieldKind() != fkData) {
    return;
  }
  const std::int64_t now = time_->NowMs();
  // For example, a key at 1000 ms followed by one at 3500 ms is a gap of 2500, which starts a new
  // search.
  if (now - lastSearchKey_ > kSearchPauseMs) {
    search_.clear();
  }
  lastSearchKey_ = now;
  // Characters past 32 are ignored, but the pause clock has already been reset.
  if (search_.size() >= kMaxSearchLength) {
    return;
  }
  const std::string wanted = search_ + Char;
  // When no record matches, the character is dropped and the earlier search text is kept.
  if (!SafeLocate(*listField_, wanted, {loCaseInsensitive, loPartialKey})) {
    return;
  }
  search_ = wanted;
  if (listVisible_) {
    TakeListKey();
  } else {
    SetKeyValue(CurrentKey());
  }
}

void TLookupComboLogic::ListActiveChanged() {
  // A list table that stops being active closes the open list without accepting it. The fields are
  // then resolved again, so a reopened table binds afresh.
  if (!link_->Active() && listVisible_) {
    CloseUp(false);
  }
  UpdateFields();
  UpdateText();
}

void TLookupComboLogic::ListDataChanged() {
  if (listVisible_) {
    Notify(OnListChange);
  }
}

void TLookupComboLogic::Notify(const std::function<void()>& Event) const {
  // A callback that is not set is skipped.
  if (Event) {
    Event();
  }
}

}  // namespace wrenly
