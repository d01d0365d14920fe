/*
 * Shows the sent-message history in a dialog: a table model holds the loaded records newest first,
 * and a filter proxy lets rows through by HistoryMatches on the search text. Each showing re-reads
 * the file through LoadHistory and restores the stored size and column widths; done stores them
 * again unless storage is read-only. Delete and Clear change the file through EditHistory and then
 * Reload it. View rows are proxy rows, so every action maps them through filter_ to source rows
 * before reading a record.
 */
#include "history/history_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/application.h"
#include "platform/form_style.h"
#include "platform/hourglass.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "settings/app_storage.h"

namespace wrenly {

namespace {

// hcColumnCount is the number of columns and sizes the per-column arrays below.
enum THistoryColumn { hcTime, hcRecipient, hcMessage, hcResult, hcColumnCount };

// Prefix of the storage keys, as in "HistoryFrm\\Width" or "HistoryFrm\\Column2".
constexpr const char* kStoragePath = "HistoryFrm";
// Time, recipient and message fit the window's first width beside the result.
constexpr int kDefaultWidths[hcColumnCount] = {150, 160, 250, 80};

// A message in one line of the table: its line breaks shown as "↵".
QString OneLine(const std::string& Text) {
  QString line = ToQString(Text);
  // "\r\n" goes first so a Windows line break becomes one arrow, not two; the lone "\n" and "\r"
  // follow.
  line.replace(QStringLiteral("\r\n"), QStringLiteral(u"\u21B5"));
  line.replace(u'\n', u'\u21B5');
  line.replace(u'\r', u'\u21B5');
  return line;
}

}  // namespace

// The records, newest first, as the table's rows.
class THistoryModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Reversed so the record last in file order becomes row 0; the reset brackets make the view and
  // proxy drop indexes into the old vector.
  void SetRecords(std::vector<TSentRecord> Records) {
    beginResetModel();
    std::reverse(Records.begin(), Records.end());
    records_ = std::move(Records);
    endResetModel();
  }
  // Row is a source row and is not range-checked: callers map proxy rows through filter_ first.
  const TSentRecord& Record(int Row) const { return records_[static_cast<std::size_t>(Row)]; }

  // A flat table: any valid parent has no children.
  int rowCount(const QModelIndex& Parent) const override {
    return Parent.isValid() ? 0 : static_cast<int>(records_.size());
  }
  int columnCount(const QModelIndex& Parent) const override {
    return Parent.isValid() ? 0 : hcColumnCount;
  }

  QVariant data(const QModelIndex& Index, int Role) const override {
    // Qt::UserRole gets the same value as Qt::DisplayRole, since the columns below only single out
    // the tooltip.
    if (!Index.isValid() ||
        (Role != Qt::DisplayRole && Role != Qt::ToolTipRole && Role != Qt::UserRole)) {
      return {};
    }
    const TSentRecord& record = Record(Index.row());
    switch (Index.column()) {
      case hcTime:
        return ToQString(record.Time);
      case hcRecipient:
        // With a name the cell reads like "Ann (447700900123)"; without one, the number alone.
        return record.Name.empty() ? ToQString(record.Number)
                                   : ToQString(record.Name) + QStringLiteral(" (") +
                                         ToQString(record.Number) + QStringLiteral(")");
      case hcMessage:
        // The cell shows the message on one line; its tooltip shows it with its line breaks.
        return Role == Qt::ToolTipRole ? ToQString(record.Message) : OneLine(record.Message);
      case hcResult:
        // The cell shows the Result; its tooltip shows the gateway's Reply.
        return Role == Qt::ToolTipRole ? ToQString(record.Reply) : ToQString(record.Result);
      default:
        return {};
    }
  }

  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    // Vertical headers and roles other than display fall back to the base class.
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
      return QAbstractTableModel::headerData(Section, Orientation, Role);
    }
    static const QString kCaptions[hcColumnCount] = {
        QStringLiteral("Time"), QStringLiteral("Recipient"), QStringLiteral("Message"),
        QStringLiteral("Result")};
    return Section >= 0 && Section < hcColumnCount ? kCaptions[Section] : QVariant();
  }

 private:
  std::vector<TSentRecord> records_;
};

// The rows the search box lets through, by name, number or text.
class THistoryFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetSearch(std::string Search) {
    search_ = std::move(Search);
    // Makes the proxy run filterAcceptsRow again over every source row.
    invalidateFilter();
  }

 protected:
  // The cast holds because the constructor sets model_ as the source; Parent is ignored since the
  // table is flat.
  bool filterAcceptsRow(int Row, const QModelIndex& /*Parent*/) const override {
    const auto* model = static_cast<const THistoryModel*>(sourceModel());
    return HistoryMatches(model->Record(Row), search_);
  }

 private:
  std::string search_;
};

