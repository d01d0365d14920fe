/*
 * Builds the navigator bar's widgets, lays them out in a row, and keeps their enabled state,
 * record number and count in step with the bound table through a private data link whose every
 * notification calls UpdateControls. Every action goes through BtnClick: BeforeAction may change
 * or cancel the member, RunAction does the table call with errors swallowed, then OnClick runs.
 * Prior and Next also repeat from a timer that the press starts and the release stops. The record
 * number box acts on Enter, on a click and on the focus leaving it, all through GoToTypedRecord.
 */
#include "controls/db_access_navigator.h"

#include <QEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "controls/text_guard.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "table/data_link.h"

// The pictures live in a static library: their resource must be registered by name.
static void InitNavigatorPictures() {
  Q_INIT_RESOURCE(navigator_pictures);
}

namespace wrenly {
namespace {

// A button shows only its picture; its name is what a screen reader says for it.
struct TPictureButton {
  TNavigateBtn Button;
  const char* Picture;
  const char* Name;
};

// Only the seven picture buttons; the two number boxes are line edits made in CreateControls. Each
// entry's Button indexes controls_, so this order does not set the layout.
constexpr TPictureButton kButtons[] = {
    {nbFirst, "NAV_FIRST", "First"},    {nbPrior, "NAV_PRIOR", "Prior"},
    {nbNext, "NAV_NEXT", "Next"},       {nbLast, "NAV_LAST", "Last"},
    {nbNew, "NAV_NEW", "New"},          {nbInsert, "NAV_INSERT", "Insert"},
    {nbDelete, "NAV_DELETE", "Delete"},
};

// Indexed by TNavigateBtn value, so the order must follow the enum's; these become the controls'
// object names.
const char* const kControlNames[kNavigateBtnCount] = {"nbFirst",       "nbPrior",  "nbRecNo",
                                                      "nbRecordCount", "nbNext",   "nbLast",
                                                      "nbNew",         "nbInsert", "nbDelete"};

// The picture drawn at 16 × 16, with its 32 × 32 drawing for high-density screens.
QIcon NavigatorPicture(const char* Name) {
  // NAV_FIRST gives ":/navigator/NAV_FIRST" for the 16 × 16 drawing and ":/navigator/NAV_FIRST@2x"
  // for the 32 × 32 one.
  const QString path = QStringLiteral(":/navigator/") + QLatin1String(Name);
  QIcon icon;
  icon.addFile(path, QSize(16, 16));
  icon.addFile(path + QStringLiteral("@2x"), QSize(32, 32));
  return icon;
}

}  // namespace

// Forwards every table notification to UpdateControls, so the bar keeps no copy of the table's
// state.
class TDBAccessNavigator::TNavigatorLink final : public TDataLink {
 public:
  explicit TNavigatorLink(TDBAccessNavigator& Bar) : bar_(Bar) {}

 protected:
  void ActiveChanged() override { bar_.UpdateControls(); }
  void StateChanged() override { bar_.UpdateControls(); }
  void DataSetChanged() override { bar_.UpdateControls(); }
  void DataSetScrolled(int /*Distance*/) override { bar_.UpdateControls(); }

