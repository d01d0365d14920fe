/*
 * Checks how a failure thrown from a handler reaches the user, by three routes: an event sent to
 * an object that does not catch it, a member slot, and a lambda slot, both hooked up with Connect.
 * MessageBoxRecorder keeps each box shown, so the tests can count the boxes and read their title,
 * text, icon and buttons. Each route is tried twice, to prove that every failure gives one box,
 * that the hourglass is gone before the box shows, and that nothing stays broken afterwards.
 * Further tests cover RunGuarded with a message as written and with a thrown non-exception,
 * ScopedHourglass nesting, and the keyboard focus attribute of a freshly shown window.
 */
#include "platform/application.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include <QCursor>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <stdexcept>

#include "platform/hourglass.h"
#include "platform/message_box.h"
#include "platform/program_path.h"

namespace wrenly {
namespace {

// A handler that does some work, shows the hourglass and then fails.
struct FailingHandler {
  // Counts the calls, so the test can tell that the handler ran once for each attempt.
  int* Runs;
  void operator()() const {
    ++*Runs;
    // The hourglass is still up as the exception leaves, and the test expects it gone by the time
    // the box shows.
    ScopedHourglass hourglass;
    // It has no final period, while the expected box text has one.
    throw std::runtime_error("Please write a message");
  }
};

// An object whose event handler fails unguarded, which only notify() can catch. Its event
// is a plain one: Qt's delivery of input events is not built to be unwound through.
class FailingReceiver : public QObject {
 public:
  explicit FailingReceiver(int* Runs) : runs_(Runs) {}
  bool event(QEvent* Event) override {
    if (Event->type() == QEvent::User) {
      // Nothing here catches the exception, so it leaves event() and sendEvent() unguarded.
      FailingHandler{runs_}();
    }
    return QObject::event(Event);
  }

 private:
  int* runs_;
};

struct SlotOwner : QObject {
  int Runs = 0;
  void Clicked() { FailingHandler{&Runs}(); }
};

// Where the failing handler sits, and how it is reached.
enum class Route { UnguardedEvent, MemberSlot, LambdaSlot };

class ErrorBox : public ::testing::TestWithParam<Route> {};

TEST_P(ErrorBox, ShowsEveryFailureOnceAndLeavesTheWindowUsable) {
  int runs = 0;
  SlotOwner owner;
  FailingReceiver receiver(&runs);
  QPushButton button;
  if (GetParam() == Route::MemberSlot) {
    Connect(&button, &QPushButton::clicked, &owner, &SlotOwner::Clicked);
  } else if (GetParam() == Route::LambdaSlot) {
    Connect(&button, &QPushButton::clicked, &button,
            [&runs](bool /*Checked*/) { FailingHandler{&runs}(); });
  }
  std::optional<bool> hourglassWhileShown;
  // Runs as each box is recorded and reads the cursor at that moment, so the last box's reading is
  // the one kept.
  MessageBoxRecorder boxes([&](const MessageBoxRecord&) {
    hourglassWhileShown = QApplication::overrideCursor() != nullptr;
  });

  // A second attempt shows the route still works after a failure and adds exactly one more box.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (GetParam() == Route::UnguardedEvent) {
      QEvent event(QEvent::User);
      QCoreApplication::sendEvent(&receiver, &event);
    } else {
      QTest::mouseClick(&button, Qt::LeftButton);
    }
  }

  EXPECT_EQ(runs + owner.Runs, 2);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  const MessageBoxRecord& box = boxes.Boxes()[1];
  EXPECT_EQ(box.Title.toStdString(), ApplicationTitle());
  EXPECT_EQ(box.Text, QStringLiteral("Please write a message."));
  EXPECT_EQ(box.Icon, QMessageBox::Critical);
  EXPECT_EQ(box.Buttons, QMessageBox::Ok);
  EXPECT_EQ(hourglassWhileShown, false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ErrorBox,
                         ::testing::Values(Route::UnguardedEvent, Route::MemberSlot,
                                           Route::LambdaSlot),
                         [](const ::testing::TestParamInfo<Route>& Info) {
                           switch (Info.param) {
                             case Route::UnguardedEvent:
                               return "UnguardedEvent";
                             case Route::MemberSlot:
                               return "MemberSlot";
                             case Route::LambdaSlot:
                               return "LambdaSlot";
                           }
                           return "";
                         });

TEST(ErrorBox, ShowsTheMessageAsWrittenAndNamesAnUnknownError) {
  MessageBoxRecorder boxes;
  // These are the UTF-8 bytes of "Café". The expected text has them decoded, the tags kept as
  // written, and no period added after "!".
  RunGuarded([] { throw std::runtime_error("Caf\xC3\xA9 <b>closed</b>!"); });
  // An int is not a std::exception, so the fixed "Unknown error." text is shown.
  RunGuarded([] { throw 42; });
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral(u"Café <b>closed</b>!"));
  EXPECT_EQ(boxes.Boxes()[1].Text, QStringLiteral("Unknown error."));
}

TEST(Hourglass, ShowsUntilTheScopeEndsAndNestsWithinAnother) {
  {
    ScopedHourglass outer;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    { ScopedHourglass inner; }
    // When the inner hourglass ends, the outer one's cursor is still there.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace wrenly

namespace wrenly {
namespace {

// A window shows its keyboard focus from its first showing, as one that the keyboard moved.
TEST(FocusFrame, ShowsInEveryWindowFromTheStart) {
  QDialog window;
  QLineEdit first(&window);
  window.show();
  // The window is marked as if focus had been moved by the keyboard, so its focus frame shows
  // before any key is pressed.
  EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
  // The mark is set on the window only, not on its child.
  EXPECT_FALSE(first.testAttribute(Qt::WA_KeyboardFocusChange));
}

}  // namespace
}  // namespace wrenly
