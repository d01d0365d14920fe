/*
 * Tests TMemo's text model: text is read and written as UTF-8 with CRLF line breaks. SetText turns
 * a lone LF or CR into CRLF and keeps every other byte. SetMaxLength caps input, counting a break
 * as two and never splitting a break or a character. A NUL in pasted or composed input is refused
 * with one beep. The KeyUp signal skips auto-repeat releases. Font and colour settings, where
 * system colours track the application palette, are also tested.
 */
#include "controls/memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <ostream>
#include <string>

#include "controls/text_guard.h"

namespace wrenly {
namespace {

// Sends the text with no key, so characters that no key produces can be typed.
void Type(QWidget* Target, const QString& Text) {
  QTest::sendKeyEvent(QTest::Click, Target, Qt::Key_unknown, Text, Qt::NoModifier);
}

// Replaces the system clipboard's text before pasting it with Ctrl+V.
void Paste(QWidget* Target, const QString& Text) {
  QApplication::clipboard()->setText(Text);
  QTest::keyClick(Target, Qt::Key_V, Qt::ControlModifier);
}

// Return and Shift+Return both give CRLF. TextLength counts characters, 1 + 2 + 2 + 1 = 6, not the
// UTF-8 bytes of the last character.
TEST(Memo, HandsTheCoreCrLfLineBreaks) {
  TMemo memo;
  QTest::keyClicks(&memo, QStringLiteral("a"));
  QTest::keyClick(&memo, Qt::Key_Return);
  QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
  Type(&memo, QStringLiteral(u"€"));
  EXPECT_EQ(memo.Text(), "a\r\n\r\n\xE2\x82\xAC");
  EXPECT_EQ(memo.TextLength(), 6);
}

TEST(Memo, KeepsTheTextItIsGivenByteForByte) {
  struct Case {
    std::string Given;
    std::string Held;
  };
  // Only lone LF and CR change, each to CRLF. The no-break space, tab, trailing space and
  // multi-byte characters pass through unchanged.
  for (const Case& c :
       {Case{"", ""}, Case{"a\xC2\xA0 b ", "a\xC2\xA0 b "}, Case{"\r\n", "\r\n"},
        Case{"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd"},
        Case{"\t\xC2\x81 \xC5\x81\xF0\x9F\x98\x80", "\t\xC2\x81 \xC5\x81\xF0\x9F\x98\x80"}}) {
    TMemo memo;
    memo.SetText(c.Given);
    EXPECT_EQ(memo.Text(), c.Held) << c.Given;
  }
}

// Each line goes on after a CRLF, even an empty line, and a line's own CRLF is kept as it is.
TEST(Memo, AppendsEachLineBelowTheLast) {
  TMemo memo;
  memo.SetText("Response code:");
  memo.AppendLine("ID: 1");
  memo.AppendLine("");
  memo.AppendLine("ERR: 001\r\nmore");
  EXPECT_EQ(memo.Text(), "Response code:\r\nID: 1\r\n\r\nERR: 001\r\nmore");
}

// A memo limited to 10, already holding Start with the cursor at its end, then Act.
struct LimitCase {
  const char* Name;
  std::string Start;
  void (*Act)(TMemo&);
  std::string Held;
};
// Lets the test framework name each case in its output by Name.
void PrintTo(const LimitCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class MemoLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MemoLimit, StopsAtMaxLengthALineBreakCountingTwo) {
  TMemo memo;
  memo.SetMaxLength(10);
  memo.SetText(GetParam().Start);
  memo.moveCursor(QTextCursor::End);
  GetParam().Act(memo);
  EXPECT_EQ(memo.Text(), GetParam().Held);
}

// With a limit of 10: 8 plus "abc" keeps only "ab". Enter with one place left is refused, since a
// break needs two. Typing over a one-character selection replaces it, so it fits. A paste of 8
// onto 5 is cut to 5. "ab\ncd" onto 7 keeps "ab", as the break needs 2 of the 1 left. Three
// breaks-apart pairs fill 2+2+2+2+2 = 10 exactly. Composed text is cut to the 2 that fit, and one
// emoji fits where two do not.
INSTANTIATE_TEST_SUITE_P(
    Input, MemoLimit,
    ::testing::Values(
        LimitCase{"TypingUpToTheLimit", "12345678",
                  [](TMemo& m) { QTest::keyClicks(&m, QStringLiteral("abc")); }, "12345678ab"},
        LimitCase{"TypingAtTheLimit", "1234567890",
                  [](TMemo& m) { QTest::keyClicks(&m, QStringLiteral("a")); }, "1234567890"},
        LimitCase{"EnterWithOneLeft", "123456789",
                  [](TMemo& m) { QTest::keyClick(&m, Qt::Key_Return); }, "123456789"},
        LimitCase{"EnterWithTwoLeft", "12345678",
                  [](TMemo& m) { QTest::keyClick(&m, Qt::Key_Return); }, "12345678\r\n"},
        LimitCase{"TypingOverASelectionAtTheLimit", "1234567890",
                  [](TMemo& m) {
                    QTest::keyClick(&m, Qt::Key_Left, Qt::ShiftModifier);
                    QTest::keyClicks(&m, QStringLiteral("x"));
                  },
                  "123456789x"},
        LimitCase{"PasteCutToWhatFits", "12345",
                  [](TMemo& m) { Paste(&m, QStringLiteral("abcdefgh")); }, "12345abcde"},
        LimitCase{"PasteNeverSplitsALineBreak", "1234567",
                  [](TMemo& m) { Paste(&m, QStringLiteral("ab\ncd")); }, "1234567ab"},
        LimitCase{"PasteWithCrLfCountsTwoPerBreak", "",
                  [](TMemo& m) { Paste(&m, QStringLiteral("ab\r\ncd\r\nef")); }, "ab\r\ncd\r\nef"},
        LimitCase{"ComposedTextCut", "12345678",
                  [](TMemo& m) {
                    // A commit string stands in for input composed by an input method.
                    QInputMethodEvent composed;
                    composed.setCommitString(QStringLiteral(u"éèê"));
                    QApplication::sendEvent(&m, &composed);
                  },
                  "12345678\xC3\xA9\xC3\xA8"},
        // An emoji is one character: it fits whole or not at all.
        LimitCase{"EmojiNeverSplit", "123456789",
                  [](TMemo& m) { Paste(&m, QStringLiteral(u"\U0001F600\U0001F600")); },
                  "123456789\xF0\x9F\x98\x80"}),
    [](const ::testing::TestParamInfo<LimitCase>& Info) { return Info.param.Name; });

TEST(Memo, TakesAnyCharacterButRefusesANulWithABeep) {
  TMemo any;
  // Characters from any script and an emoji outside the 16-bit range are all accepted.
  Type(&any, QStringLiteral(u"ł"));
  Paste(&any, QStringLiteral(u" Ελένη \U0001F600"));
  EXPECT_EQ(any.Text(), "ł Ελένη \xF0\x9F\x98\x80");
  // Backspace removes the emoji whole, not half of it.
  QTest::keyClick(&any, Qt::Key_Backspace);  // the emoji goes whole
  EXPECT_EQ(any.Text(), "ł Ελένη ");

  struct Case {
    const char* Name;
    void (*Act)(TMemo&);
  };
  // A NUL anywhere refuses the whole insertion, the good characters around it too, with one beep.
  for (const Case& c : {
           Case{"pasted among good ones",
                [](TMemo& m) { Paste(&m, QStringLiteral(u"ok \u0000 ok")); }},
           Case{"composed",
                [](TMemo& m) {
                  QInputMethodEvent composed;
                  composed.setCommitString(QStringLiteral(u"a\u0000"));
                  QApplication::sendEvent(&m, &composed);
                }},
       }) {
    TMemo memo;
    memo.SetText("Hi ");
    memo.moveCursor(QTextCursor::End);
    // The beep count is cumulative, so only its rise during the action is checked.
    int beeps = BeepCount();
    c.Act(memo);
    EXPECT_EQ(memo.Text(), "Hi ") << c.Name;
    EXPECT_EQ(BeepCount() - beeps, 1) << c.Name;
  }
}

TEST(Memo, ReportsEachKeyReleasedButNotTheRepeatsOfAHeldKey) {
  TMemo memo;
  QSignalSpy keyUps(&memo, &TMemo::KeyUp);
  QTest::keyClick(&memo, Qt::Key_A);
  QTest::keyClick(&memo, Qt::Key_Shift);
  // The last argument marks this release as an auto-repeat, which must not be reported.
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"), true);
  QApplication::sendEvent(&memo, &repeat);
  // Both the letter key and the modifier key produce a KeyUp, but the repeat does not.
  ASSERT_EQ(keyUps.size(), 2);
  EXPECT_EQ(keyUps[0][0].toInt(), Qt::Key_A);
  EXPECT_EQ(keyUps[1][0].toInt(), Qt::Key_Shift);
}

// The look the settings store keeps: a system colour is the desktop's, now and after a change of
// the desktop's theme, while a chosen colour stays as it was chosen.
TEST(MemoLook, SystemColoursFollowTheDesktopAndChosenOnesStay) {
  QWidget window;
  TMemo memo(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TFont font = memo.Font();
  font.SetName("Arial");
  font.SetSize(14);
  font.SetStyle(FontStyle(fsBold));
  // The font applies with its family, its negated Height as the pixel size, and bold.
  memo.SetFont(font);
  memo.SetColor(clYellow);
  EXPECT_EQ(memo.Font(), font);
  EXPECT_EQ(memo.font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(memo.font().pixelSize(), -font.Height());
  EXPECT_TRUE(memo.font().bold());
  EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(255, 255, 0));
  // The chosen yellow sets only the base colour; the text colour stays the application's.
  EXPECT_EQ(memo.palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));

  // The desktop's palette reaches the windows through posted events.
  const QPalette before = QApplication::palette();
  QPalette dark = before;
  dark.setColor(QPalette::Base, QColor(20, 20, 20));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  // clWindow follows the palette's base colour, clBtnFace its button colour, and clGrayText its
  // disabled text colour.
  memo.SetColor(clWindow);
  QTRY_COMPARE(memo.palette().color(QPalette::Base), QColor(20, 20, 20));
  memo.SetColor(clBtnFace);
  TFont gray = memo.Font();
  gray.SetColor(clGrayText);
  memo.SetFont(gray);
  dark.setColor(QPalette::Button, QColor(40, 40, 40));
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(90, 90, 90));
  QApplication::setPalette(dark);
  QTRY_COMPARE(memo.palette().color(QPalette::Base), QColor(40, 40, 40));
  QTRY_COMPARE(memo.palette().color(QPalette::Text), QColor(90, 90, 90));
  memo.SetColor(clRed);
  memo.SetFont(font);
  // Restoring the palette brings the text colour back while the chosen red base stays. It also
  // leaves later tests with the original palette.
  QApplication::setPalette(before);
  QTRY_COMPARE(memo.palette().color(QPalette::Text), before.color(QPalette::Text));
  EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(255, 0, 0));
}

}  // namespace
}  // namespace wrenly
