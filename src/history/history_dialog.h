#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "history/history_file.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace wrenly {

class TAppIniFileStorage;
class THistoryModel;
class THistoryFilter;

// The sent messages, newest first: a table of time, recipient, message and result, filtered by
// the search box as the user types. Send Again (Enter, a double-click) hands the chosen record to
// OnSendAgain and closes; Copy puts its message on the clipboard; Delete (the Delete key) and
// Clear remove records after a confirmation, through the history file's own locked edit. The
// window's size and column widths are kept in the settings file under "HistoryFrm".
class THistoryFrm : public QDialog {
  Q_OBJECT

 public:
  THistoryFrm(std::string HistoryPath, TAppIniFileStorage& Storage, QWidget* Parent = nullptr);
  ~THistoryFrm() override;

  // Reads the file again; done at each showing.
  void Reload();
  // The records shown, in the order shown.
  std::vector<TSentRecord> ShownRecords() const;

  std::function<void(const TSentRecord&)> OnSendAgain;

  QLabel* SearchLbl;
  QLineEdit* SearchEdit;
  QTableView* HistoryView;
  QPushButton* SendAgainBtn;
  QPushButton* CopyBtn;
  QPushButton* DeleteBtn;
  QPushButton* ClearBtn;
  QPushButton* CloseBtn;

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void done(int Result) override;

 private:
  std::vector<TSentRecord> SelectedRecords() const;
  void SendAgainBtnClick();
  void CopyBtnClick();
  void DeleteBtnClick();
  void ClearBtnClick();
  void RestorePlacement();
  void StorePlacement();
  void UpdateButtons();

  std::string path_;
  TAppIniFileStorage& storage_;
  THistoryModel* model_;
  THistoryFilter* filter_;
};

}  // namespace wrenly
