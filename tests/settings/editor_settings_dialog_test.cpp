#include "settings/editor_settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/color_button.h"
#include "controls/color_palette.h"
#include "controls/font_combo_box.h"
#include "controls/memo.h"
#include "controls/up_down.h"
#include "controls/validate_edit.h"
#include "platform/form_style.h"
#include "platform/qt_graphics.h"
#include "platform/qt_text.h"

namespace wrenly {
namespace {

// Collects what Qt logs while it exists: Qt refuses a font size of 0 or less with a warning.
class QtLog {
 public:
  QtLog() : previous_(qInstallMessageHandler(&QtLog::Record)) { messages_.clear(); }
  ~QtLog() { qInstallMessageHandler(previous_); }
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  static void Record(QtMsgType, const QMessageLogContext&, const QString& Message) {
    messages_.push_back(Message.toStdString());
  }
  static inline std::vector<std::string> messages_;
  QtMessageHandler previous_;
};

// The main window's editor as the program starts it, and the dialog that changes it.
class MsgSettingsFrm : public ::testing::Test {
 protected:
  MsgSettingsFrm() {
    mainWindow.setFont(FormFont());
    TFont font = memo.Font();
    font.SetHeight(-16);
    memo.SetFont(font);
    mainWindow.show();
  }

  // Shows the dialog as the menu does, but without waiting for it to close.
  void Show() {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }

  // The editor's look: bold DejaVu Serif at 14 points in red, on yellow, in the ANSI set.
  void GiveTheEditorALook() {
    TFont font = memo.Font();
    font.SetName("DejaVu Serif");
    font.SetSize(14);
    font.SetStyle(FontStyle(fsBold));
    font.SetCharset(ANSI_CHARSET);
    font.SetColor(clRed);
    memo.SetFont(font);
    memo.SetColor(clYellow);
  }

  QWidget mainWindow;
  TMemo memo{&mainWindow};
  TMsgSettingsFrm dialog{memo, &mainWindow};
};

TEST_F(MsgSettingsFrm, PlacesEachControlWithItsCaptionAndItsTabOrder) {
  const struct {
    const char* Name;
    QRect Geometry;
    const char* Caption;
  } controls[] = {
      {"FontCombo", {48, 8, 177, 22}, nullptr},
      {"FontSizeEdit", {230, 9, 25, 21}, nullptr},
      {"UpDownBtn", {257, 9, 16, 21}, nullptr},
      {"FontColorBtn", {280, 9, 41, 21}, ""},
      {"BkgBtn", {72, 40, 113, 25}, ""},
      {"RestoreBtn", {25, 88, 103, 25}, "&Restore Defaults"},
      {"ApplyBtn", {141, 88, 75, 25}, "&Apply"},
      {"CloseBtn", {229, 88, 75, 25}, "&Close"},
  };
  for (const auto& control : controls) {
    const auto* widget = dialog.findChild<QWidget*>(QLatin1String(control.Name));
    ASSERT_NE(widget, nullptr) << control.Name;
    EXPECT_EQ(widget->geometry(), control.Geometry) << control.Name;
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), QLatin1String(control.Caption)) << control.Name;
      // Enter presses no button: none is the default, none becomes it by having the focus.
      EXPECT_FALSE(button->isDefault()) << control.Name;
      EXPECT_FALSE(button->autoDefault()) << control.Name;
      // Captions fit their buttons, on this machine's fonts.
      EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text().remove(u'&')) + 8,
                button->width())
          << control.Name;
    }
  }
  EXPECT_EQ(dialog.FontSizeEdit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

  // The labels sit at their places, and their captions end before the controls beside them.
  for (const auto& [label, caption, at, next] :
       {std::tuple{dialog.FontLbl, "Font:", QPoint(8, 13), 48},
        std::tuple{dialog.BkgLbl, "Background:", QPoint(8, 48), 72}}) {
    EXPECT_EQ(label->text(), QLatin1String(caption));
    EXPECT_EQ(label->pos(), at);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_LE(label->geometry().right(), next) << caption;
  }

  // Tab goes round these, from the font list, the colour buttons included.
  std::vector<QWidget*> order;
  QWidget* next = dialog.FontCombo;
  do {
    order.push_back(next);
    do {
      next = next->nextInFocusChain();
    } while ((next->focusPolicy() & Qt::TabFocus) == 0 || !dialog.isAncestorOf(next));
  } while (next != dialog.FontCombo && order.size() < 20);
  EXPECT_EQ(order, (std::vector<QWidget*>{dialog.FontCombo, dialog.UpDownBtn, dialog.FontSizeEdit,
                                          dialog.FontColorBtn, dialog.BkgBtn, dialog.ApplyBtn,
                                          dialog.CloseBtn, dialog.RestoreBtn}));
  Show();
  EXPECT_EQ(QApplication::focusWidget(), dialog.FontCombo);
}

