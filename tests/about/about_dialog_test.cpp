/*
 * Tests the About box: its fixed size and the places, texts and fonts of its images, labels and
 * button, then its behaviour, where clicking the link sends one request to the shell and Return on
 * the focused OK button accepts the dialog.
 */
#include "about/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/url_label.h"
#include "platform/shell.h"

namespace wrenly {
namespace {

TEST(AboutFrm, IsAFixedBoxWithTheProgramsPicturesTitleAndVersion) {
  TAboutFrm about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About HARWICKDALE-Wrenly"));
  EXPECT_EQ(about.size(), QSize(343, 227));
  // Equal minimum and maximum sizes mean the box cannot be resized.
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  EXPECT_FALSE(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  EXPECT_EQ(about.IconImage->geometry(), QRect(8, 8, 48, 48));
  EXPECT_FALSE(about.IconImage->pixmap().isNull());
  EXPECT_EQ(about.LogoImg->geometry(), QRect(246, 12, 87, 16));
  EXPECT_TRUE(about.LogoImg->pixmap().hasAlphaChannel());
  EXPECT_EQ(about.OKBtn->geometry(), QRect(136, 192, 75, 25));
  EXPECT_EQ(about.OKBtn->text(), QStringLiteral("&OK"));

  // The labels keep their places; one is widened about its own centre only where the face
  // found for the form font is wider than the design's.
  const struct {
    QLabel* Label;
    QRect Design;
    QString Caption;
  } labels[] = {
      {about.VisitUsLbl, {134, 24, 76, 13}, QStringLiteral("Visit our website")},
      {about.TitleLbl, {71, 62, 201, 20}, QStringLiteral("HARWICKDALE-Wrenly")},
      {about.lblVer, {133, 88, 76, 13}, QStringLiteral("Version 1.0.2")},
  };
  // Each label must cover its design rectangle, stay centred on it within one pixel and be at
  // least as wide as its caption in its own font, so a wider face may grow it but never move or
  // clip it.
  for (const auto& l : labels) {
    EXPECT_EQ(l.Label->text(), l.Caption);
    EXPECT_TRUE(l.Label->geometry().contains(l.Design)) << l.Caption.toStdString();
    EXPECT_LE(std::abs(l.Label->geometry().center().x() - l.Design.center().x()), 1)
        << l.Caption.toStdString();
    EXPECT_GE(l.Label->width(), l.Label->fontMetrics().horizontalAdvance(l.Caption))
        << l.Caption.toStdString();
  }
  EXPECT_TRUE(about.TitleLbl->font().bold());
  EXPECT_EQ(about.TitleLbl->font().pixelSize(), 16);
  EXPECT_TRUE(about.lblVer->font().bold());
  EXPECT_EQ(about.lblVer->alignment(), Qt::AlignHCenter | Qt::AlignBottom);

  // An active link: always blue and underlined, and no tooltip.
  EXPECT_EQ(about.VisitUsLbl->LabelType(), TLabelType::Active);
  EXPECT_TRUE(about.VisitUsLbl->font().underline());
  EXPECT_EQ(about.VisitUsLbl->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(about.VisitUsLbl->toolTip(), QString());
}

TEST(AboutFrm, TheLinkOpensTheMakersSiteAndOKCloses) {
  TAboutFrm about;
  ShellRecorder shell;
  // The box runs modally inside exec(), so the checks and clicks are queued to run once its event
  // loop starts; Return on OK then ends exec() with Accepted.
  QTimer::singleShot(0, &about, [&] {
    EXPECT_EQ(about.focusWidget(), about.OKBtn);
    QTest::mouseClick(about.VisitUsLbl, Qt::LeftButton);
    // The box stays open after the link.
    EXPECT_TRUE(about.isVisible());
    QTest::keyClick(about.OKBtn, Qt::Key_Return);
  });
  EXPECT_EQ(about.exec(), QDialog::Accepted);
  // Exactly one request, from the link click, must have reached the shell recorder.
  ASSERT_EQ(shell.Requests().size(), 1u);
  EXPECT_EQ(shell.Requests()[0].Target, QStringLiteral("http://www.harwickdale.example"));
}

}  // namespace
}  // namespace wrenly
