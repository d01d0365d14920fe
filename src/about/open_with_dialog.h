#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>

#include "platform/desktop_entries.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace wrenly {

// Where the desktop has no program for a document, the user picks one: the desktop's
// applications that say they open the document's type first, then every other one, each by
// name and icon, or any program file through "Other program...".
class TOpenWithFrm : public QDialog {
  Q_OBJECT

 public:
  // DocumentPath is file-system bytes. Applications whose command line cannot be read are left
  // out.
  TOpenWithFrm(const std::string& DocumentPath, const TApplicationChoice& Programs,
               QWidget* Parent = nullptr);

  // The command that opens the document with the program chosen, its path one argument; empty
  // unless the dialog was accepted.
  const QStringList& Command() const { return command_; }

  // How "Other program..." asks for a program file: the file dialog, unless a test puts another
  // way here. An empty answer chooses nothing.
  std::function<QString(QWidget* Parent)> BrowseForProgram;

  QLabel* PromptLbl;
  QListWidget* ProgramList;
  QPushButton* OtherBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  void AddPrograms(const std::vector<TDesktopApplication>& Apps);
  void UpdateOKBtn();
  void OKBtnClick();
  void OtherBtnClick();

  std::string documentPath_;
  QStringList command_;
};

}  // namespace wrenly
