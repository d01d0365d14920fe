#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace wrenly {

class TColorButton;
class TFontComboBox;
class TMemo;
class TUpDown;
class TValidateEdit;

// The message editor's font and colours. It is given the editor it changes, the main window's
// MessageMemo, and keeps no copy of its look: each showing loads the size and the colours from
// the editor, Apply copies the choices to it at once, and Restore Defaults gives it the forms'
// font at 8 points in the desktop's text and window colours, leaving the dialog's controls as
// they are. The font list keeps its own selection from showing to showing; it starts at the
// forms' "MS Sans Serif" and never follows the editor. Nothing is written to the settings file
// here: the editor's look is saved with the main window's settings.
//
// No button is the default or the cancel button: Enter and Escape press none of them, and
// only Close and the close box close the dialog.
class TMsgSettingsFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TMsgSettingsFrm(TMemo& MessageMemo, QWidget* Parent = nullptr);

  QLabel* FontLbl;
  TFontComboBox* FontCombo;
  TValidateEdit* FontSizeEdit;
  TUpDown* UpDownBtn;
  TColorButton* FontColorBtn;
  QLabel* BkgLbl;
  TColorButton* BkgBtn;
  QPushButton* RestoreBtn;
  QPushButton* ApplyBtn;
  QPushButton* CloseBtn;

  // Handlers, one per event.
  void FormShow();
  void ApplyBtnClick();
  void RestoreBtnClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  TMemo& messageMemo_;
};

}  // namespace wrenly
