#pragma once

#include <QLineEdit>

namespace wrenly {

// A single-line box for a whole number. Typing takes digits, and "+" or "-" only as the first
// character while the box holds no sign or text is selected; other printable characters are
// refused with a beep. A paste (keys, context menu, middle button), a drop or a composed text
// keeps only the characters typing would have taken (see whole_number_rules.h). Value() is
// the number the text stands for, 0 for text that is none.
class TValidateEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TValidateEdit(QWidget* Parent = nullptr);

  int Value() const;
  void SetValue(int Value);

  // Puts Text in place of the selection, as far as the box takes it: what every paste does.
  void PasteText(const QString& Text);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
};

}  // namespace wrenly
