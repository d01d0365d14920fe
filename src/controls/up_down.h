#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLineEdit;

namespace wrenly {

// Up and down arrows, one above the other, that step the number in the box they are attached to
// (their associate): each press adds or takes Increment, within Min to Max (see UpDownPosition()
// in whole_number_rules.h), and writes the result into the box. A held arrow repeats. With
// ArrowKeys, the Up and Down keys do the same while the box, or the arrows themselves, have the
// focus. Screen readers meet the arrows as a spin button with the box's number as its value.
class TUpDown : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 100;

  explicit TUpDown(QWidget* Parent = nullptr);

  QLineEdit* Associate() const { return associate_; }
  void SetAssociate(QLineEdit* Edit);

  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int Min, int Max);
  int Increment() const { return increment_; }
  void SetIncrement(int Value) { increment_ = Value; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool Value) { wrap_ = Value; }
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool Value) { arrowKeys_ = Value; }

  // The number the arrows stand at: the associate's, as its text reads (0 for text that is no
  // number), or the last one stepped to without an associate.
  int Position() const;
  // One step up (Direction 1) or down (-1), as a press of that arrow.
  void Step(int Direction);
  // Puts the arrows at Value, held within Min to Max, and writes it into the associate: what a
  // screen reader does when it sets the number.
  void SetPosition(int Value);

  QSize sizeHint() const override { return {16, 21}; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  bool event(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The upper half (1), the lower (-1), or neither (0) under Point.
  int HalfAt(QPoint Point) const;
  QRect HalfRect(int Half) const;
  void TrackPointer(QPoint Point);
  void Repeat();
  // Stands at Value and writes it into the associate; screen readers hear the new number.
  void MoveTo(int Value);

  QPointer<QLineEdit> associate_;
  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  bool wrap_ = false;
  bool arrowKeys_ = true;
  int position_ = 0;
  // The half held down with the mouse, 0 when none.
  int pressed_ = 0;
  // The half under the pointer, 0 when it is elsewhere.
  int under_ = 0;
  QTimer repeat_;
};

}  // namespace wrenly
