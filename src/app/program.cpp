/*
 * Owns the main window and its dialogs. The constructor gives the main window one function per
 * dialog, and each makes its dialog on the first call and returns the same one afterwards. Run
 * shows the window, runs the event loop and then closes the tables. The destructor takes the
 * functions back before destroying the dialogs.
 */
#include "app/program.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "controls/program_pictures.h"

namespace wrenly {

TProgram::TProgram() {
  // The functions follow the order of TDialogs' fields: contacts, gateway, message settings,
  // about, history.
  MainFrm.SetDialogs({[this] { return &ContactsFrm(); }, [this] { return &SmsGwayFrm(); },
                      [this] { return &MsgSettingsFrm(); }, [this] { return &AboutFrm(); },
                      [this] { return &HistoryFrm(); }});
  // Every window without an icon of its own shows the program's, dialogs and boxes included.
  QApplication::setWindowIcon(ProgramIcon());
}

TProgram::~TProgram() {
  // Cleared first, so that nothing the main window does can make a dialog again while the dialogs
  // are destroyed; MainFrm, a member, goes after this body.
  MainFrm.SetDialogs({});
  historyFrm_.reset();
  aboutFrm_.reset();
  msgSettingsFrm_.reset();
  smsGwayFrm_.reset();
  contactsFrm_.reset();
}

TContactsFrm& TProgram::ContactsFrm() {
  if (!contactsFrm_) {
    contactsFrm_ = std::make_unique<TContactsFrm>(MainFrm.Tables, &MainFrm);
  }
  return *contactsFrm_;
}

TSmsGwayFrm& TProgram::SmsGwayFrm() {
  if (!smsGwayFrm_) {
    smsGwayFrm_ = std::make_unique<TSmsGwayFrm>(MainFrm.Tables, &MainFrm);
  }
  return *smsGwayFrm_;
}

TMsgSettingsFrm& TProgram::MsgSettingsFrm() {
  if (!msgSettingsFrm_) {
    msgSettingsFrm_ = std::make_unique<TMsgSettingsFrm>(*MainFrm.MessageMemo, &MainFrm);
  }
  return *msgSettingsFrm_;
}

TAboutFrm& TProgram::AboutFrm() {
  if (!aboutFrm_) {
    aboutFrm_ = std::make_unique<TAboutFrm>(&MainFrm);
  }
  return *aboutFrm_;
}

THistoryFrm& TProgram::HistoryFrm() {
  if (!historyFrm_) {
    historyFrm_ =
        std::make_unique<THistoryFrm>(MainFrm.HistoryPath(), MainFrm.FileStorage, &MainFrm);
    // Wired once, when the dialog is made: a record sent again goes back into the main window.
    historyFrm_->OnSendAgain = [this](const TSentRecord& Record) { MainFrm.SendAgain(Record); };
  }
  return *historyFrm_;
}

int TProgram::Run() {
  Start();
  const int code = QApplication::exec();
  MainFrm.CloseTables();
  return code;
}

void TProgram::BringToFront() {
  if (MainFrm.isMinimized()) {
    MainFrm.showNormal();
  }
  // A modal dialog or box open over the main window comes to the front instead of it.
  QWidget* front = QApplication::activeModalWidget();
  if (front == nullptr) {
    front = &MainFrm;
  }
  front->raise();
  front->activateWindow();
}

void TProgram::Start() {
  MainFrm.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, MainFrm.size(),
                                          QApplication::primaryScreen()->availableGeometry()));
  MainFrm.show();
}

}  // namespace wrenly
