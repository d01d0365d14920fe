/*
 * Tests that RefuseNul lets a line edit, on its own or inside an editable combo box, take any
 * character that is typed or pasted, but refuses any text that holds a NUL. Each case types or
 * pastes into a box that holds "07". It then checks the text held and how many beeps BeepCount
 * counted.
 */
#include "controls/text_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <ostream>

namespace wrenly {
namespace {

// Types or pastes Input into the widget, and says what it then holds and whether it beeped.
struct Outcome {
  QString Text;
  int Beeps;
};

enum class Way { Typed, Pasted };

Outcome Enter(QWidget* Target, QLineEdit* Edit, Way How, const QString& Input) {
  // BeepCount is read before and after the entry, so only the beeps of this entry are counted.
  int beeps = BeepCount();
  if (How == Way::Typed) {
    // Key_unknown carrying Input as its text sends the whole string as one typed event, so even a
    // character that no keyboard has, such as an emoji, arrives as typed text.
    QTest::sendKeyEvent(QTest::Click, Target, Qt::Key_unknown, Input, Qt::NoModifier);
  } else {
    QApplication::clipboard()->setText(Input);
    QTest::keyClick(Target, Qt::Key_V, Qt::ControlModifier);
  }
  return {Edit->text(), BeepCount() - beeps};
}

struct GuardCase {
  const char* Name;
  Way How;
  QString Input;
  QString Held;
  int Beeps;
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const GuardCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class LineEditGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(LineEditGuard, HoldsAnyCharacterButNul) {
  QLineEdit edit;
  RefuseNul(&edit);
  edit.setText(QStringLiteral("07"));
  // Puts the cursor at the end, so the input lands after "07".
  edit.setCursorPosition(2);
  Outcome outcome = Enter(&edit, &edit, GetParam().How, GetParam().Input);
  EXPECT_EQ(outcome.Text, GetParam().Held);
  EXPECT_EQ(outcome.Beeps, GetParam().Beeps);
}

TEST_P(LineEditGuard, HoldsAnyCharacterButNulInAnEditableCombo) {
  QComboBox combo;
  combo.setEditable(true);
  RefuseNul(&combo);
  combo.setEditText(QStringLiteral("07"));
  // Keys go to the combo, but the text is read from its inner line edit, so the guard must reach
  // that edit.
  Outcome outcome = Enter(&combo, combo.lineEdit(), GetParam().How, GetParam().Input);
  EXPECT_EQ(outcome.Text, GetParam().Held);
  EXPECT_EQ(outcome.Beeps, GetParam().Beeps);
}

// A paste that holds a NUL leaves "07" unchanged and beeps once, so the whole paste is refused,
// not just the NUL. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Input, LineEditGuard,
    ::testing::Values(
        GuardCase{"TypedLatin1", Way::Typed, QStringLiteral(u"é"), QStringLiteral(u"07é"), 0},
        GuardCase{"TypedEuroSign", Way::Typed, QStringLiteral(u"€"), QStringLiteral(u"07€"), 0},
        GuardCase{"TypedPolish", Way::Typed, QStringLiteral(u"ł"), QStringLiteral(u"07ł"), 0},
        GuardCase{"TypedEmoji", Way::Typed, QStringLiteral(u"\U0001F600"),
                  QStringLiteral(u"07\U0001F600"), 0},
        GuardCase{"PastedInside", Way::Pasted, QStringLiteral(u"12 “3”"),
                  QStringLiteral(u"0712 “3”"), 0},
        GuardCase{"PastedGreek", Way::Pasted, QStringLiteral(u"Ελένη"), QStringLiteral(u"07Ελένη"),
                  0},
        GuardCase{"PastedWithANulIsRefusedWhole", Way::Pasted, QStringLiteral(u"12\u00003"),
                  QStringLiteral(u"07"), 1}),
    [](const ::testing::TestParamInfo<GuardCase>& Info) { return Info.param.Name; });

}  // namespace
}  // namespace wrenly
