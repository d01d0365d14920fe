#pragma once

#include <QDialog>

#include <functional>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace wrenly {

class TDBAccessNavigator;
class TDBEdit;
class TDBLookupComboBox;
struct TWrenlyTables;

// The address book: browse, add, change and delete contacts. Shown modally from the main
// window, centred on it, created once and reused. It holds no data: its controls are bound to
// the program's ContactsSRC, so it shares the contacts table's records, cursor and editing state
// with the main window. FULLNAME has no box of its own: it is composed whenever a contact is
// posted. Its "Go to..." lookup is its own, apart from the main window's: choosing in it moves
// the table (posting a pending change first) and changes nothing in the main window.
class TContactsFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TContactsFrm(TWrenlyTables& Tables, QWidget* Parent = nullptr);

  static constexpr int kWidth = 316;
  static constexpr int kHeight = 330;

  QLabel* GoToLbl;
  TDBLookupComboBox* ContactCombo;
  QLabel* FirstNameLbl;
  TDBEdit* FirstNameEdit;
  QLabel* MiddleNameLbl;
  TDBEdit* MiddleNameEdit;
  QLabel* LastNameLbl;
  TDBEdit* LastNameEdit;
  QLabel* Mobile1Lbl;
  TDBEdit* Mobile1Edit;
  QLabel* Mobile2Lbl;
  TDBEdit* Mobille2Edit;
  QLabel* Mobile3Lbl;
  TDBEdit* Mobile3Edit;
  TDBAccessNavigator* DBAccessNavigator1;
  QPushButton* CloseBtn;
  QPushButton* ImportBtn;
  QPushButton* ExportBtn;

  // Asks for the file to import from (Save false) or export to; empty when the user cancels.
  // Tests put their own answer here; by default the desktop's file dialog asks.
  std::function<QString(bool Save)> ChooseFile;

  // However the dialog closes: the Close button, the close box or Escape. Posts a pending change
  // of the contacts table.
  void FormClose();

  // Runs FormClose, then closes: every way of closing a dialog ends here. A post that fails is
  // shown in the error box and the dialog closes all the same; the pending change stays in the
  // table, where the next post or move settles it.
  void done(int Result) override;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void CreateControls();
  QString AskFileName(bool Save);
  // Reads a vCard or CSV file of another program's, shows what it would add, and on OK appends
  // those contacts through the table; a file that cannot be read adds nothing and says where
  // reading stopped.
  void ImportBtnClick();
  // Writes every contact as a vCard 3.0 file.
  void ExportBtnClick();

  TWrenlyTables& tables_;
};

}  // namespace wrenly
