#include "controls/up_down.h"

#include <QAccessibleWidget>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "controls/accessible_factory.h"
#include "controls/whole_number_rules.h"
#include "platform/application.h"
#include "platform/qt_text.h"

namespace wrenly {
namespace {

// A spin button to a screen reader, where Qt would see a plain container: its number, its
// range and its step, and the arrows as its increase and decrease actions. Its name is the one
// the window gives it.
class TUpDownAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TUpDownAccessible(TUpDown* Control) : QAccessibleWidget(Control, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType Type) override {
    if (Type == QAccessible::ValueInterface) {
      return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(Type);
  }

  QVariant currentValue() const override { return Arrows()->Position(); }
  void setCurrentValue(const QVariant& Value) override {
    const int target = Value.toInt();
    RunGuarded([this, target] { Arrows()->SetPosition(target); });
  }
  QVariant maximumValue() const override { return Arrows()->Max(); }
  QVariant minimumValue() const override { return Arrows()->Min(); }
  QVariant minimumStepSize() const override { return Arrows()->Increment(); }

  QStringList actionNames() const override {
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& Action) override {
    if (Action == increaseAction() || Action == decreaseAction()) {
      const int direction = Action == increaseAction() ? 1 : -1;
      RunGuarded([this, direction] { Arrows()->Step(direction); });
      return;
    }
    QAccessibleWidget::doAction(Action);
  }

 private:
  TUpDown* Arrows() const { return static_cast<TUpDown*>(widget()); }
};

}  // namespace

TUpDown::TUpDown(QWidget* Parent) : QWidget(Parent) {
  InstallAccessibleFactory<TUpDown, TUpDownAccessible>();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  Connect(&repeat_, &QTimer::timeout, this, &TUpDown::Repeat);
}

void TUpDown::SetAssociate(QLineEdit* Edit) {
  if (associate_ != nullptr) {
    associate_->removeEventFilter(this);
  }
  associate_ = Edit;
  if (associate_ != nullptr) {
    associate_->installEventFilter(this);
  }
}

void TUpDown::SetRange(int Min, int Max) {
  min_ = Min;
  max_ = Max;
}

int TUpDown::Position() const {
  return associate_ != nullptr ? WholeNumberValue(FromQString(associate_->text())) : position_;
}

void TUpDown::Step(int Direction) {
  MoveTo(UpDownPosition(Position(), Direction * increment_, min_, max_, wrap_));
}

void TUpDown::SetPosition(int Value) {
  MoveTo(qBound(min_, Value, max_));
}

void TUpDown::MoveTo(int Value) {
  position_ = Value;
  if (associate_ != nullptr) {
    associate_->setText(QString::number(position_));
  }
  QAccessibleValueChangeEvent changed(this, position_);
  QAccessible::updateAccessibility(&changed);
}

QRect TUpDown::HalfRect(int Half) const {
  const int upper = height() / 2;
  return Half > 0 ? QRect(0, 0, width(), upper) : QRect(0, upper, width(), height() - upper);
}

int TUpDown::HalfAt(QPoint Point) const {
  if (!rect().contains(Point)) {
    return 0;
  }
  return HalfRect(1).contains(Point) ? 1 : -1;
}

void TUpDown::paintEvent(QPaintEvent* /*Event*/) {
  QStylePainter painter(this);
  for (const int half : {1, -1}) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = HalfRect(half);
    button.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    const bool down = pressed_ == half && under_ == half;
    button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    if (under_ == half && isEnabled()) {
      button.state |= QStyle::State_MouseOver;
    }
    painter.drawPrimitive(QStyle::PE_PanelButtonCommand, button);
    QStyleOption arrow = button;
    arrow.rect = button.rect.adjusted(3, 2, -3, -2);
    if (down) {
      arrow.rect.translate(1, 1);
    }
    painter.drawPrimitive(half > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                          arrow);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(2, 2, -2, -2);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

void TUpDown::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !isEnabled()) {
    QWidget::mousePressEvent(Event);
    return;
  }
  pressed_ = HalfAt(Event->position().toPoint());
  under_ = pressed_;
  if (pressed_ != 0) {
    RunGuarded([this] { Step(pressed_); });
    repeat_.start(kRepeatDelayMs);
  }
  update();
}

void TUpDown::mouseMoveEvent(QMouseEvent* Event) {
  TrackPointer(Event->position().toPoint());
  QWidget::mouseMoveEvent(Event);
}

bool TUpDown::event(QEvent* Event) {
  if (Event->type() == QEvent::HoverMove || Event->type() == QEvent::HoverEnter) {
    TrackPointer(static_cast<QHoverEvent*>(Event)->position().toPoint());
  } else if (Event->type() == QEvent::HoverLeave) {
    TrackPointer(QPoint(-1, -1));
  }
  return QWidget::event(Event);
}

void TUpDown::TrackPointer(QPoint Point) {
  const int half = HalfAt(Point);
  if (half != under_) {
    under_ = half;
    update();
  }
}

void TUpDown::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    pressed_ = 0;
    repeat_.stop();
    update();
  }
  QWidget::mouseReleaseEvent(Event);
}

void TUpDown::Repeat() {
  repeat_.start(kRepeatIntervalMs);
  // A held arrow steps only while the pointer stays on it.
  if (pressed_ != 0 && under_ == pressed_) {
    Step(pressed_);
  }
  update();
}

void TUpDown::keyPressEvent(QKeyEvent* Event) {
  if (arrowKeys_ && (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down)) {
    RunGuarded([this, Event] { Step(Event->key() == Qt::Key_Up ? 1 : -1); });
    return;
  }
  QWidget::keyPressEvent(Event);
}

bool TUpDown::eventFilter(QObject* Watched, QEvent* Event) {
  // The event's type first: the box sends events as it is destroyed, when it is no longer one.
  if (Event->type() == QEvent::KeyPress && arrowKeys_ && isEnabled() && Watched == associate_) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      RunGuarded([this, key] { Step(key == Qt::Key_Up ? 1 : -1); });
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace wrenly
