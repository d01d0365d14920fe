#include "controls/text_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "platform/qt_text.h"

namespace wrenly {
namespace {

int beepCount = 0;

}  // namespace

void Beep() {
  ++beepCount;
  QApplication::beep();
}

int BeepCount() {
  return beepCount;
}

bool HoldsNul(QStringView Text) {
  return Text.contains(QChar(u'\0'));
}

QValidator::State TTextValidator::validate(QString& Input, int& /*Position*/) const {
  if (!HoldsNul(Input)) {
    return Acceptable;
  }
  // A line edit validates the text an edit would produce, so a refusal here is always the
  // user's typing, pasting or dropping: the core never hands a widget such a character.
  Beep();
  return Invalid;
}

void RefuseNul(QLineEdit* Edit) {
  Edit->setValidator(new TTextValidator(Edit));
}

void RefuseNul(QComboBox* Combo) {
  RefuseNul(Combo->lineEdit());
}

}  // namespace wrenly
