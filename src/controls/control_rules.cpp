#include "controls/control_rules.h"

#include "platform/unicode_text.h"

namespace wrenly {

bool EditBoxKeyStartsEdit(const TKeyStroke& Key) {
  // A character typed with Ctrl alone is a shortcut, not text; with Ctrl and Alt together it is
  // the AltGr layer of the keyboard and types.
  const bool shortcut = Key.Ctrl && !Key.Alt;
  if (Key.Char >= vkSpace && !shortcut) {
    return true;
  }
  switch (Key.Key) {
    case vkBack:
    case vkDelete:
      return true;
    case 'V':
    case 'X':
    case 'Z':
      return Key.Ctrl;
    case vkInsert:
      return Key.Shift && !Key.Ctrl;
    default:
      return false;
  }
}

bool ComboBoxKeyStartsEdit(const TKeyStroke& Key) {
  return Key.Key == vkBack || (Key.Key >= 32 && Key.Key <= 255);
}

int ComboBoxItemIndex(const std::vector<std::string>& Items, std::string_view Text) {
  if (Text.empty()) {
    return -1;
  }
  for (std::size_t i = 0; i < Items.size(); ++i) {
    if (SameText(Items[i], Text)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int FontNameIndex(const std::vector<std::string>& Names, std::string_view Name,
                  const std::function<std::string(std::string_view Name)>& Substitute) {
  if (Name.empty()) {
    return -1;
  }
  const int index = ComboBoxItemIndex(Names, Name);
  return index >= 0 ? index : ComboBoxItemIndex(Names, Substitute(Name));
}

}  // namespace wrenly
