#include "controls/color_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "controls/color_palette.h"
#include "platform/application.h"
#include "platform/qt_graphics.h"

namespace wrenly {
namespace {

using Layout = TPaletteLayout;

QRect ToQRect(const TPaletteBox& Box) {
  return {Box.Left, Box.Top, Box.Width, Box.Height};
}

// A colour drawn as a filled square in a thin dark frame.
void DrawSwatch(QPainter& Painter, const QRect& Area, const QColor& Color, const QPalette& Colours,
                bool Enabled) {
  Painter.save();
  Painter.setPen(Colours.color(Enabled ? QPalette::Active : QPalette::Disabled, QPalette::Dark));
  Painter.setBrush(Enabled ? Color : Colours.color(QPalette::Disabled, QPalette::Button));
  Painter.drawRect(Area.adjusted(0, 0, -1, -1));
  Painter.restore();
}

}  // namespace

// The drop-down palette of a TColorButton: twenty squares, "Other..." and the custom square.
// The pointer or the arrow keys mark an item; a click, Enter or Space chooses it.
class TColorPalette : public QWidget {
 public:
  explicit TColorPalette(TColorButton* Button)
      : QWidget(Button, Qt::Popup),
        button_(Button),
        other_(new QPushButton(Button->OtherCaption(), this)) {
    setObjectName(QStringLiteral("ColorPalette"));
    setFixedSize(Layout::kWidth, Layout::kHeight);
    setMouseTracking(true);
    other_->setObjectName(QStringLiteral("OtherBtn"));
    other_->setGeometry(ToQRect(Layout::ItemBox(piOther)));
    other_->setFocusPolicy(Qt::NoFocus);
    other_->setAutoDefault(false);
    Connect(other_, &QPushButton::clicked, this, [this] { button_->Choose(piOther); });
  }

  QPushButton* Other() const { return other_; }

  // Shows the palette below the button's lower-left corner, or above it where the screen ends,
  // with the square of the button's colour marked.
  void DropDown() {
    hot_ = Selected();
    const QRect owner(button_->mapToGlobal(QPoint(0, 0)), button_->size());
    QPoint at(owner.left(), owner.bottom() + 1);
    if (const QScreen* screen = button_->screen()) {
      const QRect room = screen->availableGeometry();
      if (at.y() + height() > room.bottom() + 1 && owner.top() - height() >= room.top()) {
        at.setY(owner.top() - height());
      }
      at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - width())));
    }
    // The palette's client area goes there: a popup has no frame, but a platform may add one.
    setGeometry(QRect(at, size()));
    show();
  }

 protected:
  void paintEvent(QPaintEvent* /*Event*/) override {
    QPainter painter(this);
    const QPalette colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int selected = Selected();
    for (int item = 0; item <= piCustom; ++item) {
      if (item == piOther) {
        continue;
      }
      const QRect cell = ToQRect(Layout::ItemBox(item));
      if (item == selected || item == hot_) {
        QColor mark = colours.color(QPalette::Highlight);
        painter.setPen(mark);
        mark.setAlpha(item == selected ? 90 : 40);
        painter.setBrush(mark);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setBrush(Qt::NoBrush);
      }
      DrawSwatch(painter, cell.adjusted(3, 3, -3, -3), ToQColor(ColorOf(item), colours, Qt::white),
                 colours, true);
    }
    // An etched line across the gap between the squares and the bottom row.
    const int left = Layout::kMargin;
    const int right = width() - Layout::kMargin - 1;
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(left, Layout::kSeparatorTop, right, Layout::kSeparatorTop);
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(left, Layout::kSeparatorTop + 1, right, Layout::kSeparatorTop + 1);
  }

  void mouseMoveEvent(QMouseEvent* Event) override {
    SetHot(Layout::ItemAt(Event->position().toPoint().x(), Event->position().toPoint().y()));
  }

  void leaveEvent(QEvent* /*Event*/) override { SetHot(piNone); }

  void mousePressEvent(QMouseEvent* Event) override {
    const QPoint at = Event->position().toPoint();
    if (!rect().contains(at)) {
      // A press on the button that opened the palette only closes it: the button must not get
      // the press as well, or it would open the palette again at once.
      if (button_->rect().contains(button_->mapFromGlobal(Event->globalPosition().toPoint()))) {
        setAttribute(Qt::WA_NoMouseReplay);
      }
      close();
      return;
    }
    Event->accept();
  }

  void mouseReleaseEvent(QMouseEvent* Event) override {
    const QPoint at = Event->position().toPoint();
    const int item = Layout::ItemAt(at.x(), at.y());
    if (item != piNone && item != piOther) {
      button_->Choose(item);
    }
  }

  void keyPressEvent(QKeyEvent* Event) override {
    switch (Event->key()) {
      case Qt::Key_Escape:
        close();
        return;
      case Qt::Key_Left:
        SetHot(Layout::Move(hot_, -1, 0));
        return;
      case Qt::Key_Right:
        SetHot(Layout::Move(hot_, 1, 0));
        return;
      case Qt::Key_Up:
        SetHot(Layout::Move(hot_, 0, -1));
        return;
      case Qt::Key_Down:
        SetHot(Layout::Move(hot_, 0, 1));
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (hot_ != piNone) {
          button_->Choose(hot_);
        }
        return;
      default:
        QWidget::keyPressEvent(Event);
    }
  }

  void hideEvent(QHideEvent* Event) override {
    QWidget::hideEvent(Event);
    setAttribute(Qt::WA_NoMouseReplay, false);
    button_->setDown(false);
    button_->update();
  }

 private:
  TColor ColorOf(int Item) const {
    return Item == piCustom ? button_->CustomColor() : kPaletteColors[static_cast<size_t>(Item)];
  }

  // The square whose colour the button has, piNone when there is none.
  int Selected() const {
    for (int item = 0; item < piOther; ++item) {
      if (kPaletteColors[static_cast<size_t>(item)] == button_->Color()) {
        return item;
      }
    }
    return button_->Color() == button_->CustomColor() ? piCustom : piNone;
  }

  void SetHot(int Item) {
    if (Item != hot_) {
      hot_ = Item;
      other_->setDown(hot_ == piOther);
      update();
    }
  }

  TColorButton* button_;
  QPushButton* other_;
  int hot_ = piNone;
};