// model_ and filter_ are children of the dialog, so Qt deletes them with it.
THistoryFrm::THistoryFrm(std::string HistoryPath, TAppIniFileStorage& Storage, QWidget* Parent)
    : QDialog(Parent),
      path_(std::move(HistoryPath)),
      storage_(Storage),
      model_(new THistoryModel(this)),
      filter_(new THistoryFilter(this)) {
  setObjectName(QStringLiteral("HistoryFrm"));
  setWindowTitle(QStringLiteral("Sent Messages"));
  setFont(FormFont());
  setSizeGripEnabled(true);

  SearchLbl = new QLabel(QStringLiteral("&Search:"), this);
  SearchLbl->setObjectName(QStringLiteral("SearchLbl"));
  SearchEdit = new QLineEdit(this);
  SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  SearchEdit->setPlaceholderText(QStringLiteral("Name, number or text"));
  SearchLbl->setBuddy(SearchEdit);

  filter_->setSourceModel(model_);
  // Sorting compares the shown text, so Time sorts by its string.
  filter_->setSortRole(Qt::DisplayRole);
  HistoryView = new QTableView(this);
  HistoryView->setObjectName(QStringLiteral("HistoryView"));
  HistoryView->setAccessibleName(QStringLiteral("Sent messages"));
  HistoryView->setModel(filter_);
  HistoryView->setSelectionBehavior(QAbstractItemView::SelectRows);
  HistoryView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  HistoryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  HistoryView->setWordWrap(false);
  HistoryView->verticalHeader()->hide();
  HistoryView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  HistoryView->horizontalHeader()->setStretchLastSection(true);
  HistoryView->setSortingEnabled(true);
  // Newest first: the file's order reversed, until the user sorts by a column.
  HistoryView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  HistoryView->setTabKeyNavigation(false);
  // Its select-all corner is a button without a name; Ctrl+A selects all the same.
  HistoryView->setCornerButtonEnabled(false);

  // Auto-default is off on every button so Enter does not press whichever one has focus; only
  // SendAgainBtn is made default.
  auto addButton = [this](const char* Name, const QString& Caption) {
    auto* button = new QPushButton(Caption, this);
    button->setObjectName(QLatin1String(Name));
    button->setAutoDefault(false);
    return button;
  };
  SendAgainBtn = addButton("SendAgainBtn", QStringLiteral("Send &Again"));
  SendAgainBtn->setDefault(true);
  CopyBtn = addButton("CopyBtn", QStringLiteral("&Copy"));
  DeleteBtn = addButton("DeleteBtn", QStringLiteral("&Delete"));
  ClearBtn = addButton("ClearBtn", QStringLiteral("C&lear"));
  CloseBtn = addButton("CloseBtn", QStringLiteral("Close"));

  auto* search = new QHBoxLayout;
  search->addWidget(SearchLbl);
  search->addWidget(SearchEdit, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {SendAgainBtn, CopyBtn, DeleteBtn, ClearBtn}) {
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(search);
  layout->addWidget(HistoryView, 1);
  layout->addLayout(buttons);
  resize(720, 420);

  // A new search can hide selected rows, so the buttons are updated with the filter.
  Connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString& Text) {
    filter_->SetSearch(FromQString(Text));
    UpdateButtons();
  });
  Connect(HistoryView, &QAbstractItemView::doubleClicked, this, &THistoryFrm::SendAgainBtnClick);
  Connect(HistoryView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &THistoryFrm::UpdateButtons);
  Connect(SendAgainBtn, &QPushButton::clicked, this, &THistoryFrm::SendAgainBtnClick);
  Connect(CopyBtn, &QPushButton::clicked, this, &THistoryFrm::CopyBtnClick);
  Connect(DeleteBtn, &QPushButton::clicked, this, &THistoryFrm::DeleteBtnClick);
  Connect(ClearBtn, &QPushButton::clicked, this, &THistoryFrm::ClearBtnClick);
  Connect(CloseBtn, &QPushButton::clicked, this, [this] { reject(); });
  // Lets eventFilter see the table's key presses.
  HistoryView->installEventFilter(this);
  // Before the first Reload the model is empty, so every button but Close starts disabled.
  UpdateButtons();
}

THistoryFrm::~THistoryFrm() = default;

