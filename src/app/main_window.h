#pragma once

#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "contacts/address_book.h"
#include "gateway/sms_text.h"
#include "history/history_file.h"
#include "settings/app_storage.h"
#include "settings/form_storage.h"
#include "settings/stored_window.h"
#include "table/wrenly_tables.h"

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QWindow;

namespace wrenly {

class TDBLookupComboBox;
class TMemo;

// The four dialogs the main window's commands show, each given as the function that hands it
// over: the program makes a dialog the first time it is asked for and keeps it from then on, so
// that nothing of a dialog is made before the user wants it, and a dialog keeps its state from
// one showing to the next. A command whose dialog is missing does nothing.
struct TDialogs {
  std::function<QDialog*()> ContactsFrm;
  std::function<QDialog*()> SmsGwayFrm;
  std::function<QDialog*()> MsgSettingsFrm;
  std::function<QDialog*()> AboutFrm;
  std::function<QDialog*()> HistoryFrm;
};

// The window the user lives in: a recipient (picked from the address book or typed), a message
// of at most 160 characters with its live counter, Send, and the gateway's replies. Each
// command runs one handler to its end; an error it raises goes to the error box (see
// platform/application.h). The controls carry their design names as members and as object
// names. It comes back as the user left it: FormStorage restores its placement and the message
// editor's colour and font from FileStorage at its first showing, and saves them when it is
// closed or, after Exit, when it goes. F10 opens its first menu; every control has a name for
// screen readers, its caption or its label's where it has one.
class TMainFrm : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings file: one that exists and cannot be read raises EFOpenError out of the
  // constructor, and the program does not start.
  explicit TMainFrm(QWidget* Parent = nullptr);
  // Saves the settings unless the close box did, then writes the settings file once more.
  ~TMainFrm() override;

  // Size of the area below the menu, fixed: the window cannot be resized.
  static constexpr int kClientWidth = 300;
  static constexpr int kClientHeight = 316;

  void SetDialogs(const TDialogs& Dialogs) { dialogs_ = Dialogs; }

  // Adds a gateway reply (Windows-1252, as it came) as a new last line of ResponseMemo.
  // Puts a sent message's number and text back into the window, ready for Send.
  void SendAgain(const TSentRecord& Record);
  // Where the sent messages are kept: beside the tables.
  std::string HistoryPath() const;
  void AppendResponse(const std::string& Reply);

  // Program end, after the event loop and before the windows go: closes every table still open,
  // each on its own, which writes its file if it changed. A file that cannot be written is shown
  // in the error box, so the user learns that the changes did not reach it; the table's
  // destructor tries once more, quietly.
  void CloseTables();
  // Asks which version goes into a table file that another program changed in the same records
  // (TCsvDataSet::OnConflict); both are kept either way.
  TConflictChoice AskFileConflict(const std::string& Path);

  // The program's directory, ending in "/", recorded when the window is created.
  std::string AppDir;

  // The tables every window works on, created closed; FormActivate opens them. Dialogs and bound
  // controls reach them through its data sources, never through copies.
  TWrenlyTables Tables;

  // "wrenly.ini" (see SettingsDirectory()), and what of this window is kept in it: the
  // placement under "MainFrm" and MessageMemo's Color and Font under "MainFrm\props".
  TAppIniFileStorage FileStorage;

 private:
  TStoredWindow storedWindow_{*this, true};

 public:
  TFormStorage FormStorage{storedWindow_};

  QWidget* TopPanel;
  QLabel* ToLbl;
  TDBLookupComboBox* ContactCombo;
  QPushButton* Button;
  QLabel* NumberLbl;
  QComboBox* NumberCombo;
  QPushButton* SendBtn;
  QLabel* MessageLbl;
  QLabel* CharsLbl;
  QLabel* LogoImg;
  QWidget* MessagePanel;
  TMemo* MessageMemo;
  QWidget* BottomPanel;
  TMemo* ResponseMemo;
  QPushButton* CloseBtn;

  QMenu* AppMnu;
  QAction* HistoryMnu;
  QAction* ExitMnu;
  QMenu* OptionsMnu;
  QAction* ProviderMnu;
  QAction* MsgFmtMnu;
  QAction* StartUpMnu;
  QAction* KeepHistoryMnu;
  QMenu* AboutMnu;
  QAction* EULAMnu;
  QAction* AboutWrenlyMnu;

  // Handlers, one per event.
  void FormCreate();
  void FormShow();
  virtual void FormActivate();
  virtual void FormClose();
  void MessageMemoKeyUp(int Key);
  void SendBtnClick();
  void ButtonClick();
  void CloseBtnClick();
  void ContactComboCloseUp();
  void ContactsDSCalcFields();
  void ContactsDSBeforePost();
  void ContactsDSAfterPost();
  void ExitMnuClick();
  void HistoryMnuClick();
  void KeepHistoryMnuClick();
  void ProviderMnuClick();
  void MsgFmtMnuClick();
  void EULAMnuClick();
  void AboutWrenlyMnuClick();

  // Opens the document at Path (file-system bytes) with the desktop's program for its type, or
  // lets the user choose one (OpenWith) where there is none; true when the desktop's was started.
  bool OpenDocument(const std::string& Path);
  void OpenWith(const std::string& Path);

 protected:
  bool event(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void CreateStorage();
  void SetCharacterCounter();
  // The contact's full name when Number came from the address book and still belongs to it.
  std::string ContactNameFor(const std::string& Number) const;
  // Which characters the default provider sends without Unicode.
  TPlainAlphabet PlainAlphabet() const;
  void RefreshPlainAlphabet();
  void MessageMemoRefused(const QString& Refused);
  void MessageMemoContextMenu(const QPoint& Position);
  void UsePlainCharacters();
  void SendThroughDefaultProvider(const std::string& Number, const std::string& Message);
  // Refills NumberCombo with Numbers and shows the first, or nothing when there are none; no
  // list leaves it as it is.
  void ShowNumbers(const std::optional<std::vector<std::string>>& Numbers);
  void FocusWindowChanged(QWindow* Window);
  void ShowModal(const std::function<QDialog*()>& Dialog);

  TDialogs dialogs_;
  // The dialog a command is showing, while it runs.
  QDialog* shownDialog_ = nullptr;
  // Which numbers NumberCombo offers after a post or a choice in ContactCombo.
  TRecipientNumbers recipientNumbers_{Tables.ContactsDS};
  // The default account's plain alphabet, found when the provider may have changed.
  TPlainAlphabet plainAlphabet_ = TPlainAlphabet::Gsm;
  // Whether the main window is the program's current form: a dialog of the program taking the
  // focus clears it, while a message box or another program does not. FormActivate runs when it
  // turns back on, so an error box that FormActivate raised does not make it run again.
  bool isCurrentForm_ = false;
};

}  // namespace wrenly
