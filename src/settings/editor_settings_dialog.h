#pragma once

#include <QDialog>

namespace wrenly {

class TMemo;

// The message editor's font and colours. It is given the editor it changes, the main window's
// MessageMemo, and keeps no copy of its look.
class TMsgSettingsFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TMsgSettingsFrm(TMemo& MessageMemo, QWidget* Parent = nullptr);

 private:
  // The main window's message editor: Apply and Restore Defaults change its font and colour.
  TMemo& messageMemo_;
};

}  // namespace wrenly
