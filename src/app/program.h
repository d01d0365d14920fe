#pragma once

#include <memory>

#include "about/about_dialog.h"
#include "app/main_window.h"
#include "contacts/contacts_dialog.h"
#include "history/history_dialog.h"
#include "providers/provider_dialog.h"
#include "settings/editor_settings_dialog.h"

namespace wrenly {

// The program's five windows: the main window, made first, and the four dialogs, each made when
// it is first needed (its command shows it) and kept for the rest of the run, hidden between
// showings. A dialog so costs nothing before the main window shows. They are destroyed in the
// reverse order, the dialogs before the main window whose data they work on.
class TProgram {
 public:
  TProgram();
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // Shows the main window centred on the screen.
  void Start();
  // Start(), then the event loop until the program is ended, then the end of the main window's
  // tables (see TMainFrm::CloseTables), while every window still exists. Returns the loop's
  // exit code.
  int Run();

  // Raises and activates the main window, or the dialog or box open over it, as when a second
  // start on the same files hands over to this one.
  void BringToFront();

  // Each dialog, made here at the first call.
  TContactsFrm& ContactsFrm();
  TSmsGwayFrm& SmsGwayFrm();
  TMsgSettingsFrm& MsgSettingsFrm();
  TAboutFrm& AboutFrm();
  THistoryFrm& HistoryFrm();

  TMainFrm MainFrm;

 private:
  std::unique_ptr<TContactsFrm> contactsFrm_;
  std::unique_ptr<TSmsGwayFrm> smsGwayFrm_;
  std::unique_ptr<TMsgSettingsFrm> msgSettingsFrm_;
  std::unique_ptr<TAboutFrm> aboutFrm_;
  std::unique_ptr<THistoryFrm> historyFrm_;
};

}  // namespace wrenly