 private:
  TDBAccessNavigator& bar_;
};

TDBAccessNavigator::TDBAccessNavigator(QWidget* Parent)
    : QWidget(Parent), link_(std::make_unique<TNavigatorLink>(*this)) {
  InitNavigatorPictures();
  setFocusPolicy(Qt::NoFocus);
  // CreateControls must come before Layout and UpdateControls, which touch every controls_ entry
  // and the label.
  CreateControls();
  SetTimeSource(SystemTimeSource());
  Layout();
  UpdateControls();
}

TDBAccessNavigator::~TDBAccessNavigator() {
  // The table may be told of the bar's going; the controls go first.
  link_->SetDataSource(nullptr);
}

void TDBAccessNavigator::CreateControls() {
  for (const TPictureButton& picture : kButtons) {
    auto* button = new QToolButton(this);
    button->setIcon(NavigatorPicture(picture.Picture));
    button->setIconSize(QSize(16, 16));
    button->setAccessibleName(QLatin1String(picture.Name));
    // Tab reaches every button, so each command works from the keyboard (Space presses it); a
    // click does not take the focus from the box being edited.
    button->setFocusPolicy(Qt::TabFocus);
    controls_[picture.Button] = button;
    const TNavigateBtn member = picture.Button;
    // A release after the repeat has already stepped would step once more, so repeated_ drops that
    // click; a release within the first delay still acts once.
    Connect(button, &QToolButton::clicked, this, [this, member] {
      if (!(member == nbPrior || member == nbNext) || !repeated_) {
        BtnClick(member);
      }
    });
    if (member == nbPrior || member == nbNext) {
      Connect(button, &QToolButton::pressed, this, [this, member] { StartRepeat(member); });
      // Releasing ends the repeat; the clicked signal follows and is handled above.
      Connect(button, &QToolButton::released, this, [this] { repeatTimer_->Stop(); });
    }
  }
  recNoBox_ = new QLineEdit(QStringLiteral("1"), this);
  RefuseNul(recNoBox_);
  // Lets eventFilter see the box's focus-out and mouse release.
  recNoBox_->installEventFilter(this);
  Connect(recNoBox_, &QLineEdit::returnPressed, this, [this] { BtnClick(nbRecNo); });
  controls_[nbRecNo] = recNoBox_;
  recNoBox_->setAccessibleName(QStringLiteral("Record number"));

  ofLabel_ = new QLabel(QStringLiteral(" of "), this);
  ofLabel_->setObjectName(QStringLiteral("nbRecordCountLbl"));
  ofLabel_->setAlignment(Qt::AlignCenter);
  countBox_ = new QLineEdit(QStringLiteral("1"), this);
  countBox_->setAccessibleName(QStringLiteral("Record count"));
  countBox_->setReadOnly(true);
  countBox_->setFocusPolicy(Qt::NoFocus);
  // The count box is filled with the button colour, so it reads as not editable.
  QPalette palette = countBox_->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  countBox_->setPalette(palette);
  controls_[nbRecordCount] = countBox_;

  for (int i = 0; i < kNavigateBtnCount; ++i) {
    controls_[static_cast<std::size_t>(i)]->setObjectName(QLatin1String(kControlNames[i]));
  }
  // Tab goes left to right, as the bar shows them; the count box takes no focus.
  QWidget* previous = nullptr;
  // Walks controls_ in member order, chaining each focusable control to the one before.
  for (QWidget* control : controls_) {
    if (control == countBox_) {
      continue;
    }
    if (previous != nullptr) {
      setTabOrder(previous, control);
    }
    previous = control;
  }
}

void TDBAccessNavigator::SetVisibleButtons(TNavigateButtons Buttons) {
  visible_ = Buttons;
  Layout();
}

// Left to right in the order of the members, each touching the one before.
void TDBAccessNavigator::Layout() {
  int left = 0;
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    const auto member = static_cast<TNavigateBtn>(i);
    QWidget* control = Control(member);
    const bool shown = visible_.Contains(member);
    control->setVisible(shown);
    if (member == nbRecordCount) {
      ofLabel_->setVisible(shown);
    }
    if (!shown) {
      continue;
    }
    if (member == nbRecordCount) {
      // The " of " label sits just before the count box, inside the same member. With all members
      // shown, the record box starts at 40, the label at 100, the count box at 120 and Next at
      // 180.
      ofLabel_->setGeometry(left, 0, kOfWidth, kHeight);
      left += kOfWidth;
    }
    const int width = member == nbRecNo || member == nbRecordCount ? kBoxWidth : kButtonWidth;
    control->setGeometry(left, 0, width, kHeight);
    left += width;
  }
  // Tells the parent's layout to read sizeHint again, since the set of shown members may have
  // changed.
  updateGeometry();
}

// Must add up the same widths as Layout. With all members shown: 20 + 20 + 60 + (20 + 60) + 5 × 20
// = 280, so 280 × 21.
QSize TDBAccessNavigator::sizeHint() const {
  int width = 0;
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    const auto member = static_cast<TNavigateBtn>(i);
    if (visible_.Contains(member)) {
      width += member == nbRecNo         ? kBoxWidth
               : member == nbRecordCount ? kOfWidth + kBoxWidth
                                         : kButtonWidth;
    }
  }
  return {width, kHeight};
}

TDataSource* TDBAccessNavigator::DataSource() const {
  return link_->DataSource();
}

void TDBAccessNavigator::SetDataSource(TDataSource* Source) {
  link_->SetDataSource(Source);
  UpdateControls();
}

void TDBAccessNavigator::SetTimeSource(TTimeSource& Time) {
  // The old timer is destroyed here, so a repeat in progress ends.
  repeatTimer_ = Time.CreateTimer();
  repeatTimer_->OnTimer = [this] { Repeat(); };
}

