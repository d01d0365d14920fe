#include "app/program.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "controls/program_pictures.h"

namespace wrenly {

TProgram::TProgram()
    : ContactsFrm(std::make_unique<TContactsFrm>(MainFrm.Tables, &MainFrm)),
      SmsGwayFrm(std::make_unique<TSmsGwayFrm>(MainFrm.Tables, &MainFrm)),
      MsgSettingsFrm(std::make_unique<TMsgSettingsFrm>(*MainFrm.MessageMemo, &MainFrm)),
      AboutFrm(std::make_unique<TAboutFrm>(&MainFrm)) {
  MainFrm.SetDialogs({ContactsFrm.get(), SmsGwayFrm.get(), MsgSettingsFrm.get(), AboutFrm.get()});
  // Every window without an icon of its own shows the program's, dialogs and boxes included.
  QApplication::setWindowIcon(ProgramIcon());
}

TProgram::~TProgram() {
  MainFrm.SetDialogs({});
  AboutFrm.reset();
  MsgSettingsFrm.reset();
  SmsGwayFrm.reset();
  ContactsFrm.reset();
}

int TProgram::Run() {
  Start();
  const int code = QApplication::exec();
  MainFrm.CloseTables();
  return code;
}

void TProgram::Start() {
  MainFrm.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, MainFrm.size(),
                                          QApplication::primaryScreen()->availableGeometry()));
  MainFrm.show();
}

}  // namespace wrenly
