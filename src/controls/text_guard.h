#pragma once

#include <QValidator>

class QComboBox;
class QLineEdit;

// Keeps the text inputs within what the program can store: every character the desktop can type
// or paste is taken except NUL, which would end the text in a file. A paste or drop that holds
// one is refused whole, with a beep, rather than filtered, so what the user sees is always what
// is stored. Multi-line inputs get the same rule from TMemo.
namespace wrenly {

// Sounds the system beep. BeepCount() counts every beep of the run, so tests can see one.
void Beep();
int BeepCount();

// Whether Text holds a NUL.
bool HoldsNul(QStringView Text);

// Accepts text only when it holds no NUL; beeps on a refusal.
class TTextValidator : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;
  State validate(QString& Input, int& Position) const override;
};

// The single call that puts a line edit (or an editable combo box's edit) under the rule.
void RefuseNul(QLineEdit* Edit);
void RefuseNul(QComboBox* Combo);

}  // namespace wrenly
