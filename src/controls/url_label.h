#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

#include "controls/url_label_rules.h"

class QEnterEvent;

namespace wrenly {

// A text label that looks like a link and opens its address with the desktop's program for it
// when clicked: the web browser for "http://", the mail program for "mailto:". The caption is
// plain text ("&" and "<" show as themselves); the pointer over it is the hand. What its
// properties do to each other, and what a click opens, are the rules of TURLLabelRules. Screen
// readers meet it as a link named by its caption, with its address as the description.
class TURLLabel : public QLabel {
  Q_OBJECT

 public:
  // One of the two looks the label switches between: a font and its colour.
  struct TLabelFont {
    QFont Font;
    QColor Color;
  };

  // Both fonts start as the label's own font; the link font is blue and underlined.
  explicit TURLLabel(QWidget* Parent = nullptr);

  QString URL() const;
  void SetURL(const QString& Value);
  TLinkType LinkType() const { return rules_.LinkType(); }
  void SetLinkType(TLinkType Value);
  TLabelType LabelType() const { return rules_.LabelType(); }
  void SetLabelType(TLabelType Value);
  bool ShowPrefix() const { return rules_.ShowPrefix(); }
  void SetShowPrefix(bool Value);
  bool URLAsHint() const { return rules_.URLAsHint(); }
  void SetURLAsHint(bool Value);
  // Sets the caption for good: the address no longer changes it.
  void SetCaption(const QString& Value);
  const TLabelFont& LinkFont() const { return linkFont_; }
  void SetLinkFont(const TLabelFont& Value);
  const TLabelFont& PassiveFont() const { return passiveFont_; }
  void SetPassiveFont(const TLabelFont& Value);

  // The address the label stands for: its link type's prefix and its URL, whatever ShowPrefix
  // says and whether or not a click opens it. Screen readers give it as the link's description.
  QString Address() const;

 Q_SIGNALS:
  // A click on the label, before its link opens.
  void OnClick();

 protected:
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  // Enter or Space opens the link as a click does; the focus shows as a dotted frame.
  void keyPressEvent(QKeyEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

 private:
  // Screen readers press the link as a click does.
  friend class TURLLabelAccessible;

  // A press and a release of the left button over the label.
  void Click();
  // Shows what the rules say: caption, hint and font.
  void ShowRules();

  TURLLabelRules rules_;
  TLabelFont linkFont_;
  TLabelFont passiveFont_;
  bool pressed_ = false;
};

}  // namespace wrenly
