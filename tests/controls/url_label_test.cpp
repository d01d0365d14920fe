#include "controls/url_label.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QEvent>
#include <QTest>

#include <vector>

#include "fake_desktop.h"
#include "platform/message_box.h"
#include "platform/shell.h"

namespace wrenly {
namespace {

void Enter(QWidget* Widget) {
  QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(Widget, &event);
}

void Leave(QWidget* Widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(Widget, &event);
}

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
  QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(200, 5));

  ASSERT_EQ(shell.Requests().size(), 1u);
  EXPECT_EQ(shell.Requests()[0].Target, QStringLiteral("mailto:me@x.example"));
  EXPECT_FALSE(shell.Requests()[0].IsFile);
  EXPECT_EQ(requestsAtClick, (std::vector<std::size_t>{0, 0}));
}

TEST(URLLabel, AnAutoLabelOpensWhenTheDesktopHasAProgramForItsScheme) {
  testing::FakeDesktop desktop;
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

}  // namespace
}  // namespace wrenly
