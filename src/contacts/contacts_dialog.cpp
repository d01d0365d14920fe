/*
 * A dialog for browsing and editing the address book, whose combo box, name and mobile edit boxes
 * and navigator bar are all bound to the contacts data source, so moving in one moves them all.
 * Import asks for a file, posts any pending edit, reads the file and plans the import against the
 * stored numbers, shows a preview, and appends on OK with a progress dialog that can stop it.
 * Export posts any pending edit and replaces the chosen file with the whole address book as vCard.
 * Every way of closing goes through done, which posts a pending edit first.
 */
#include "contacts/contacts_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include <initializer_list>

#include "contacts/address_book.h"
#include "controls/db_access_navigator.h"
#include "controls/db_edit.h"
#include "controls/db_lookup_combo_box.h"
#include "platform/application.h"
#include "platform/file_io.h"
#include "platform/form_style.h"
#include "platform/hourglass.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "table/wrenly_tables.h"

namespace wrenly {
namespace {

// Height of the combo box and of each edit box.
constexpr int kEditHeight = 21;

}  // namespace

TContactsFrm::TContactsFrm(TWrenlyTables& Tables, QWidget* Parent)
    : QDialog(Parent), tables_(Tables) {
  setObjectName(QStringLiteral("ContactsFrm"));
  setWindowTitle(QStringLiteral("ContactsFrm"));
  setFont(FormFont());
  MakeSizeableDialog(this, QSize(kWidth, kHeight));
  CreateControls();
}

// Controls sit at fixed coordinates: each edit box spans x 104 to 289, as the combo does (64 +
// 225), and Import and Export line up with the navigator's ends at 8 and 297 (222 + 75).
void TContactsFrm::CreateControls() {
  TDataSource* contacts = &tables_.ContactsSRC;
  GoToLbl = PlaceLabel(this, "GoToLbl", QStringLiteral("Go to..."), {16, 16});
  ContactCombo = Place(new TDBLookupComboBox(this), "ContactCombo", {64, 12, 225, kEditHeight});
  ContactCombo->SetListSource(contacts);
  ContactCombo->SetKeyField("FULLNAME");
  ContactCombo->SetListField("FULLNAME");
  // Each label names the box after it to screen readers.
  GoToLbl->setBuddy(ContactCombo);

  // The field names are matched ignoring letter case.
  auto placeEdit = [this, contacts](QLabel* Label, const char* Name, const char* Field, int Top) {
    auto* edit = Place(new TDBEdit(this), Name, {104, Top, 185, kEditHeight});
    edit->SetDataSource(contacts);
    edit->SetDataField(Field);
    Label->setBuddy(edit);
    return edit;
  };
  FirstNameLbl = PlaceLabel(this, "FirstNameLbl", QStringLiteral("First Name:"), {16, 56});
  FirstNameEdit = placeEdit(FirstNameLbl, "FirstNameEdit", "FirstName", 55);
  MiddleNameLbl = PlaceLabel(this, "MiddleNameLbl", QStringLiteral("Middle Name:"), {16, 83});
  MiddleNameEdit = placeEdit(MiddleNameLbl, "MiddleNameEdit", "MiddleName", 79);
  LastNameLbl = PlaceLabel(this, "LastNameLbl", QStringLiteral("Last Name:"), {16, 110});
  LastNameEdit = placeEdit(LastNameLbl, "LastNameEdit", "LastName", 106);
  Mobile1Lbl = PlaceLabel(this, "Mobile1Lbl", QStringLiteral("Mobile 1:"), {16, 137});
  Mobile1Edit = placeEdit(Mobile1Lbl, "Mobile1Edit", "Mobile1", 133);
  Mobile2Lbl = PlaceLabel(this, "Mobile2Lbl", QStringLiteral("Mobile2:"), {16, 164});
  Mobille2Edit = placeEdit(Mobile2Lbl, "Mobille2Edit", "Mobile2", 160);
  Mobile3Lbl = PlaceLabel(this, "Mobile3Lbl", QStringLiteral("Mobile 3:"), {16, 192});
  Mobile3Edit = placeEdit(Mobile3Lbl, "Mobile3Edit", "Mobile3", 188);

  // Bound to the same source as the boxes, so the navigator's moves change the record they show.
  DBAccessNavigator1 = Place(new TDBAccessNavigator(this), "DBAccessNavigator1", {8, 216, 289, 25});
  DBAccessNavigator1->SetDataSource(contacts);

  CloseBtn = Place(new QPushButton(QStringLiteral("&Close"), this), "CloseBtn", {114, 256, 75, 25});
  // Not a default button: Enter pressed in a box, the record number box included, must not
  // close the dialog. See keyPressEvent.
  CloseBtn->setAutoDefault(false);
  ImportBtn =
      Place(new QPushButton(QStringLiteral("&Import..."), this), "ImportBtn", {8, 256, 75, 25});
  ExportBtn =
      Place(new QPushButton(QStringLiteral("&Export..."), this), "ExportBtn", {222, 256, 75, 25});
  // Like Close, so Enter never reaches them through the dialog's default-button handling.
  for (QPushButton* button : {ImportBtn, ExportBtn}) {
    button->setAutoDefault(false);
  }

  // The navigator bar takes no focus itself; its buttons and record number box come after the
  // numbers, left to right, so that each of its commands works from the keyboard.
  TDBAccessNavigator& bar = *DBAccessNavigator1;
  // Each pass chains one pair, so Tab goes combo, names, mobiles, navigator controls, then Import,
  // Close and Export, which is their left-to-right order on screen.
  QWidget* previous = ContactCombo;
  for (QWidget* next : std::initializer_list<QWidget*>{
           FirstNameEdit, MiddleNameEdit, LastNameEdit, Mobile1Edit, Mobille2Edit, Mobile3Edit,
           bar.Control(nbFirst), bar.Control(nbPrior), bar.Control(nbRecNo), bar.Control(nbNext),
           bar.Control(nbLast), bar.Control(nbNew), bar.Control(nbInsert), bar.Control(nbDelete),
           ImportBtn, CloseBtn, ExportBtn}) {
    setTabOrder(previous, next);
    previous = next;
  }

  // Closing through accept still posts a pending edit, since done calls FormClose.
  Connect(CloseBtn, &QPushButton::clicked, this, [this] { accept(); });
  Connect(ImportBtn, &QPushButton::clicked, this, &TContactsFrm::ImportBtnClick);
  Connect(ExportBtn, &QPushButton::clicked, this, &TContactsFrm::ExportBtnClick);
}

QString TContactsFrm::AskFileName(bool Save) {
  // When set, ChooseFile answers in place of the file dialogs.
  if (ChooseFile) {
    return ChooseFile(Save);
  }
  // Opening offers both kinds because ReadContactFile tells vCard from CSV by content; saving
  // offers only vCard, the one format written. A cancelled dialog gives an empty name.
  const QString filter = QStringLiteral(
      "Contacts (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;All files (*)");
  return Save ? QFileDialog::getSaveFileName(this, QStringLiteral("Export Contacts"),
                                             QStringLiteral("contacts.vcf"),
                                             QStringLiteral("vCard (*.vcf)"))
              : QFileDialog::getOpenFileName(this, QStringLiteral("Import Contacts"), QString(),
                                             filter);
}

void TContactsFrm::ImportBtnClick() {
  const QString chosen = AskFileName(false);
  if (chosen.isEmpty()) {
    return;
  }
  const std::string path = QFile::encodeName(chosen).toStdString();
  TCsvDataSet& contacts = tables_.ContactsDS;
  // What is being typed goes in first, so it is counted and kept.
  FormClose();
  TImportPlan plan;
  {
    ScopedHourglass hourglass;
    TImportStats stats;
    std::vector<TImportedContact> read;
    // Only read errors are reworded; others, such as one from ReadWholeFile, pass on as thrown.
    // Either way nothing has been appended yet.
    try {
      read = ReadContactFile(ReadWholeFile(path), stats);
    } catch (const EImportError& error) {
      throw std::runtime_error("Cannot import \"" + path + "\": " + error.what() +
                               ". Nothing was added");
    }
    // This block ends the hourglass before the preview asks for an answer.
    plan = PlanImport(std::move(read), stats, AllContactNumbers(contacts));
  }
  // The preview is shown even when nothing is to be added, so the counts left out are still
  // reported; Cancel or an empty plan then ends without change.
  if (MessageBox(this, QStringLiteral("Import Contacts"), ToQString(ImportPreview(path, plan)),
                 QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok ||
      plan.ToAdd.empty()) {
    return;
  }
  const int total = static_cast<int>(plan.ToAdd.size());
  QProgressDialog progress(QStringLiteral("Adding contacts..."), QStringLiteral("Stop"), 0, total,
                           this);
  progress.setWindowTitle(QStringLiteral("Import Contacts"));
  // The progress dialog appears only when adding is expected to take longer than half a second.
  progress.setMinimumDuration(500);
  progress.setWindowModality(Qt::WindowModal);
  ScopedHourglass hourglass;
  // The value is set every 256 contacts (256, 512, ...) to keep updates cheap; because a
  // window-modal progress dialog handles events inside setValue, Stop is noticed at the next such
  // step. The callback returns false once Stop has been pressed.
  AppendContacts(contacts, plan.ToAdd, [&progress](int Done) {
    if (Done % 256 == 0) {
      progress.setValue(Done);
    }
    return !progress.wasCanceled();
  });
  // Reaching the maximum closes the progress dialog, also after Stop.
  progress.setValue(total);
}

void TContactsFrm::ExportBtnClick() {
  const QString chosen = AskFileName(true);
  if (chosen.isEmpty()) {
    return;
  }
  // Posts the record being typed, so the file includes it.
  FormClose();
  ScopedHourglass hourglass;
  ReplaceFileContents(QFile::encodeName(chosen).toStdString(),
                      WriteVCards(AllContacts(tables_.ContactsDS)));
}

void TContactsFrm::keyPressEvent(QKeyEvent* Event) {
  // A focused button answers Enter as well as Space, as buttons do on a form; anywhere else
  // Enter does nothing.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    if (CloseBtn->hasFocus()) {
      CloseBtn->click();
    }
    // Accepting the event keeps Enter from QDialog's own handling, which would click a default
    // button.
    Event->accept();
    return;
  }
  // Escape goes on to QDialog, which rejects, and so through done.
  QDialog::keyPressEvent(Event);
}

void TContactsFrm::done(int Result) {
  // A dialog that is not shown posts nothing.
  if (isVisible()) {
    RunGuarded([this] { FormClose(); });
  }
  QDialog::done(Result);
}

void TContactsFrm::FormClose() {
  const TDataSetState state = tables_.ContactsDS.State();
  // In any other state there is nothing to post, so calling this twice is harmless.
  if (state == dsEdit || state == dsInsert || state == dsSetKey) {
    tables_.ContactsDS.Post();
  }
}

}  // namespace wrenly
