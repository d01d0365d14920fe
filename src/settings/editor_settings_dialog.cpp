#include "settings/editor_settings_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "controls/color_button.h"
#include "controls/font_combo_box.h"
#include "controls/memo.h"
#include "controls/up_down.h"
#include "controls/validate_edit.h"
#include "platform/application.h"
#include "platform/form_style.h"
#include "platform/qt_graphics.h"

namespace wrenly {
namespace {

// The size the font list draws its entries at.
constexpr int kListFontSize = 8;
// The size Restore Defaults gives the editor: the forms' own.
constexpr int kDefaultFontSize = 8;

QPushButton* PlaceButton(QWidget* Dialog, const char* Name, const QString& Caption,
                         QRect Geometry) {
  auto* button = Place(new QPushButton(Caption, Dialog), Name, Geometry);
  // Enter presses no button, the focused one included.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TMsgSettingsFrm::TMsgSettingsFrm(TMemo& MessageMemo, QWidget* Parent)
    : QDialog(Parent), messageMemo_(MessageMemo) {
  setObjectName(QStringLiteral("MsgSettingsFrm"));
  setWindowTitle(QStringLiteral("Message Editor Settings"));
  setFont(FormFont());
  MakeFixedDialog(this, QSize(329, 124));

  FontLbl = PlaceLabel(this, "FontLbl", QStringLiteral("Font:"), {8, 13});
  FontCombo = Place(new TFontComboBox(this), "FontCombo", {48, 8, 177, 22});
  FontCombo->SetFontName("MS Sans Serif");
  // A label in front of a control names it to screen readers; the controls without one are
  // named by what they set.
  FontLbl->setBuddy(FontCombo);
  FontSizeEdit = Place(new TValidateEdit(this), "FontSizeEdit", {230, 9, 25, 21});
  FontSizeEdit->setAlignment(Qt::AlignRight);
  FontSizeEdit->setAccessibleName(QStringLiteral("Size"));
  UpDownBtn = Place(new TUpDown(this), "UpDownBtn", {257, 9, 16, 21});
  UpDownBtn->setAccessibleName(QStringLiteral("Size"));
  UpDownBtn->SetAssociate(FontSizeEdit);
  UpDownBtn->SetRange(0, 100);
  UpDownBtn->SetIncrement(1);
  UpDownBtn->SetWrap(false);
  UpDownBtn->SetArrowKeys(true);
  FontColorBtn = Place(new TColorButton(this), "FontColorBtn", {280, 9, 41, 21});
  FontColorBtn->SetOptions(0);
  FontColorBtn->setAccessibleName(QStringLiteral("Text colour"));
  BkgLbl = PlaceLabel(this, "BkgLbl", QStringLiteral("Background:"), {8, 48});
  BkgBtn = Place(new TColorButton(this), "BkgBtn", {72, 40, 113, 25});
  BkgBtn->setAccessibleName(QStringLiteral("Background"));
  BkgLbl->setBuddy(BkgBtn);
  BkgBtn->SetOptions(cdFullOpen | cdAnyColor);
  RestoreBtn =
      PlaceButton(this, "RestoreBtn", QStringLiteral("&Restore Defaults"), {25, 88, 103, 25});
  ApplyBtn = PlaceButton(this, "ApplyBtn", QStringLiteral("&Apply"), {141, 88, 75, 25});
  CloseBtn = PlaceButton(this, "CloseBtn", QStringLiteral("&Close"), {229, 88, 75, 25});

  // The colour buttons are left out of the tab order: they are reached with the pointer.
  setTabOrder(FontCombo, UpDownBtn);
  setTabOrder(UpDownBtn, FontSizeEdit);
  setTabOrder(FontSizeEdit, FontColorBtn);
  setTabOrder(FontColorBtn, BkgBtn);
  setTabOrder(BkgBtn, ApplyBtn);
  setTabOrder(ApplyBtn, CloseBtn);
  setTabOrder(CloseBtn, RestoreBtn);
  FontCombo->setFocus();

  Connect(ApplyBtn, &QPushButton::clicked, this, &TMsgSettingsFrm::ApplyBtnClick);
  Connect(RestoreBtn, &QPushButton::clicked, this, &TMsgSettingsFrm::RestoreBtnClick);
  Connect(CloseBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void TMsgSettingsFrm::showEvent(QShowEvent* Event) {
  // A dialog hidden behind the desktop's task bar and brought back gets a spontaneous show;
  // only showing it centres it over the main window and loads the controls.
  if (!Event->spontaneous()) {
    CentreOverParent(this);
    RunGuarded([this] { FormShow(); });
  }
  QDialog::showEvent(Event);
}

void TMsgSettingsFrm::keyPressEvent(QKeyEvent* Event) {
  // Without a cancel button Escape does not close the dialog. Enter reaches no default button,
  // as there is none.
  if (Event->key() == Qt::Key_Escape) {
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TMsgSettingsFrm::FormShow() {
  // The list draws its entries in the editor's text colour and style, at 8 points; its
  // selection stays what the user last picked.
  TFont listFont = messageMemo_.Font();
  listFont.SetSize(kListFontSize);
  FontCombo->SetFont(listFont);
  FontSizeEdit->SetValue(messageMemo_.Font().Size());
  FontColorBtn->SetColor(messageMemo_.Font().Color());
  BkgBtn->SetColor(messageMemo_.Color());
}

void TMsgSettingsFrm::ApplyBtnClick() {
  TFont font = messageMemo_.Font();
  // An empty name (nothing selected) leaves the name as it is.
  font.SetName(FontCombo->FontName());
  // As the box says, 0 and below included: the editor then shows the desktop's default size.
  font.SetSize(FontSizeEdit->Value());
  font.SetColor(FontColorBtn->Color());
  messageMemo_.SetFont(font);
  messageMemo_.SetColor(BkgBtn->Color());
}

void TMsgSettingsFrm::RestoreBtnClick() {
  TFont font = FormFontDescription();
  font.SetSize(kDefaultFontSize);
  font.SetColor(clWindowText);
  messageMemo_.SetFont(font);
  messageMemo_.SetColor(clWindow);
}

}  // namespace wrenly
