/*
 * Tests TURLLabel, the Qt widget built on the URL rules. It covers the font and colour as the
 * pointer enters and leaves, captions shown as plain text, and clicks and keys that open the link
 * through the shell. It also covers Auto labels that ask a fake desktop for a program for the
 * scheme, the message shown when nothing starts, and how screen readers see the label.
 * ShellRecorder and MessageBoxRecorder collect the open requests and message boxes the label
 * makes, so tests count them.
 */
#include "controls/url_label.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QEnterEvent>
#include <QEvent>
#include <QTest>

#include <vector>

#include "fake_desktop.h"
#include "platform/message_box.h"
#include "platform/shell.h"

namespace wrenly {
namespace {

// Enter and Leave send their events straight to the widget, so hover is tested without moving a
// real pointer.
void Enter(QWidget* Widget) {
  QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(Widget, &event);
}

void Leave(QWidget* Widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(Widget, &event);
}

// The link font counts as underlined text with blue window text.
bool ShowsLinkFont(const TURLLabel& Label) {
  return Label.font().underline() &&
         Label.palette().color(QPalette::WindowText) == QColor(Qt::blue);
}

TEST(URLLabel, ShowsTheLinkFontAsItsTypeSaysUnderTheHandPointer) {
  TURLLabel label;
  label.SetURL(QStringLiteral("www.x.example"));
  EXPECT_EQ(label.text(), QStringLiteral("http://www.x.example"));
  EXPECT_EQ(label.toolTip(), QStringLiteral("http://www.x.example"));
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  // Auto: the link font only while the pointer is over it.
  EXPECT_FALSE(ShowsLinkFont(label));
  // Away from the pointer, the text colour is the PassiveFont colour.
  EXPECT_EQ(label.palette().color(QPalette::WindowText), label.PassiveFont().Color);
  Enter(&label);
  EXPECT_TRUE(ShowsLinkFont(label));
  Leave(&label);
  EXPECT_FALSE(ShowsLinkFont(label));

  label.SetLabelType(TLabelType::Active);
  EXPECT_TRUE(ShowsLinkFont(label));
  Leave(&label);
  EXPECT_TRUE(ShowsLinkFont(label));
  label.SetLabelType(TLabelType::Passive);
  Enter(&label);
  EXPECT_FALSE(ShowsLinkFont(label));
}

TEST(URLLabel, ACaptionShowsAsPlainTextAmpersandsAndAll) {
  TURLLabel label;
  // Text holding & and markup is kept exactly as given and shown as plain text.
  label.SetCaption(QStringLiteral("Tom & <b>Jerry</b>"));
  label.adjustSize();
  EXPECT_EQ(label.text(), QStringLiteral("Tom & <b>Jerry</b>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  // As wide as its whole caption: nothing was taken for a mark.
  EXPECT_GE(label.width(),
            label.fontMetrics().horizontalAdvance(QStringLiteral("Tom & <b>Jerry</b>")));
}

TEST(URLLabel, AClickRunsItsEventThenOpensTheLinkUnlessPassive) {
  TURLLabel label;
  label.resize(120, 13);
  label.SetURL(QStringLiteral("me@x.example"));
  ShellRecorder shell;
  std::vector<std::size_t> requestsAtClick;
  // Records how many shell requests existed at each OnClick, which shows whether the event runs
  // before the link opens.
  QObject::connect(&label, &TURLLabel::OnClick, &label,
                   [&] { requestsAtClick.push_back(shell.Requests().size()); });

  label.SetLabelType(TLabelType::Passive);
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_TRUE(shell.Requests().empty());

  label.SetLabelType(TLabelType::Active);
  label.SetShowPrefix(false);
  QTest::mouseClick(&label, Qt::LeftButton);
  // Only the left button clicks, and only when released over the label.
  QTest::mouseClick(&label, Qt::RightButton);
  QTest::mousePress(&label, Qt::LeftButton);
  // The release comes at x 200, outside the 120-wide label, so it is no click.
  QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(200, 5));

  ASSERT_EQ(shell.Requests().size(), 1u);
  EXPECT_EQ(shell.Requests()[0].Target, QStringLiteral("mailto:me@x.example"));
  // The request is not marked as a file; the mail address is opened as a link.
  EXPECT_FALSE(shell.Requests()[0].IsFile);
  // Two OnClick events came, the Passive click and the one good Active click, and each saw no
  // request yet. So the event runs before the shell is asked, and a Passive click still raises it.
  EXPECT_EQ(requestsAtClick, (std::vector<std::size_t>{0, 0}));
}

TEST(URLLabel, TabReachesItAndEnterOrSpaceOpensIt) {
  TURLLabel label;
  label.SetURL(QStringLiteral("me@x.example"));
  label.SetLabelType(TLabelType::Active);
  // TabFocus: the label is reached by Tab, not by clicking it.
  EXPECT_EQ(label.focusPolicy(), Qt::TabFocus);
  ShellRecorder shell;
  QTest::keyClick(&label, Qt::Key_Return);
  QTest::keyClick(&label, Qt::Key_Space);
  // Other keys open nothing. The two requests come from Return and Space.
  QTest::keyClick(&label, Qt::Key_A);
  ASSERT_EQ(shell.Requests().size(), 2u);
  EXPECT_EQ(shell.Requests()[1].Target, QStringLiteral("mailto:me@x.example"));
}

TEST(URLLabel, AnAutoLabelOpensWhenTheDesktopHasAProgramForItsScheme) {
  testing::FakeDesktop desktop;
  // At first only a mail handler is registered, so in the loop the web label opens nothing and the
  // mail label opens. Once an http handler is added, a new web label opens too. Each label is new,
  // so no answer kept by an earlier label applies.
  desktop.AddEntry("mail.desktop",
                   testing::FakeDesktop::Entry("Mail", "mail %u", "x-scheme-handler/mailto;"));
  ShellRecorder shell;
  for (const char* address : {"www.x.example", "me@x.example"}) {
    TURLLabel label;
    label.resize(120, 13);
    label.SetURL(QLatin1String(address));
    QTest::mouseClick(&label, Qt::LeftButton);
  }
  desktop.AddEntry("web.desktop", testing::FakeDesktop::Entry("Web", "web %u",
                                                              "text/html;x-scheme-handler/http;"));
  TURLLabel label;
  label.resize(120, 13);
  label.SetURL(QStringLiteral("www.x.example"));
  QTest::mouseClick(&label, Qt::LeftButton);

  ASSERT_EQ(shell.Requests().size(), 2u);
  EXPECT_EQ(shell.Requests()[0].Target, QStringLiteral("mailto:me@x.example"));
  EXPECT_EQ(shell.Requests()[1].Target, QStringLiteral("http://www.x.example"));
}

TEST(URLLabel, SaysWhenNoProgramCanBeStartedForTheLink) {
  TURLLabel label;
  label.resize(120, 13);
  // Active, so the desktop is not asked. SetStarted(false) makes the start fail, which should give
  // one message naming the full target.
  label.SetLabelType(TLabelType::Active);
  label.SetURL(QStringLiteral("www.x.example"));
  ShellRecorder shell;
  shell.SetStarted(false);
  MessageBoxRecorder boxes;
  QTest::mouseClick(&label, Qt::LeftButton);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].Text,
            QStringLiteral("Cannot start a program to open http://www.x.example."));
}

// Screen readers meet the label as a link: the caption names it, the address it stands for
// describes it whatever the caption shows, and pressing it is a click.
TEST(URLLabel, IsALinkToScreenReadersWithItsAddressAndPressedAsAClick) {
  const struct {
    const char* URL;
    const char* Caption;  // nullptr: the caption follows the address
    const char* Name;
    const char* Address;
  } cases[] = {
      {"www.x.example", nullptr, "www.x.example", "http://www.x.example"},
      {"me@x.example", "Write to us", "Write to us", "mailto:me@x.example"},
  };
  for (const auto& c : cases) {
    TURLLabel label;
    label.resize(120, 13);
    // With the prefix off, the name is the bare address or the caption, while the description
    // always has the full address.
    label.SetShowPrefix(false);
    label.SetLabelType(TLabelType::Active);
    if (c.Caption != nullptr) {
      label.SetCaption(QLatin1String(c.Caption));
    }
    label.SetURL(QLatin1String(c.URL));
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(link, nullptr) << c.URL;
    EXPECT_EQ(link->role(), QAccessible::Link) << c.URL;
    EXPECT_EQ(link->text(QAccessible::Name), QLatin1String(c.Name)) << c.URL;
    EXPECT_EQ(link->text(QAccessible::Description), QLatin1String(c.Address)) << c.URL;

    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr) << c.URL;
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    ShellRecorder shell;
    // The press action opens the same full address that a click does.
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(shell.Requests().size(), 1u) << c.URL;
    EXPECT_EQ(shell.Requests()[0].Target, QLatin1String(c.Address)) << c.URL;
  }
}

}  // namespace
}  // namespace wrenly
