/*
 * Turns a QLabel into a link by keeping its state in TURLLabelRules. Each setter passes its value
 * to the rules, and ShowRules then copies the rules' caption, hint and chosen font back onto the
 * widget. Mouse enter and leave feed the rules' hover state. A left press then release inside the
 * label, Return, Enter or Space, and a screen reader's press action all end in Click. Click emits
 * OnClick and then opens whatever target the rules give through the desktop shell. The rules learn
 * whether the desktop can open a link through DesktopOpensLinks.
 */
#include "controls/url_label.h"

#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <stdexcept>
#include <string>

#include "controls/accessible_factory.h"
#include "platform/application.h"
#include "platform/desktop_entries.h"
#include "platform/qt_text.h"
#include "platform/shell.h"

namespace wrenly {
namespace {

// The desktop can open a kind of link when one of its applications declares the link's scheme;
// that is where the desktop's opener looks for a program too.
bool DesktopOpensLinks(TLinkType Type) {
  // Mail links are checked against the mailto handler and every other type against the http
  // handler, though the rules only ask about HTTP and mail links.
  const std::string scheme = Type == ltMailTo ? "x-scheme-handler/mailto" : "x-scheme-handler/http";
  // Reloads the installed applications on each call; the rules cache the answer, so this runs at
  // most once until the link type changes.
  for (const TDesktopApplication& app : LoadApplications(ApplicationDirs())) {
    if (OpensAnyOf(app, {scheme})) {
      return true;
    }
  }
  return false;
}

}  // namespace

// A link to a screen reader, where Qt would make the label a piece of text: its caption names
// it, its address describes it, and pressing it is a click.
class TURLLabelAccessible final : public QAccessibleWidget {
 public:
  explicit TURLLabelAccessible(TURLLabel* Control)
      : QAccessibleWidget(Control, QAccessible::Link) {}

  QString text(QAccessible::Text Kind) const override {
    // An accessible name set on the widget wins; otherwise the caption shown is the name.
    if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return Label()->text();
    }
    // Description and value both give the full address with its prefix, even when ShowPrefix keeps
    // the prefix out of the caption.
    if (Kind == QAccessible::Description || Kind == QAccessible::Value) {
      return Label()->Address();
    }
    return QAccessibleWidget::text(Kind);
  }

  QStringList actionNames() const override {
    // Press is listed ahead of the widget's own actions.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& Action) override {
    if (Action == pressAction()) {
      // Goes through the same Click as the mouse, so OnClick fires and a failed open is reported
      // the same way.
      RunGuarded([this] { Label()->Click(); });
      return;
    }
    QAccessibleWidget::doAction(Action);
  }

 private:
  // The cast holds because the constructor only takes a TURLLabel.
  TURLLabel* Label() const { return static_cast<TURLLabel*>(widget()); }
};

// DesktopOpensLinks becomes the rules' availability callback, so Auto labels ask the desktop only
// when a click needs the answer.
TURLLabel::TURLLabel(QWidget* Parent) : QLabel(Parent), rules_(DesktopOpensLinks) {
  InstallAccessibleFactory<TURLLabel, TURLLabelAccessible>();
  // Plain text keeps "&" and "<" in an address from being read as markup.
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  // Reached by Tab like any link of the desktop, and opened with Enter.
  setFocusPolicy(Qt::TabFocus);
  // Both looks start from the current font and text colour; the link look then differs only by its
  // underline and blue colour.
  passiveFont_ = {font(), palette().color(QPalette::WindowText)};
  linkFont_ = passiveFont_;
  linkFont_.Font.setUnderline(true);
  linkFont_.Color = Qt::blue;
  // Applies the starting state: caption and hint stay empty until a URL is set.
  ShowRules();
}

QString TURLLabel::URL() const {
  return ToQString(rules_.URL());
}

void TURLLabel::SetURL(const QString& Value) {
  rules_.SetURL(FromQString(Value));
  ShowRules();
}

