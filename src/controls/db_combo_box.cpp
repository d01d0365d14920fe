/*
 * Binds a fixed-list combo box to a field through a TFieldDataLink. The link's data change selects
 * the entry matching the field's text, and its update writes the selected text back. A user's
 * choice comes through activated into Chosen, which must get the edit before it keeps the choice,
 * and choosing_ stops ShowField from resetting the selection meanwhile. Escape resets the link,
 * and leaving the box writes the record, taking the focus back if that throws.
 */
#include "controls/db_combo_box.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>

#include <exception>

#include "controls/control_rules.h"
#include "platform/application.h"
#include "platform/qt_text.h"

namespace wrenly {

TDBComboBox::TDBComboBox(QWidget* Parent) : QComboBox(Parent) {
  setEditable(false);
  link_.OnDataChange = [this] { ShowField(); };
  // With no entry selected, Text is empty, so the field gets empty text.
  link_.OnUpdateData = [this] { link_.Field()->SetAsString(Text()); };
  Connect(this, &QComboBox::activated, this, &TDBComboBox::Chosen);
}

TDBComboBox::~TDBComboBox() = default;

void TDBComboBox::SetDataSource(TDataSource* Source) {
  // The name is read again at each binding, so a renamed control names itself in its binding
  // error.
  link_.ControlName = FromQString(objectName());
  link_.SetDataSource(Source);
}

void TDBComboBox::SetDataField(std::string_view FieldName) {
  link_.ControlName = FromQString(objectName());
  link_.SetFieldName(FieldName);
}

std::vector<std::string> TDBComboBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < count(); ++i) {
    items.push_back(FromQString(itemText(i)));
  }
  return items;
}

void TDBComboBox::SetItems(const std::vector<std::string>& Items) {
  clear();
  for (const std::string& item : Items) {
    addItem(ToQString(item));
  }
  // Reselects the field's entry among the new items.
  ShowField();
}

std::string TDBComboBox::Text() const {
  return currentIndex() >= 0 ? FromQString(currentText()) : std::string();
}

void TDBComboBox::ShowField() {
  // While the list is open, the user's choice in progress is not overwritten.
  if (choosing_ || view()->isVisible()) {
    return;
  }
  const std::string text = link_.Field() != nullptr ? link_.Field()->AsString() : std::string();
  // Gives -1 when no entry matches, which selects nothing.
  shownIndex_ = ComboBoxItemIndex(Items(), text);
  setCurrentIndex(shownIndex_);
}

void TDBComboBox::Chosen(int Index) {
  // Choosing the entry already shown does nothing: no edit and no handlers.
  if (Index == shownIndex_) {
    return;
  }
  // Showing the field again while the choice is handled would undo the choice: the edit request
  // re-reads the record as the table begins to edit.
  struct TChoosing {
    bool& Flag;
    explicit TChoosing(bool& Choosing) : Flag(Choosing) { Flag = true; }
    ~TChoosing() { Flag = false; }
  };
  bool editing = false;
  // The error is kept until choosing_ is cleared, so ShowField can restore the entry before it is
  // rethrown.
  std::exception_ptr error;
  {
    TChoosing choosing(choosing_);
    try {
      editing = link_.Edit();
    } catch (...) {
      error = std::current_exception();
    }
  }
  if (!editing) {
    // Refused: the field's entry shows again, and a table that refused with an error says why.
    hidePopup();
    ShowField();
    if (error) {
      std::rethrow_exception(error);
    }
    return;
  }
  TChoosing choosing(choosing_);
  shownIndex_ = Index;
  // Edit runs again before each handler, so each finds the table editing; its result is not
  // checked here.
  link_.Edit();
  if (OnClick) {
    OnClick();
  }
  link_.SetModified();
  link_.Edit();
  if (OnChange) {
    OnChange();
  }
  link_.SetModified();
}

void TDBComboBox::keyPressEvent(QKeyEvent* Event) {
  RunGuarded([&] {
    const TKeyStroke key = KeyStrokeOf(Event);
    if (key.Key == vkEscape) {
      link_.Reset();
      Event->accept();
      return;
    }
    // Refused Up and Down keys are swallowed; other keys that start an edit still reach the base
    // class.
    if (ComboBoxKeyStartsEdit(key) && !link_.Edit() && (key.Key == vkUp || key.Key == vkDown)) {
      Event->accept();
      return;
    }
    QComboBox::keyPressEvent(Event);
  });
}

void TDBComboBox::focusOutEvent(QFocusEvent* Event) {
  QComboBox::focusOutEvent(Event);
  if (!LeavesControl(this, Event)) {
    return;
  }
  RunGuarded([this] {
    try {
      link_.UpdateRecord();
    } catch (...) {
      // The focus returns to the box before the error goes on, so the user can correct the choice.
      setFocus();
      throw;
    }
    if (OnExit) {
      OnExit();
    }
  });
}

}  // namespace wrenly
