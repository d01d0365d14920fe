/*
 * Tests TValidateEdit, a number box that keeps only digits and one leading sign. Typed characters
 * it refuses make a beep. Text that arrives all at once, by paste, the context menu, a drop or an
 * input method, is cut down to what typing would keep. Value reads the text as a number, and an
 * empty box reads as 0.
 */
#include "controls/validate_edit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <functional>

#include "controls/text_guard.h"

namespace wrenly {
namespace {

// Sends each character as its own key event, the same as typing it.
void Type(QWidget* Target, const QString& Text) {
  for (const QChar character : Text) {
    QTest::sendKeyEvent(QTest::Click, Target, Qt::Key_unknown, QString(character), Qt::NoModifier);
  }
}

TEST(ValidateEdit, TypingTakesDigitsAndALeadingSignAndBeepsAtTheRest) {
  TValidateEdit edit;
  const int beeps = BeepCount();
  // In "1a-2 ", the "a", the "-" that is not at the start, and the space each beep, leaving "12".
  Type(&edit, QStringLiteral("1a-2 "));
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  EXPECT_EQ(BeepCount(), beeps + 3);
  QTest::keyClick(&edit, Qt::Key_Home);
  // At the start, "-" is taken, but "+" after a sign beeps once more, making four beeps.
  Type(&edit, QStringLiteral("-+"));
  EXPECT_EQ(edit.text(), QStringLiteral("-12"));
  EXPECT_EQ(edit.Value(), -12);
  // Editing keys and shortcuts are no characters to refuse.
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  // Ctrl+A selects all, so "7" replaces "-1" without a beep.
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  Type(&edit, QStringLiteral("7"));
  EXPECT_EQ(edit.text(), QStringLiteral("7"));
  EXPECT_EQ(BeepCount(), beeps + 4);

  edit.SetValue(-2147483647);
  EXPECT_EQ(edit.Value(), -2147483647);
  edit.clear();
  // An empty box reads as 0.
  EXPECT_EQ(edit.Value(), 0);
}

// Each way text arrives at once keeps what typing it would have kept.
// A box whose drop handler a test may call: a drop of the window system cannot be faked.
class DroppableEdit : public TValidateEdit {
 public:
  using TValidateEdit::dropEvent;
};

TEST(ValidateEdit, EveryWayOfPastingKeepsOnlyWhatTypingWouldTake) {
  // Of " -3x4\n+5" only "-345" stays: the space, "x", the newline and the "+" that is not first
  // are dropped.
  const QString pasted = QStringLiteral(" -3x4\n+5");
  const struct {
    const char* Way;
    std::function<void(DroppableEdit&)> Paste;
  } ways[] = {
      {"Ctrl+V",
       [&](DroppableEdit& Edit) {
         QApplication::clipboard()->setText(pasted);
         QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
       }},
      {"Shift+Insert",
       [&](DroppableEdit& Edit) {
         QApplication::clipboard()->setText(pasted);
         QTest::keyClick(&Edit, Qt::Key_Insert, Qt::ShiftModifier);
       }},
      {"the context menu",
       [&](DroppableEdit& Edit) {
         QApplication::clipboard()->setText(pasted);
         // Queued so it runs once the context menu is open, finding the menu as the active popup.
         QTimer::singleShot(0, [] {
           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
           ASSERT_NE(menu, nullptr);
           for (QAction* action : menu->actions()) {
             // The standard Paste entry carries a mnemonic and a shortcut, so it is matched by its
             // start.
             if (action->text().startsWith(QStringLiteral("&Paste"))) {
               action->trigger();
             }
           }
           menu->close();
         });
         QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                 Edit.mapToGlobal(QPoint(2, 2)));
         QApplication::sendEvent(&Edit, &event);
       }},
      {"a drop",
       [&](DroppableEdit& Edit) {
         QMimeData data;
         data.setText(pasted);
         QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         // dropEvent is called directly, as DroppableEdit makes it public.
         Edit.dropEvent(&drop);
       }},
      {"a composed text",
       [&](DroppableEdit& Edit) {
         QInputMethodEvent composed;
         // Only a commit string, as an input method sends when it finishes composing.
         composed.setCommitString(pasted);
         QApplication::sendEvent(&Edit, &composed);
       }},
  };
  for (const auto& way : ways) {
    // Each way gets a fresh box, so every result starts from empty.
    DroppableEdit edit;
    way.Paste(edit);
    EXPECT_EQ(edit.text(), QStringLiteral("-345")) << way.Way;
  }
}

}  // namespace
}  // namespace wrenly