QString TURLLabel::Address() const {
  // The prefix comes from the link type whatever ShowPrefix says; for ltNone it is empty and this
  // is the bare URL.
  return ToQString(std::string(LinkPrefix(rules_.LinkType())) + rules_.URL());
}

void TURLLabel::SetLinkType(TLinkType Value) {
  // The rules drop their cached availability for the new type.
  rules_.SetLinkType(Value);
}

void TURLLabel::SetLabelType(TLabelType Value) {
  rules_.SetLabelType(Value);
  ShowRules();
}

void TURLLabel::SetShowPrefix(bool Value) {
  rules_.SetShowPrefix(Value);
  ShowRules();
}

void TURLLabel::SetURLAsHint(bool Value) {
  rules_.SetURLAsHint(Value);
  ShowRules();
}

void TURLLabel::SetCaption(const QString& Value) {
  rules_.SetCaption(FromQString(Value));
  ShowRules();
}

void TURLLabel::SetLinkFont(const TLabelFont& Value) {
  linkFont_ = Value;
  ShowRules();
}

void TURLLabel::SetPassiveFont(const TLabelFont& Value) {
  passiveFont_ = Value;
  ShowRules();
}

void TURLLabel::enterEvent(QEnterEvent* Event) {
  QLabel::enterEvent(Event);
  rules_.MouseEnter();
  ShowRules();
}

void TURLLabel::leaveEvent(QEvent* Event) {
  QLabel::leaveEvent(Event);
  rules_.MouseLeave();
  ShowRules();
}

void TURLLabel::mousePressEvent(QMouseEvent* Event) {
  QLabel::mousePressEvent(Event);
  // Only a left press arms a click; a press with another button disarms it.
  pressed_ = Event->button() == Qt::LeftButton;
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* Event) {
  QLabel::mouseReleaseEvent(Event);
  // A click needs the armed left press and a left release inside the label. Example: press at
  // (5,5) and release at (-3,5), outside rect(), so nothing opens.
  const bool click = pressed_ && Event->button() == Qt::LeftButton && rect().contains(Event->pos());
  // Cleared on every release, so a later release without a press cannot click.
  pressed_ = false;
  if (click) {
    RunGuarded([this] { Click(); });
  }
}

void TURLLabel::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter ||
      Event->key() == Qt::Key_Space) {
    // Accepting keeps the key from propagating to the parent widget.
    Event->accept();
    RunGuarded([this] { Click(); });
    return;
  }
  QLabel::keyPressEvent(Event);
}

void TURLLabel::paintEvent(QPaintEvent* Event) {
  QLabel::paintEvent(Event);
  // QLabel draws no focus indicator itself, so the style's focus frame is painted over the label
  // whenever it has focus.
  if (hasFocus()) {
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
  }
}

void TURLLabel::Click() {
  // The signal fires before any open is tried, even when the rules give no target.
  Q_EMIT OnClick();
  if (const std::optional<std::string> address = rules_.ClickTarget()) {
    // Nothing may happen for the user to see when no program can be started, so say so.
    if (!ShellOpenUrl(ToQString(*address))) {
      // The exception leaves Click; every caller here wraps Click in RunGuarded.
      throw std::runtime_error("Cannot start a program to open " + *address);
    }
  }
}

void TURLLabel::ShowRules() {
  setText(ToQString(rules_.Caption()));
  setToolTip(ToQString(rules_.Hint()));
  // Active labels keep the link look and Passive labels the passive look; Auto labels switch looks
  // on hover.
  const TLabelFont& shown = rules_.ShowsLinkFont() ? linkFont_ : passiveFont_;
  setFont(shown.Font);
  // The colour goes through the palette's WindowText role, which QLabel paints its text with;
  // other roles are kept.
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, shown.Color);
  setPalette(colours);
}

}  // namespace wrenly