TEST_F(MsgSettingsFrm, EachShowingLoadsSizeAndColoursButNotTheFontFromTheEditor) {
  const std::string designed = dialog.FontCombo->FontName();
  EXPECT_EQ(designed, FromQString(FontSubstitute(QStringLiteral("MS Sans Serif"))));
  Show();
  // The design font at 96 pixels per inch.
  EXPECT_EQ(dialog.FontSizeEdit->text(), QStringLiteral("12"));
  EXPECT_EQ(dialog.FontColorBtn->Color(), clWindowText);
  EXPECT_EQ(dialog.BkgBtn->Color(), clWindow);
  dialog.hide();

  GiveTheEditorALook();
  Show();
  EXPECT_EQ(dialog.FontSizeEdit->text(), QStringLiteral("14"));
  EXPECT_EQ(dialog.FontColorBtn->Color(), clRed);
  EXPECT_EQ(dialog.BkgBtn->Color(), clYellow);
  // The list draws in the editor's font, colour and style at 8 points...
  EXPECT_EQ(dialog.FontCombo->Font().Name(), "DejaVu Serif");
  EXPECT_EQ(dialog.FontCombo->Font().Size(), 8);
  EXPECT_EQ(dialog.FontCombo->Font().Color(), clRed);
  EXPECT_EQ(dialog.FontCombo->Font().Style(), FontStyle(fsBold));
  // ...but keeps its own selection, which Apply then gives the editor.
  EXPECT_EQ(dialog.FontCombo->FontName(), designed);
  dialog.ApplyBtn->click();
  EXPECT_EQ(memo.Font().Name(), designed);
  EXPECT_EQ(memo.Font().Size(), 14);

  // A family picked stays picked at the next showing.
  dialog.hide();
  dialog.FontCombo->SetFontName("DejaVu Sans Mono");
  Show();
  EXPECT_EQ(dialog.FontCombo->FontName(), "DejaVu Sans Mono");
}

