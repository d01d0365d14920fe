#include "controls/memo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

#include "controls/text_guard.h"
#include "platform/line_breaks.h"
#include "platform/qt_graphics.h"
#include "platform/qt_text.h"

namespace wrenly {
namespace {

constexpr QChar kParagraphSeparator(0x2029);
constexpr QChar kLineSeparator(0x2028);

// Text as the widget holds it (paragraph and line separators) or as it arrives (CR LF, CR,
// LF), with every line break as one "\n".
QString WithPlainBreaks(QString Text) {
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(u'\r', u'\n');
  Text.replace(kParagraphSeparator, u'\n');
  Text.replace(kLineSeparator, u'\n');
  return Text;
}

// The length the core will count.
int CoreLength(const QString& PlainBreaks) {
  return static_cast<int>(MessageLength(FromQString(PlainBreaks)));
}

// The core's text for text with plain breaks: CR LF line breaks.
std::string CoreText(QString PlainBreaks) {
  PlainBreaks.replace(u'\n', QStringLiteral("\r\n"));
  return FromQString(PlainBreaks);
}

// Whether the text box will insert the text of this key press, by the rule it applies itself:
// printable text, unless Ctrl or Ctrl+Shift is held (AltGr, which is Ctrl+Alt on some systems,
// still types).
bool InsertsText(const QKeyEvent& Event) {
  const QString text = Event.text();
  if (text.isEmpty()) {
    return false;
  }
  QChar first = text.front();
  if (first.category() == QChar::Other_Format) {
    return true;
  }
  Qt::KeyboardModifiers modifiers = Event.modifiers();
  if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
    return false;
  }
  return first.isPrint() || first.isSurrogate() || first.category() == QChar::Other_PrivateUse;
}

}  // namespace

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  setTabChangesFocus(true);
  font_.SetPixelsPerInch(ScreenPixelsPerInch());
}

void TMemo::SetColor(TColor Color) {
  color_ = Color;
  ApplyColors();
}

void TMemo::SetFont(const TFont& Font) {
  font_ = Font;
  setFont(ToQFont(font_));
  ApplyColors();
}

void TMemo::ApplyColors() {
  // The box's own palette holds only what differs from its window's: the background and the
  // text keep following the desktop while they are clWindow and clWindowText, whatever theme
  // the desktop changes to. Another system colour is looked up in the desktop's palette now,
  // and again whenever the palette the box inherits changes.
  const QPalette desktop = QApplication::palette(this);
  QPalette palette;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    if (color_ != clWindow) {
      palette.setColor(group, QPalette::Base,
                       ToQColor(color_, desktop, desktop.color(group, QPalette::Base)));
    }
    if (font_.Color() != clWindowText) {
      palette.setColor(group, QPalette::Text,
                       ToQColor(font_.Color(), desktop, desktop.color(group, QPalette::Text)));
    }
  }
  applyingColors_ = true;
  setPalette(palette);
  applyingColors_ = false;
}

void TMemo::changeEvent(QEvent* Event) {
  QPlainTextEdit::changeEvent(Event);
  if (Event->type() == QEvent::PaletteChange && !applyingColors_ &&
      (IsSystemColor(color_) || IsSystemColor(font_.Color()))) {
    ApplyColors();
  }
}

std::string TMemo::Text() const {
  return CoreText(WithPlainBreaks(document()->toRawText()));
}

void TMemo::SetText(const std::string& Text) {
  setPlainText(WithPlainBreaks(ToQString(Text)));
}

int TMemo::TextLength() const {
  return CoreLength(WithPlainBreaks(document()->toRawText()));
}

void TMemo::AppendLine(const std::string& Line) {
  appendPlainText(WithPlainBreaks(ToQString(Line)));
}

bool TMemo::TextFits(const QString& PlainBreaks) const {
  if (Fits) {
    return Fits(CoreText(PlainBreaks));
  }
  return maxLength_ <= 0 || CoreLength(PlainBreaks) <= maxLength_;
}

QString TMemo::FittingPart(const QString& Insertion) {
  if (!Fits && maxLength_ <= 0) {
    return Insertion;
  }
  const QString raw = WithPlainBreaks(document()->toRawText());
  const QTextCursor cursor = textCursor();
  const QString before = raw.left(cursor.selectionStart());
  const QString after = raw.mid(cursor.selectionEnd());
  // The places between whole characters: a surrogate pair is one character.
  std::vector<qsizetype> ends = {0};
  for (qsizetype i = 0; i < Insertion.size();) {
    i += Insertion[i].isHighSurrogate() && i + 1 < Insertion.size() ? 2 : 1;
    ends.push_back(i);
  }
  // What fits only grows shorter as text is added: the longest head that fits, by halving.
  std::size_t low = 0;
  std::size_t high = ends.size() - 1;
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (TextFits(before + Insertion.left(ends[middle]) + after)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (ends[low] < Insertion.size()) {
    Q_EMIT InsertionRefused(Insertion.mid(ends[low]));
  }
  return Insertion.left(ends[low]);
}

void TMemo::keyPressEvent(QKeyEvent* Event) {
  if (isReadOnly()) {
    QPlainTextEdit::keyPressEvent(Event);
    return;
  }
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
      FittingPart(QStringLiteral("\n")).isEmpty()) {
    Event->accept();
    return;
  }
  if (InsertsText(*Event)) {
    if (HoldsNul(Event->text())) {
      Beep();
      Event->accept();
      return;
    }
    if (FittingPart(Event->text()) != Event->text()) {
      Event->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(Event);
}

void TMemo::keyReleaseEvent(QKeyEvent* Event) {
  QPlainTextEdit::keyReleaseEvent(Event);
  if (!Event->isAutoRepeat()) {
    Q_EMIT KeyUp(Event->key());
  }
}

void TMemo::inputMethodEvent(QInputMethodEvent* Event) {
  QString commit = Event->commitString();
  if (commit.isEmpty() || isReadOnly()) {
    QPlainTextEdit::inputMethodEvent(Event);
    return;
  }
  if (HoldsNul(commit)) {
    Beep();
    commit.clear();
  } else {
    commit = FittingPart(WithPlainBreaks(commit));
  }
  QInputMethodEvent fitted(Event->preeditString(), Event->attributes());
  fitted.setCommitString(commit, Event->replacementStart(), Event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&fitted);
  Event->setAccepted(fitted.isAccepted());
}

void TMemo::insertFromMimeData(const QMimeData* Source) {
  if (isReadOnly() || !Source->hasText()) {
    return;
  }
  QString text = WithPlainBreaks(Source->text());
  if (HoldsNul(text)) {
    Beep();
    return;
  }
  QMimeData fitted;
  fitted.setText(FittingPart(text));
  QPlainTextEdit::insertFromMimeData(&fitted);
}

}  // namespace wrenly
