#include "controls/validate_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "controls/text_guard.h"
#include "controls/whole_number_rules.h"
#include "platform/application.h"
#include "platform/qt_text.h"

namespace wrenly {
namespace {

TEditBoxState StateOf(const QLineEdit& Edit) {
  TEditBoxState state;
  state.Text = FromQString(Edit.text());
  const bool selected = Edit.hasSelectedText();
  state.SelStart =
      static_cast<std::size_t>(selected ? Edit.selectionStart() : Edit.cursorPosition());
  state.SelLength = static_cast<std::size_t>(selected ? Edit.selectionLength() : 0);
  return state;
}

}  // namespace

TValidateEdit::TValidateEdit(QWidget* Parent) : QLineEdit(Parent) {
  // What the rules let in always has this form; the validator keeps any other way in, one the
  // overrides below do not know of, from making the text something else.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]*[+-]?[0-9]*")), this));
}

int TValidateEdit::Value() const {
  return WholeNumberValue(FromQString(text()));
}

void TValidateEdit::SetValue(int Value) {
  setText(QString::number(Value));
}

void TValidateEdit::PasteText(const QString& Text) {
  if (isReadOnly()) {
    return;
  }
  // A character beyond the code page arrives as "?", which the box refuses like any other.
  insert(ToQString(WholeNumberPastedPart(StateOf(*this), FromQString(Text))));
}

void TValidateEdit::keyPressEvent(QKeyEvent* Event) {
  if (!isReadOnly() && Event->matches(QKeySequence::Paste)) {
    PasteText(QApplication::clipboard()->text());
    Event->accept();
    return;
  }
  const QString typed = Event->text();
  const bool shortcut = Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (!isReadOnly() && typed.size() == 1 && typed.front().isPrint() && !shortcut) {
    const std::string character = FromQString(typed);
    if (!WholeNumberAcceptsChar(StateOf(*this), character.front())) {
      Beep();
      Event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(Event);
}

void TValidateEdit::mouseReleaseEvent(QMouseEvent* Event) {
  // The middle button pastes the desktop's selection, where the desktop has one.
  if (Event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection() &&
      !isReadOnly()) {
    deselect();
    setCursorPosition(cursorPositionAt(Event->position().toPoint()));
    PasteText(QApplication::clipboard()->text(QClipboard::Selection));
    Event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(Event);
}

void TValidateEdit::contextMenuEvent(QContextMenuEvent* Event) {
  QPointer<QMenu> menu = createStandardContextMenu();
  // The menu's Paste goes through the rules as every other paste does.
  for (QAction* action : menu->actions()) {
    // Newer Qt names the menu's actions; older Qt only gives them their captions.
    if (action->objectName() == QLatin1String("edit-paste") ||
        action->text().startsWith(QLineEdit::tr("&Paste") + u'\t')) {
      QObject::disconnect(action, &QAction::triggered, this, nullptr);
      Connect(action, &QAction::triggered, this,
              [this] { PasteText(QApplication::clipboard()->text()); });
    }
  }
  menu->exec(Event->globalPos());
  delete menu;
}

void TValidateEdit::dropEvent(QDropEvent* Event) {
  if (isReadOnly() || !Event->mimeData()->hasText()) {
    Event->ignore();
    return;
  }
  deselect();
  setCursorPosition(cursorPositionAt(Event->position().toPoint()));
  PasteText(Event->mimeData()->text());
  Event->setDropAction(Qt::CopyAction);
  Event->accept();
}

void TValidateEdit::inputMethodEvent(QInputMethodEvent* Event) {
  if (Event->commitString().isEmpty() || isReadOnly()) {
    QLineEdit::inputMethodEvent(Event);
    return;
  }
  const QString kept =
      ToQString(WholeNumberPastedPart(StateOf(*this), FromQString(Event->commitString())));
  QInputMethodEvent fitted(Event->preeditString(), Event->attributes());
  fitted.setCommitString(kept, Event->replacementStart(), Event->replacementLength());
  QLineEdit::inputMethodEvent(&fitted);
  Event->setAccepted(fitted.isAccepted());
}

}  // namespace wrenly