TEST_F(MsgSettingsFrm, ApplyCopiesTheChoicesToTheEditorAndEnterOrEscapePressNothing) {
  Show();
  dialog.FontCombo->SetFontName("DejaVu Sans Mono");
  dialog.FontSizeEdit->setText(QStringLiteral("20"));
  dialog.FontColorBtn->SetColor(clNavy);
  dialog.BkgBtn->SetColor(RGB(1, 2, 3));
  const TFont before = memo.Font();

  dialog.ApplyBtn->setFocus();
  QTest::keyClick(dialog.ApplyBtn, Qt::Key_Return);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(memo.Font(), before);
  EXPECT_TRUE(dialog.isVisible());

  QTest::keyClick(dialog.ApplyBtn, Qt::Key_Space);
  EXPECT_EQ(memo.Font().Name(), "DejaVu Sans Mono");
  EXPECT_EQ(memo.Font().Size(), 20);
  EXPECT_EQ(memo.Font().Color(), clNavy);
  EXPECT_EQ(memo.Color(), RGB(1, 2, 3));
  EXPECT_EQ(memo.font().family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_TRUE(dialog.isVisible());

  // Closing undoes nothing, by the close box or by Close.
  dialog.close();
  EXPECT_EQ(memo.Font().Size(), 20);
  Show();
  dialog.CloseBtn->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(memo.Color(), RGB(1, 2, 3));
}

// An empty box, a lone "-" or a number of 0 or less is applied as it is: the stored size is
// the box's value, and the editor shows the desktop's default size for it.
TEST_F(MsgSettingsFrm, ASizeOfZeroOrLessIsAppliedAsItIsAndShownAtTheDesktopsSize) {
  Show();
  for (const auto& [text, size] :
       {std::pair{"", 0}, std::pair{"-", 0}, std::pair{"0", 0}, std::pair{"-5", -5}}) {
    dialog.FontSizeEdit->setText(QLatin1String(text));
    QtLog log;
    dialog.ApplyBtn->click();
    EXPECT_EQ(memo.Font().Size(), size) << '"' << text << '"';
    EXPECT_EQ(memo.font().pointSizeF(), QGuiApplication::font().pointSizeF()) << text;
    EXPECT_EQ(memo.font().pixelSize(), QGuiApplication::font().pixelSize()) << text;
    EXPECT_EQ(log.Messages(), std::vector<std::string>{}) << text;
  }
}

TEST_F(MsgSettingsFrm, RestoreDefaultsChangesTheEditorAtOnceAndLeavesTheDialogsChoices) {
  GiveTheEditorALook();
  Show();
  dialog.FontCombo->SetFontName("DejaVu Sans Mono");
  dialog.FontSizeEdit->setText(QStringLiteral("20"));
  dialog.FontColorBtn->SetColor(clNavy);
  dialog.BkgBtn->SetColor(clAqua);

  dialog.RestoreBtn->click();
  TFont defaults = FormFontDescription();
  defaults.SetSize(8);
  EXPECT_EQ(memo.Font(), defaults);
  EXPECT_EQ(memo.Font().Name(), "MS Sans Serif");
  EXPECT_EQ(memo.Font().Height(), -11);
  EXPECT_EQ(memo.Font().Color(), clWindowText);
  EXPECT_EQ(memo.Color(), clWindow);
  EXPECT_EQ(memo.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(dialog.FontCombo->FontName(), "DejaVu Sans Mono");
  EXPECT_EQ(dialog.FontSizeEdit->text(), QStringLiteral("20"));
  EXPECT_EQ(dialog.FontColorBtn->Color(), clNavy);
  EXPECT_EQ(dialog.BkgBtn->Color(), clAqua);
  EXPECT_TRUE(dialog.isVisible());

  // Apply then takes what the dialog shows; character set, pitch and style stay the defaults'.
  dialog.ApplyBtn->click();
  EXPECT_EQ(memo.Font().Name(), "DejaVu Sans Mono");
  EXPECT_EQ(memo.Font().Size(), 20);
  EXPECT_EQ(memo.Font().Color(), clNavy);
  EXPECT_EQ(memo.Color(), clAqua);
  EXPECT_EQ(memo.Font().Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(memo.Font().Pitch(), fpDefault);
  EXPECT_EQ(memo.Font().Style(), 0u);
}

TEST_F(MsgSettingsFrm, APaletteColourChangesOnlyTheSwatchUntilApply) {
  Show();
  QTest::mouseClick(dialog.BkgBtn, Qt::LeftButton);
  ASSERT_TRUE(dialog.BkgBtn->DroppedDown());
  const TPaletteBox yellow = TPaletteLayout::ItemBox(6);
  QTest::mouseClick(dialog.BkgBtn->Palette(), Qt::LeftButton, {},
                    QPoint(yellow.Left + 11, yellow.Top + 11));
  EXPECT_EQ(dialog.BkgBtn->Color(), clYellow);
  EXPECT_EQ(memo.Color(), clWindow);
  dialog.ApplyBtn->click();
  EXPECT_EQ(memo.Color(), clYellow);
  EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(255, 255, 0));
}

}  // namespace
}  // namespace wrenly
