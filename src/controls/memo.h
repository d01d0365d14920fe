#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <string>

#include "platform/graphics.h"

namespace wrenly {

// A multi-line text box whose text is what the core sees: UTF-8 with CR LF line breaks. Its
// length counts characters, a line break as two, the CR and the LF. It refuses NUL (see
// text_guard.h), and with a limit (Fits, or a MaxLength above zero) it stops typing, pasting,
// dropping and composing where the text would no longer fit: a paste is cut to what fits, never
// in the middle of a line break or of a character. Tab moves the focus on, as in any other
// input of a form.
class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* Parent = nullptr);

  // 0 means no limit. Lowering it does not shorten a text already longer.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int Length) { maxLength_ = Length; }

  std::string Text() const;
  void SetText(const std::string& Text);
  // The length of Text() in characters, each line break counting two.
  int TextLength() const;

  // Whether a text (UTF-8, CR LF breaks) fits the box; when set, it is the limit instead of
  // MaxLength. It must not shrink as text grows: what does not fit never fits longer.
  std::function<bool(const std::string& Text)> Fits;

  // Adds Line as a new last line. Line breaks inside it, CR LF or lone CR or LF, start further
  // lines.
  void AppendLine(const std::string& Line);

  // The background colour and the font as the program keeps them. A system colour, the
  // background's clWindow and the text's clWindowText at first, follows the desktop's palette,
  // also when the desktop's theme changes while the program runs. Until SetFont() the box keeps
  // the font of its window, which Font() describes with the forms' font.
  TColor Color() const { return color_; }
  void SetColor(TColor Color);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& Font);

 Q_SIGNALS:
  // A key was released while the box had the focus (repeats of a held key excluded).
  void KeyUp(int Key);
  // Typed, pasted, dropped or composed text was refused, from Refused on, for the limit.
  void InsertionRefused(const QString& Refused);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void insertFromMimeData(const QMimeData* Source) override;
  void changeEvent(QEvent* Event) override;

 private:
  // How much of Insertion fits in place of the selection: all of it without a limit, otherwise
  // the longest head, in whole characters, that keeps the text within the limit. Emits
  // InsertionRefused when that is not all of it.
  QString FittingPart(const QString& Insertion);
  bool TextFits(const QString& PlainBreaks) const;

  // Shows color_ and font_'s colour in the palette of the desktop as it is now.
  void ApplyColors();

  int maxLength_ = 0;
  TColor color_ = clWindow;
  TFont font_;
  bool applyingColors_ = false;
};

}  // namespace wrenly
