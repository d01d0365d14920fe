/*
 * Tests TUpDown, the pair of arrows tied to a line edit through SetAssociate. Clicking an arrow,
 * holding it, or pressing Up or Down steps the number in the box within the range, and screen
 * readers see the arrows as a spin button. Before each test the fixture places the box and the
 * arrows in one window, ties them together and sets the range to 0 to 100.
 */
#include "controls/up_down.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <utility>

namespace wrenly {
namespace {

class UpDown : public ::testing::Test {
 protected:
  UpDown() {
    box.setParent(&window);
    arrows.setParent(&window);
    // The arrows are 16 wide and 21 tall, so Click's y of 3 falls in the upper half and 17 in the
    // lower half.
    arrows.setGeometry(30, 0, 16, 21);
    arrows.SetAssociate(&box);
    arrows.SetRange(0, 100);
  }

  // Presses the upper (Direction 1) or lower arrow and lets it go.
  void Click(int Direction) {
    QTest::mouseClick(&arrows, Qt::LeftButton, {}, QPoint(8, Direction > 0 ? 3 : 17));
  }

  QWidget window;
  QLineEdit box;
  TUpDown arrows;
};

TEST_F(UpDown, ArrowsStepTheNumberInTheBoxWithinTheRange) {
  // The box's number is held in the range before the step. "150" goes down to 99, not 149, and
  // "-5" goes up to 1. Empty text, "-" and "abc" read as 0, so up gives 1 and down stays at 0.
  const struct {
    const char* Text;
    int Direction;
    const char* Result;
  } cases[] = {
      {"12", 1, "13"}, {"12", -1, "11"},  {"100", 1, "100"}, {"0", -1, "0"},  {"", 1, "1"},
      {"-", -1, "0"},  {"150", -1, "99"}, {"-5", 1, "1"},    {"abc", 1, "1"},
  };
  for (const auto& c : cases) {
    box.setText(QLatin1String(c.Text));
    Click(c.Direction);
    EXPECT_EQ(box.text(), QLatin1String(c.Result))
        << '"' << c.Text << '"' << (c.Direction > 0 ? " up" : " down");
  }
}

TEST_F(UpDown, UpAndDownKeysStepInTheBoxAndOnTheArrows) {
  box.setText(QStringLiteral("99"));
  // Two presses from 99: the first reaches 100, and the second is held at the top.
  QTest::keyClick(&box, Qt::Key_Up);
  QTest::keyClick(&box, Qt::Key_Up);
  EXPECT_EQ(box.text(), QStringLiteral("100"));
  // Keys pressed on the arrows themselves step the box too.
  QTest::keyClick(&arrows, Qt::Key_Down);
  EXPECT_EQ(box.text(), QStringLiteral("99"));

  // With arrow keys off, Up and Down in the box no longer step it.
  arrows.SetArrowKeys(false);
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(box.text(), QStringLiteral("99"));
}

TEST_F(UpDown, AHeldArrowRepeatsUntilItIsLetGo) {
  box.setText(QStringLiteral("10"));
  QTest::mousePress(&arrows, Qt::LeftButton, {}, QPoint(8, 3));
  // The press steps once at once, before any repeat.
  EXPECT_EQ(box.text(), QStringLiteral("11"));
  // QTRY_VERIFY processes events until the repeat has stepped at least twice more.
  QTRY_VERIFY(box.text().toInt() >= 13);
  QTest::mouseRelease(&arrows, Qt::LeftButton, {}, QPoint(8, 3));
  const QString released = box.text();
  // No change over two repeat intervals shows that the repeat stopped on release.
  QTest::qWait(2 * TUpDown::kRepeatIntervalMs);
  EXPECT_EQ(box.text(), released);
}

// Screen readers meet the arrows as a spin button over the box's number: they read it with its
// range and step, step it as the arrows do, and set it, held within the range.
TEST_F(UpDown, IsASpinButtonToScreenReadersThatStepsAndSetsTheBox) {
  arrows.setAccessibleName(QStringLiteral("Size"));
  QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(&arrows);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->role(), QAccessible::SpinBox);
  EXPECT_EQ(spin->text(QAccessible::Name), QStringLiteral("Size"));
  QAccessibleValueInterface* value = spin->valueInterface();
  ASSERT_NE(value, nullptr);
  box.setText(QStringLiteral("12"));
  EXPECT_EQ(value->currentValue().toInt(), 12);
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 100);
  EXPECT_EQ(value->minimumStepSize().toInt(), 1);

  QAccessibleActionInterface* actions = spin->actionInterface();
  ASSERT_NE(actions, nullptr);
  actions->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_EQ(box.text(), QStringLiteral("13"));
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  EXPECT_EQ(box.text(), QStringLiteral("11"));

  // A value set by a screen reader is held in the range: 150 shows 100 and -3 shows 0, and the
  // value read back matches the box.
  for (const auto& [set, shown] :
       {std::pair{40, "40"}, std::pair{150, "100"}, std::pair{-3, "0"}}) {
    value->setCurrentValue(set);
    EXPECT_EQ(box.text(), QLatin1String(shown)) << set;
    EXPECT_EQ(value->currentValue().toInt(), box.text().toInt()) << set;
  }
}

}  // namespace
}  // namespace wrenly