TColorButton::TColorButton(QWidget* Parent)
    : QPushButton(Parent), palette_(new TColorPalette(this)) {
  // Tab reaches it and Space opens the palette, whose colours the arrow keys choose.
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
  Connect(this, &QPushButton::clicked, this, &TColorButton::Toggle);
}

TColorButton::~TColorButton() = default;

void TColorButton::SetColor(TColor Value) {
  color_ = Value;
  update();
}

void TColorButton::SetOtherCaption(const QString& Caption) {
  otherCaption_ = Caption;
  palette_->Other()->setText(Caption);
}

QWidget* TColorButton::Palette() const {
  return palette_;
}

bool TColorButton::DroppedDown() const {
  return palette_->isVisible();
}

QRect TColorButton::SwatchRect() const {
  return {kSwatchInset, kSwatchInset, width() - kArrowWidth - 2 * kSwatchInset,
          height() - 2 * kSwatchInset};
}

void TColorButton::Toggle() {
  if (DroppedDown()) {
    palette_->close();
  } else {
    palette_->DropDown();
    update();
  }
}

void TColorButton::Choose(int Item) {
  if (Item == piOther) {
    ChooseOther();
    return;
  }
  palette_->close();
  SetColor(Item == piCustom ? customColor_ : kPaletteColors[static_cast<std::size_t>(Item)]);
}

void TColorButton::ChooseOther() {
  // The palette goes first: the dialog takes the pointer and the keys while it is open.
  palette_->close();
  TColor chosen = color_;
  if (ChooseColor(window(), chosen, customColors_, options_)) {
    customColor_ = chosen;
    SetColor(chosen);
  }
}

void TColorButton::paintEvent(QPaintEvent* /*Event*/) {
  QStylePainter painter(this);
  QStyleOptionButton button;
  initStyleOption(&button);
  if (DroppedDown()) {
    button.state |= QStyle::State_Sunken | QStyle::State_On;
    button.state &= ~QStyle::State_Raised;
  }
  painter.drawControl(QStyle::CE_PushButtonBevel, button);

  const QPalette colours = palette();
  DrawSwatch(painter, SwatchRect(), ToQColor(color_, colours, colours.color(QPalette::Button)),
             colours, isEnabled());

  // A thin etched line parts the swatch from the arrow.
  const int line = width() - kArrowWidth - 1;
  painter.setPen(colours.color(QPalette::Mid));
  painter.drawLine(line, kSwatchInset, line, height() - kSwatchInset - 1);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = QRect(width() - kArrowWidth, 0, kArrowWidth - 2, height()).adjusted(1, 0, 0, 0);
  painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

}  // namespace wrenly
