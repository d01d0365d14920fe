#pragma once

#include <QComboBox>
#include <QStringList>

#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace wrenly {

// A drop-down list of the installed font families, to pick one from; nothing can be typed. The
// families come once each, in the order the font database gives them, leaving out only those
// whose names an editor's font cannot hold (see ListedFamilies()). Each entry shows a picture
// of its kind (scalable, bitmap or other) and, with WysiWyg, its name in its own typeface at
// the size, colour and style of the list's own font; the selected entry is drawn in the
// desktop's highlight colours. An entry is as high as the list font's text plus 1, or the
// picture where that is higher, and follows every change of the list's font.
class TFontComboBox : public QComboBox {
  Q_OBJECT

 public:
  enum TFontKind { fkScalable, fkBitmap, fkOther };
  static constexpr QSize kPictureSize{16, 12};

  explicit TFontComboBox(QWidget* Parent = nullptr);

  // The selected family's name; empty when none is selected.
  std::string FontName() const;
  // Selects the family named Name in any letter case, else the one the desktop draws for it
  // (FontSubstitute()), else none.
  void SetFontName(std::string_view Name);

  // The list's own font, with its colour, as the program describes fonts.
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& Font);

  bool WysiWyg() const { return wysiWyg_; }
  void SetWysiWyg(bool Value);

  // The families of Installed the list offers: each once, in Installed's order, without those
  // whose names a TFont cannot hold (beyond the code page, or longer than its name may be),
  // which could never be applied as they are listed.
  static QStringList ListedFamilies(const QStringList& Installed);
  // What kind of font the family Family is, by the font database.
  static TFontKind KindOf(const QString& Family);

  // The font an entry is drawn in: Family's typeface (with WysiWyg) at the list font's size
  // and style.
  QFont EntryFont(const QString& Family) const;
  // The colour of an entry's text when it is not selected: the list font's.
  QColor EntryColor() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  TFont font_;
  bool wysiWyg_ = true;
};

}  // namespace wrenly
