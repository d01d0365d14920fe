#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTextCursor>
#include <QToolTip>
#include <QWindow>

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include "about/document_opener.h"
#include "app/pictures.h"
#include "controls/db_lookup_combo_box.h"
#include "controls/memo.h"
#include "controls/program_pictures.h"
#include "controls/text_guard.h"
#include "gateway/gateway.h"
#include "gateway/sms_text.h"
#include "platform/application.h"
#include "platform/file_text.h"
#include "platform/form_style.h"
#include "platform/hourglass.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/qt_text.h"
#include "providers/provider_account.h"

namespace wrenly {

namespace {

// Whether sent messages are kept, in the settings file.
constexpr std::string_view kKeepHistoryPath = "Options\\KeepSentMessages";

}  // namespace
namespace {

constexpr int kTopPanelHeight = 121;
constexpr int kBottomPanelHeight = 41;

// A panel only groups controls and draws nothing: a plain widget, which screen readers pass over
// as they would not a frame.
QWidget* PlacePanel(QWidget* Client, const char* Name, QRect Geometry) {
  return Place(new QWidget(Client), Name, Geometry);
}

QPushButton* PlaceButton(QWidget* Panel, const char* Name, const QString& Caption, QRect Geometry) {
  auto* button = Place(new QPushButton(Caption, Panel), Name, Geometry);
  // A focused button answers Enter as well as Space, as buttons do on a form.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

TMainFrm::TMainFrm(QWidget* Parent) : QMainWindow(Parent) {
  setObjectName(QStringLiteral("MainFrm"));
  setWindowTitle(QStringLiteral("HARWICKDALE-Wrenly"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(FormFont());
  CreateControls();
  CreateMenu();
  setFixedSize(sizeHint());
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, &TMainFrm::FocusWindowChanged);
  CreateStorage();
  // A value mistyped by hand keeps the default rather than stopping the program.
  bool keepHistory = true;
  try {
    keepHistory = FileStorage.ReadBoolValue(kKeepHistoryPath, true);
  } catch (const std::exception&) {
  }
  KeepHistoryMnu->setChecked(keepHistory);
  for (TCsvDataSet* table : {&Tables.ContactsDS, &Tables.GatewaysDS, &Tables.DefGway}) {
    table->OnConflict = [this](const std::string& Path) { return AskFileConflict(Path); };
  }
  FormCreate();
}

TConflictChoice TMainFrm::AskFileConflict(const std::string& Path) {
  const QString name = QFile::decodeName(QByteArray::fromStdString(Path));
  const QString text =
      QStringLiteral(
          "Another program changed \"%1\" while Wrenly had it open, in the same records as "
          "you did here.\n\n"
          "Yes keeps your changes in the file and the other program's version beside it, as "
          "a copy named \"(changed elsewhere ...)\".\n"
          "No leaves the other program's version in the file and keeps yours beside it, as a "
          "copy named \"(not saved ...)\".")
          .arg(name);
  const QMessageBox::StandardButton answer =
      MessageBox(isVisible() ? this : nullptr,
                 QFile::decodeName(QByteArray::fromStdString(ApplicationTitle())), text,
                 QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::No ? TConflictChoice::TheirsInFile : TConflictChoice::OursInFile;
}

TMainFrm::~TMainFrm() {
  // A table written while the window goes keeps both versions of a conflict without asking.
  for (TCsvDataSet* table : {&Tables.ContactsDS, &Tables.GatewaysDS, &Tables.DefGway}) {
    table->OnConflict = nullptr;
  }
  storedWindow_.Destroying();
}

void TMainFrm::CreateStorage() {
  ConfigureMainFrmStorage(FileStorage, FormStorage);
  storedWindow_.TakeOver(FormStorage);
}

void TMainFrm::CreateControls() {
  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  TopPanel = PlacePanel(client, "TopPanel", {0, 0, kClientWidth, kTopPanelHeight});
  ToLbl = PlaceLabel(TopPanel, "ToLbl", QStringLiteral("Recipient:"), {8, 36});
  // Picks a contact by its full name; choosing only moves the contacts table's cursor.
  ContactCombo = Place(new TDBLookupComboBox(TopPanel), "ContactCombo", {64, 32, 201, 21});
  ContactCombo->SetListSource(&Tables.ContactsSRC);
  ContactCombo->SetKeyField("FULLNAME");
  ContactCombo->SetListField("FULLNAME");
  ContactCombo->OnCloseUp = [this] { ContactComboCloseUp(); };
  Button = PlaceButton(TopPanel, "Button", QString(), {268, 32, 21, 21});
  Button->setIcon(QIcon(ContactsPicture()));
  Button->setIconSize({16, 16});
  NumberLbl = PlaceLabel(TopPanel, "NumberLbl", QStringLiteral("Number:"), {8, 68});
  NumberCombo = Place(new QComboBox(TopPanel), "NumberCombo", {64, 64, 225, 21});
  NumberCombo->setEditable(true);
  // Typing never adds to the list, and the list drops down as the user types.
  NumberCombo->setInsertPolicy(QComboBox::NoInsert);
  NumberCombo->completer()->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  RefuseNul(NumberCombo);
  SendBtn = PlaceButton(TopPanel, "SendBtn", QStringLiteral("Send >>>"), {232, 88, 57, 25});
  MessageLbl = PlaceLabel(TopPanel, "MessageLbl", QStringLiteral("Message:"), {8, 104});
  CharsLbl = PlaceLabel(TopPanel, "CharsLbl", QStringLiteral("Characters Left: 160"), {72, 104});
  LogoImg = Place(new QLabel(TopPanel), "LogoImg", {206, 4, 87, 16});
  LogoImg->setPixmap(LogoPicture());

  MessagePanel = PlacePanel(
      client, "MessagePanel",
      {0, kTopPanelHeight, kClientWidth, kClientHeight - kTopPanelHeight - kBottomPanelHeight});
  MessageMemo = Place(new TMemo(MessagePanel), "MessageMemo", MessagePanel->rect());
  // The editor stops at one SMS, counted as it will travel for the default provider.
  MessageMemo->Fits = [this](const std::string& Text) {
    const TSmsCount count = CountSms(Text, PlainAlphabet());
    return count.Units <= count.PerSms;
  };
  MessageMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  TFont editorFont = MessageMemo->Font();
  editorFont.SetHeight(-16);
  MessageMemo->SetFont(editorFont);
  MessageMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  BottomPanel =
      PlacePanel(client, "BottomPanel",
                 {0, kClientHeight - kBottomPanelHeight, kClientWidth, kBottomPanelHeight});
  ResponseMemo = Place(new TMemo(BottomPanel), "ResponseMemo", {0, 0, 209, kBottomPanelHeight});
  ResponseMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ResponseMemo->setPlainText(QStringLiteral("Response code:"));
  CloseBtn = PlaceButton(BottomPanel, "CloseBtn", QStringLiteral("&Exit"), {217, 8, 75, 25});

  // What screen readers say for each control, the captions on screen unchanged: a label in front
  // of a box names it as its buddy, and the others get names of their own. The contacts button's
  // picture has no words, Send is said without its arrows, and the message editor's label stands
  // in another panel, out of a buddy's reach; the character counter describes the editor.
  ToLbl->setBuddy(ContactCombo);
  NumberLbl->setBuddy(NumberCombo);
  Button->setAccessibleName(QStringLiteral("Contacts"));
  SendBtn->setAccessibleName(QStringLiteral("Send"));
  MessageMemo->setAccessibleName(QStringLiteral("Message"));
  MessageMemo->setAccessibleDescription(CharsLbl->text());
  ResponseMemo->setAccessibleName(QStringLiteral("Response"));

  QWidget* previous = ContactCombo;
  for (QWidget* next : std::initializer_list<QWidget*>{Button, NumberCombo, SendBtn, MessageMemo,
                                                       ResponseMemo, CloseBtn}) {
    setTabOrder(previous, next);
    previous = next;
  }
  ContactCombo->setFocus();

  Connect(MessageMemo, &TMemo::KeyUp, this, &TMainFrm::MessageMemoKeyUp);
  // A paste or a change from the context menu counts at once, not at the next key.
  Connect(MessageMemo, &QPlainTextEdit::textChanged, this, &TMainFrm::SetCharacterCounter);
  Connect(MessageMemo, &TMemo::InsertionRefused, this, &TMainFrm::MessageMemoRefused);
  Connect(MessageMemo, &QWidget::customContextMenuRequested, this,
          &TMainFrm::MessageMemoContextMenu);
  Connect(SendBtn, &QPushButton::clicked, this, &TMainFrm::SendBtnClick);
  Connect(Button, &QPushButton::clicked, this, &TMainFrm::ButtonClick);
  Connect(CloseBtn, &QPushButton::clicked, this, &TMainFrm::CloseBtnClick);

  Tables.ContactsDS.OnCalcFields = [this](TDataSet&) { ContactsDSCalcFields(); };
  Tables.ContactsDS.BeforePost = [this](TDataSet&) { ContactsDSBeforePost(); };
  Tables.ContactsDS.AfterPost = [this](TDataSet&) { ContactsDSAfterPost(); };
}

void TMainFrm::CreateMenu() {
  // The menu keeps the platform's menu font; only the form's own controls use the form font.
  menuBar()->setFont(QApplication::font(menuBar()));
  auto addMenu = [this](const char* Name, const QString& Caption) {
    QMenu* menu = menuBar()->addMenu(Caption);
    menu->setObjectName(QLatin1String(Name));
    return menu;
  };
  auto addItem = [](QMenu* Menu, const char* Name, const QString& Caption) {
    QAction* item = Menu->addAction(Caption);
    item->setObjectName(QLatin1String(Name));
    return item;
  };
  AppMnu = addMenu("AppMnu", QStringLiteral("Application"));
  HistoryMnu = addItem(AppMnu, "HistoryMnu", QStringLiteral("Sent Messages..."));
  ExitMnu = addItem(AppMnu, "ExitMnu", QStringLiteral("Exit"));
  OptionsMnu = addMenu("OptionsMnu", QStringLiteral("Options"));
  ProviderMnu = addItem(OptionsMnu, "ProviderMnu", QStringLiteral("Provider Setup"));
  MsgFmtMnu = addItem(OptionsMnu, "MsgFmtMnu", QStringLiteral("Message Editor Settings"));
  StartUpMnu = addItem(OptionsMnu, "StartUpMnu", QStringLiteral("Startup Options"));
  KeepHistoryMnu = addItem(OptionsMnu, "KeepHistoryMnu", QStringLiteral("Keep Sent Messages"));
  KeepHistoryMnu->setCheckable(true);
  KeepHistoryMnu->setChecked(true);
  AboutMnu = addMenu("AboutMnu", QStringLiteral("About"));
  EULAMnu = addItem(AboutMnu, "EULAMnu", QStringLiteral("License Agreement"));
  AboutWrenlyMnu = addItem(AboutMnu, "AboutWrenlyMnu", QStringLiteral("About Harwickdale Wrenly"));

  // F10 opens the first menu with its first item lit, as on the rest of the desktop: Enter
  // chooses the item, the arrows move on. Escape closes the menu, and a second Escape leaves the
  // menu bar for the control that had the focus, as after a click on the bar.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  menuKey->setObjectName(QStringLiteral("MenuKey"));
  Connect(menuKey, &QShortcut::activated, this, [this] {
    QAction* first = menuBar()->actions().constFirst();
    menuBar()->setActiveAction(first);
    first->menu()->setActiveAction(first->menu()->actions().constFirst());
  });

  Connect(ExitMnu, &QAction::triggered, this, &TMainFrm::ExitMnuClick);
  Connect(HistoryMnu, &QAction::triggered, this, &TMainFrm::HistoryMnuClick);
  Connect(KeepHistoryMnu, &QAction::triggered, this, &TMainFrm::KeepHistoryMnuClick);
  Connect(ProviderMnu, &QAction::triggered, this, &TMainFrm::ProviderMnuClick);
  Connect(MsgFmtMnu, &QAction::triggered, this, &TMainFrm::MsgFmtMnuClick);
  Connect(EULAMnu, &QAction::triggered, this, &TMainFrm::EULAMnuClick);
  Connect(AboutWrenlyMnu, &QAction::triggered, this, &TMainFrm::AboutWrenlyMnuClick);
}

void TMainFrm::AppendResponse(const std::string& Reply) {
  // A gateway's reply is plain ASCII as a rule; any other byte is read as Windows-1252.
  ResponseMemo->AppendLine(TextFromOutside(Reply));
}

bool TMainFrm::event(QEvent* Event) {
  bool handled = QMainWindow::event(Event);
  if (Event->type() == QEvent::WindowActivate && !isCurrentForm_) {
    isCurrentForm_ = true;
    RunGuarded([this] { FormActivate(); });
  }
  return handled;
}

void TMainFrm::FocusWindowChanged(QWindow* Window) {
  if (Window == nullptr) {
    return;
  }
  // The program's dialogs show only through a command, modally: the focus going to the one shown
  // is a dialog of the program taking it.
  if (shownDialog_ != nullptr && shownDialog_->windowHandle() == Window) {
    isCurrentForm_ = false;
  }
}

void TMainFrm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // A window restored from the task bar gets a spontaneous show; only showing it counts.
  if (!Event->spontaneous()) {
    RunGuarded([this] { FormShow(); });
  }
}

void TMainFrm::closeEvent(QCloseEvent* Event) {
  // Only the close box and the system menu get here; Exit ends the program without closing.
  // Once this window is closed the program ends, as it is the last one shown. A failure of
  // FormClose is shown first; the window closes all the same.
  RunGuarded([this] { FormClose(); });
  QMainWindow::closeEvent(Event);
}

void TMainFrm::FormCreate() {
  AppDir = wrenly::AppDir();
}

void TMainFrm::FormShow() {
  SetCharacterCounter();
}

void TMainFrm::FormActivate() {
  // A table already open keeps its rows and its current row. An error ends the run here, leaving
  // the later tables closed; the next activation starts again from the first.
  for (TCsvDataSet* table : {&Tables.ContactsDS, &Tables.DefGway, &Tables.GatewaysDS}) {
    if (!table->Active()) {
      table->Open();
    }
  }
  RefreshPlainAlphabet();
  SetCharacterCounter();
}

void TMainFrm::FormClose() {
  // Writes the address book if it changed. The provider tables stay open until the program ends.
  Tables.ContactsDS.Close();
}

void TMainFrm::CloseTables() {
  for (TCsvDataSet* table : {&Tables.ContactsDS, &Tables.DefGway, &Tables.GatewaysDS}) {
    RunGuarded([table] { table->Close(); });
  }
}

void TMainFrm::MessageMemoKeyUp(int Key) {
  if (Key != Qt::Key_Return && Key != Qt::Key_Enter) {
    SetCharacterCounter();
  }
}

TPlainAlphabet TMainFrm::PlainAlphabet() const {
  return plainAlphabet_;
}

void TMainFrm::RefreshPlainAlphabet() {
  // Finding the account moves the account table's cursor, so it is done when the provider may
  // have changed, not at every key.
  const std::string provider = DefaultProviderName(Tables.DefGway);
  TProviderAccount account;
  if (provider == kClickatell && Tables.GatewaysDS.State() == dsBrowse) {
    account = LocateAccount(Tables.GatewaysDS, kClickatell);
  }
  plainAlphabet_ = PlainAlphabetOf(provider, account);
}

void TMainFrm::SetCharacterCounter() {
  const TSmsCount count = CountSms(MessageMemo->Text(), PlainAlphabet());
  const bool unicode = count.Encoding == TSmsEncoding::Ucs2;
  CharsLbl->setText(
      QStringLiteral("Characters left: ") +
      QString::number(static_cast<long long>(count.PerSms) - static_cast<long long>(count.Units)) +
      (unicode ? QStringLiteral(" (Unicode)") : QString()));
  CharsLbl->setToolTip(
      unicode ? QStringLiteral("Sent as Unicode, 70 characters to one SMS, because of: ") +
                    ToQString(UnicodeNote(count))
              : QStringLiteral("Sent as plain text, 160 characters to one SMS"));
  CharsLbl->adjustSize();
  MessageMemo->setAccessibleDescription(CharsLbl->text());
}

void TMainFrm::MessageMemoRefused(const QString& Refused) {
  Beep();
  const QString reason =
      ToQString(WhyItDoesNotFit(MessageMemo->Text(), FromQString(Refused), PlainAlphabet()));
  CharsLbl->setToolTip(reason);
  QToolTip::showText(CharsLbl->mapToGlobal(QPoint(0, CharsLbl->height())), reason, CharsLbl);
}

void TMainFrm::MessageMemoContextMenu(const QPoint& Position) {
  std::unique_ptr<QMenu> menu(MessageMemo->createStandardContextMenu());
  menu->addSeparator();
  QAction* plain = menu->addAction(QStringLiteral("Use &Plain Characters"));
  plain->setObjectName(QStringLiteral("PlainCharactersMnu"));
  plain->setEnabled(!MessageMemo->isReadOnly());
  Connect(plain, &QAction::triggered, this, &TMainFrm::UsePlainCharacters);
  menu->exec(MessageMemo->mapToGlobal(Position));
}

void TMainFrm::UsePlainCharacters() {
  const std::string plain = PlainCharacters(MessageMemo->Text());
  if (plain == MessageMemo->Text()) {
    return;
  }
  // Through the cursor, so that Undo brings the typographic characters back.
  QTextCursor cursor = MessageMemo->textCursor();
  cursor.select(QTextCursor::Document);
  QString text = ToQString(plain);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  cursor.insertText(text);
}

void TMainFrm::SendBtnClick() {
  ScopedHourglass hourglass;
  std::string number = FromQString(NumberCombo->currentText());
  if (number.empty()) {
    throw std::runtime_error("Please enter recipient number!");
  }
  // Blanks, dashes, brackets and a leading "+" or "00" go; anything else is refused here.
  number = NormalizeNumber(number);
  std::string message = MessageMemo->Text();
  if (message.empty()) {
    throw std::runtime_error("Please write a message");
  }
  SendThroughDefaultProvider(number, message);
}

void TMainFrm::SendThroughDefaultProvider(const std::string& Number, const std::string& Message) {
  // Two tests, not a choice: a name can equal at most one key, and one that equals neither (a
  // lower-case one, say) sends nothing and says nothing. The number and the message go as they
  // are, blanks and line breaks included.
  for (const std::string_view provider : {kClickatell, kKapow}) {
    if (DefaultProviderName(Tables.DefGway) == provider) {
      const TProviderAccount account = LocateAccount(Tables.GatewaysDS, provider);
      plainAlphabet_ = PlainAlphabetOf(provider, account);
      // The editor keeps a message to one SMS as typed, but a text put back by Send Again, or
      // another account chosen since, can need more: it is not sent, as the command refuses it.
      if (const TSmsCount count = CountSms(Message, plainAlphabet_); count.Units > count.PerSms) {
        throw std::runtime_error("The message does not fit one SMS: " +
                                 WhyItDoesNotFit({}, Message, plainAlphabet_));
      }
      const std::string reply = SendThroughAccount(provider, account, Number, Message);
      AppendResponse(reply);
      // The message counts as sent whatever happens to its record: a history that cannot be
      // written is said after the reply shows.
      if (KeepHistoryMnu->isChecked()) {
        std::string shown = TextFromOutside(HideSecret(reply, account.Password));
        if (IsClickatellKeyAccount(account.UserName, account.Password, account.ApiId)) {
          shown = HideSecret(shown, account.ApiId);
        }
        AppendSentRecord(HistoryPath(),
                         {LocalTimeIso8601(std::time(nullptr)), std::string(provider), Number,
                          ContactNameFor(Number), Message, shown, SentResult(provider, reply)});
      }
    }
  }
}

std::string TMainFrm::ContactNameFor(const std::string& Number) const {
  // The name the lookup chose, while its contact (the address book's current record) still has
  // the number.
  const std::string chosen = ContactCombo->Text();
  const TCsvDataSet& contacts = Tables.ContactsDS;
  if (chosen.empty() || !contacts.Active() || contacts.IsEmpty() ||
      contacts.FieldByName("FULLNAME").AsString() != chosen) {
    return {};
  }
  for (const char* field : {"MOBILE1", "MOBILE2", "MOBILE3"}) {
    const std::string stored = contacts.FieldByName(field).AsString();
    try {
      if (!stored.empty() && NormalizeNumber(stored) == Number) {
        return chosen;
      }
    } catch (const std::invalid_argument&) {
      // A stored number that is no number belongs to nobody's message.
    }
  }
  return {};
}

std::string TMainFrm::HistoryPath() const {
  const std::string tables = Tables.GatewaysDS.FilePath();
  const std::filesystem::path dir = tables.empty() ? std::filesystem::current_path()
                                                   : std::filesystem::path(tables).parent_path();
  return (dir / kHistoryFileName).string();
}

void TMainFrm::SendAgain(const TSentRecord& Record) {
  NumberCombo->setEditText(ToQString(Record.Number));
  MessageMemo->SetText(Record.Message);
  SetCharacterCounter();
  SendBtn->setFocus();
}

void TMainFrm::HistoryMnuClick() {
  ShowModal(dialogs_.HistoryFrm);
}

void TMainFrm::KeepHistoryMnuClick() {
  FileStorage.WriteBoolValue(kKeepHistoryPath, KeepHistoryMnu->isChecked());
}

void TMainFrm::ShowModal(const std::function<QDialog*()>& Dialog) {
  if (!Dialog) {
    return;
  }
  QDialog* dialog = Dialog();
  shownDialog_ = dialog;
  dialog->exec();
  shownDialog_ = nullptr;
}

void TMainFrm::ButtonClick() {
  ShowModal(dialogs_.ContactsFrm);
}

void TMainFrm::CloseBtnClick() {
  // exit(), not quit(): quit() would close the windows first and so run FormClose.
  QCoreApplication::exit(0);
}

void TMainFrm::ContactComboCloseUp() {
  ShowNumbers(recipientNumbers_.AfterCloseUp(ContactCombo->Text()));
}

void TMainFrm::ContactsDSCalcFields() {
  ComposeCalcFullName(Tables.ContactsDS);
}

void TMainFrm::ContactsDSBeforePost() {
  recipientNumbers_.BeforePost();
}

void TMainFrm::ContactsDSAfterPost() {
  ShowNumbers(recipientNumbers_.AfterPost(ContactCombo->Text()));
}

void TMainFrm::ShowNumbers(const std::optional<std::vector<std::string>>& Numbers) {
  if (!Numbers) {
    return;
  }
  // Filled out of sight and drawn once. A contact without numbers leaves the box empty: the
  // number shown before belongs to someone else.
  NumberCombo->setUpdatesEnabled(false);
  NumberCombo->clear();
  for (const std::string& number : *Numbers) {
    NumberCombo->addItem(ToQString(number));
  }
  NumberCombo->setCurrentIndex(0);
  if (Numbers->empty()) {
    NumberCombo->setEditText(QString());
  }
  NumberCombo->setUpdatesEnabled(true);
}

void TMainFrm::ExitMnuClick() {
  CloseBtnClick();
}

void TMainFrm::ProviderMnuClick() {
  ShowModal(dialogs_.SmsGwayFrm);
  // Another provider or account may count the message in another encoding.
  RefreshPlainAlphabet();
  SetCharacterCounter();
}

void TMainFrm::MsgFmtMnuClick() {
  ShowModal(dialogs_.MsgSettingsFrm);
}

void TMainFrm::EULAMnuClick() {
  OpenDocument(AppDir + std::string(kAgreementFileName));
}

void TMainFrm::AboutWrenlyMnuClick() {
  ShowModal(dialogs_.AboutFrm);
}

bool TMainFrm::OpenDocument(const std::string& Path) {
  return wrenly::OpenDocument(this, Path);
}

void TMainFrm::OpenWith(const std::string& Path) {
  wrenly::OpenWith(this, Path);
}

}  // namespace wrenly
