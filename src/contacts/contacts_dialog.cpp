#include "contacts/contacts_dialog.h"

#include "platform/form_style.h"

namespace wrenly {

TContactsFrm::TContactsFrm(TWrenlyTables& Tables, QWidget* Parent)
    : QDialog(Parent), tables_(Tables) {
  setObjectName(QStringLiteral("ContactsFrm"));
  setWindowTitle(QStringLiteral("ContactsFrm"));
  setFont(FormFont());
  MakeSizeableDialog(this, QSize(316, 330));
}

}  // namespace wrenly