void TDBAccessNavigator::UpdateControls() {
  // A closed table is passed as null to NavigatorEnabled; with no table the two boxes keep their
  // last texts.
  const TDataSet* table = link_->Active() ? link_->DataSet() : nullptr;
  const TNavigateButtons enabled = NavigatorEnabled(table);
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    const auto member = static_cast<TNavigateBtn>(i);
    Control(member)->setEnabled(enabled.Contains(member));
  }
  ofLabel_->setEnabled(enabled.Contains(nbRecordCount));
  if (table == nullptr) {
    return;
  }
  // Without a current record there is no number to show.
  const int recNo = table->RecNo();
  // A negative RecNo means no current record and empties the box.
  recNoBox_->setText(recNo >= 0 ? QString::number(recNo) : QString());
  countBox_->setText(QString::number(table->RecordCount()));
}

void TDBAccessNavigator::BtnClick(TNavigateBtn Button) {
  // On a closed table nothing runs: neither BeforeAction nor OnClick.
  if (!link_->Active()) {
    return;
  }
  bool cancel = false;
  if (BeforeAction) {
    // Button is passed by reference, so the handler may swap the member that acts.
    BeforeAction(Button, cancel);
  }
  if (cancel) {
    return;
  }
  try {
    RunAction(Button);
  } catch (...) {
    // The bar's actions fail quietly: the table says what it can do through the enabling.
  }
  // OnClick runs even when the action threw.
  if (OnClick) {
    OnClick(Button);
  }
}

void TDBAccessNavigator::RunAction(TNavigateBtn Button) {
  // Only reached from BtnClick after it has checked that the link is active. The count box has no
  // action.
  TDataSet& table = *link_->DataSet();
  switch (Button) {
    case nbFirst:
      table.First();
      break;
    case nbPrior:
      table.Prior();
      break;
    case nbRecNo:
      GoToTypedRecord();
      break;
    case nbRecordCount:
      break;
    case nbNext:
      table.Next();
      break;
    case nbLast:
      table.Last();
      break;
    case nbNew:
      table.Append();
      break;
    case nbInsert:
      table.Insert();
      break;
    case nbDelete:
      // With ConfirmDelete on, only an Ok answer deletes.
      if (!ConfirmDelete || MessageBox(window(), QStringLiteral("Confirm"),
                                       QStringLiteral("Delete record?"), QMessageBox::Question,
                                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
        table.Delete();
      }
      break;
  }
}

void TDBAccessNavigator::GoToTypedRecord() {
  TDataSet& table = *link_->DataSet();
  const TRecordNumberAction action =
      RecordNumberAction(FromQString(recNoBox_->text()), table.RecordCount());
  if (action.Ignore) {
    return;
  }
  // Going to the record already current would still settle its pending edit; it is left alone.
  if (action.GoTo && *action.GoTo != table.RecNo()) {
    table.SetRecNo(*action.GoTo);
  }
  UpdateControls();
}

bool TDBAccessNavigator::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == recNoBox_) {
    const QEvent::Type type = Event->type();
    // Only focus moves within the window act, as judged by MovesFocusWithinWindow.
    const bool leaves = type == QEvent::FocusOut &&
                        MovesFocusWithinWindow(static_cast<QFocusEvent*>(Event)->reason());
    if (leaves || type == QEvent::MouseButtonRelease) {
      RunGuarded([this] { BtnClick(nbRecNo); });
    }
  }
  // The event always goes on to the base filter; the bar does not consume it.
  return QWidget::eventFilter(Watched, Event);
}

void TDBAccessNavigator::StartRepeat(TNavigateBtn Button) {
  // Only Prior and Next connect here, and both are QToolButtons.
  repeating_ = static_cast<QAbstractButton*>(Control(Button));
  repeated_ = false;
  repeatTimer_->Start(kRepeatDelayMs);
}

void TDBAccessNavigator::Repeat() {
  // Each tick restarts the timer with the shorter interval, so after the first 400 ms it ticks
  // every 100 ms. While the pointer is off the button it keeps ticking without acting.
  repeatTimer_->Start(kRepeatIntervalMs);
  // Only while the button is still held under the pointer.
  if (repeating_ == nullptr || !repeating_->isDown()) {
    return;
  }
  repeated_ = true;
  // The held button is mapped back to its member.
  BtnClick(repeating_ == Control(nbPrior) ? nbPrior : nbNext);
}

}  // namespace wrenly