bool THistoryFrm::eventFilter(QObject* Watched, QEvent* Event) {
  // The Delete key in the table deletes the chosen messages, as the button does.
  if (Watched == HistoryView && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Delete)) {
    RunGuarded([this] { DeleteBtnClick(); });
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

// SetRecords resets the model and so clears the selection; selecting the first row the search lets
// through keeps the buttons usable.
void THistoryFrm::Reload() {
  ScopedHourglass hourglass;
  model_->SetRecords(LoadHistory(path_));
  if (filter_->rowCount() > 0) {
    HistoryView->selectRow(0);
  }
  UpdateButtons();
}

// In the view's order, with search and sort applied.
std::vector<TSentRecord> THistoryFrm::ShownRecords() const {
  std::vector<TSentRecord> shown;
  for (int row = 0; row < filter_->rowCount(); ++row) {
    shown.push_back(model_->Record(filter_->mapToSource(filter_->index(row, 0)).row()));
  }
  return shown;
}

// selectedRows gives one column-0 index per fully selected row, each a proxy index mapped to its
// source row.
std::vector<TSentRecord> THistoryFrm::SelectedRecords() const {
  std::vector<TSentRecord> selected;
  for (const QModelIndex& index : HistoryView->selectionModel()->selectedRows()) {
    selected.push_back(model_->Record(filter_->mapToSource(index).row()));
  }
  return selected;
}

void THistoryFrm::UpdateButtons() {
  const bool chosen = HistoryView->selectionModel()->hasSelection();
  SendAgainBtn->setEnabled(chosen);
  CopyBtn->setEnabled(chosen);
  DeleteBtn->setEnabled(chosen);
  // Clear follows the loaded records, not the filtered ones: it stays enabled while a search hides
  // every row.
  ClearBtn->setEnabled(model_->rowCount({}) > 0);
}

// Reloading on each showing picks up messages written to the file since the last time.
void THistoryFrm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  RunGuarded([this] { Reload(); });
  RunGuarded([this] { RestorePlacement(); });
  // Over the main window, as the other dialogs open.
  CentreOverParent(this);
  HistoryView->setFocus();
}

// done is reached through accept and reject alike, so closing by any button or Escape stores the
// placement.
void THistoryFrm::done(int Result) {
  RunGuarded([this] { StorePlacement(); });
  QDialog::done(Result);
}

void THistoryFrm::RestorePlacement() {
  const std::string path(kStoragePath);
  // Missing keys read as 0, which fails the 200×150 check below and keeps the size from
  // resize(720, 420).
  const int width = storage_.ReadIntValue(path + "\\Width", 0);
  const int height = storage_.ReadIntValue(path + "\\Height", 0);
  if (width > 200 && height > 150) {
    resize(width, height);
  }
  // The last column stretches to the window, so only the first three widths are restored; a stored
  // 5 becomes 20, a stored 5000 becomes 2000.
  for (int column = 0; column < hcColumnCount - 1; ++column) {
    const int stored =
        storage_.ReadIntValue(path + "\\Column" + std::to_string(column), kDefaultWidths[column]);
    HistoryView->setColumnWidth(column, std::clamp(stored, 20, 2000));
  }
}

void THistoryFrm::StorePlacement() {
  // Nothing is written to read-only storage; the placement then stays as last stored.
  if (storage_.IsReadOnly()) {
    return;
  }
  const std::string path(kStoragePath);
  storage_.WriteIntValue(path + "\\Width", width());
  storage_.WriteIntValue(path + "\\Height", height());
  for (int column = 0; column < hcColumnCount - 1; ++column) {
    storage_.WriteIntValue(path + "\\Column" + std::to_string(column),
                           HistoryView->columnWidth(column));
  }
}

void THistoryFrm::SendAgainBtnClick() {
  // Acts on the current row, the one with focus, not on the whole selection.
  const QModelIndex current = HistoryView->currentIndex();
  if (!current.isValid()) {
    return;
  }
  // Copied by value before accept, so the record is held after the dialog has closed when
  // OnSendAgain runs.
  const TSentRecord record = model_->Record(filter_->mapToSource(current).row());
  accept();
  if (OnSendAgain) {
    OnSendAgain(record);
  }
}

void THistoryFrm::CopyBtnClick() {
  const QModelIndex current = HistoryView->currentIndex();
  if (current.isValid()) {
    // Only the message text of the current row goes to the clipboard.
    QApplication::clipboard()->setText(
        ToQString(model_->Record(filter_->mapToSource(current).row()).Message));
  }
}

void THistoryFrm::DeleteBtnClick() {
  const std::vector<TSentRecord> gone = SelectedRecords();
  if (gone.empty()) {
    return;
  }
  // Three selected rows ask "Delete 3 sent messages?".
  const QString question = gone.size() == 1
                               ? QStringLiteral("Delete this sent message?")
                               : QStringLiteral("Delete %1 sent messages?").arg(gone.size());
  if (MessageBox(this, QStringLiteral("Confirm"), question, QMessageBox::Question,
                 QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
    return;
  }
  // The file is edited as it is now, not as loaded: RemoveRecords takes the chosen records out,
  // and Reload shows the result.
  EditHistory(path_, [&gone](std::vector<TSentRecord>& Records) { RemoveRecords(Records, gone); });
  Reload();
}

void THistoryFrm::ClearBtnClick() {
  if (MessageBox(this, QStringLiteral("Confirm"),
                 QStringLiteral("Delete every sent message from the history?"),
                 QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
    return;
  }
  // What the window shows goes; a message sent meanwhile, by a script say, stays.
  std::vector<TSentRecord> shown;
  // Every loaded record, including those the search hides, is passed for removal.
  for (int row = 0; row < model_->rowCount({}); ++row) {
    shown.push_back(model_->Record(row));
  }
  EditHistory(path_,
              [&shown](std::vector<TSentRecord>& Records) { RemoveRecords(Records, shown); });
  Reload();
}

}  // namespace wrenly
