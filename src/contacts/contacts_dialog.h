#pragma once

#include <QDialog>

namespace wrenly {

struct TWrenlyTables;

// The address book: browse, add, change and delete contacts. Shown modally from the main
// window, centred on it. It holds no data: its controls are bound to the program's ContactsSRC,
// so it shares the contacts table's records and cursor with the main window.
class TContactsFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TContactsFrm(TWrenlyTables& Tables, QWidget* Parent = nullptr);

 private:
  // The program's tables, owned by the main window; the controls bind to its ContactsSRC.
  TWrenlyTables& tables_;
};

}  // namespace wrenly
