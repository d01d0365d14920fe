/*
 * Fills a non-editable combo box with the installed font families that ListedFamilies keeps, each
 * added once with a picture of its kind loaded from a registered resource. TFontEntryDelegate
 * draws the open list's entries, and paintEvent draws the closed box; both ask the box for
 * EntryFont and EntryColor, so the list font (font_) and the WysiWyg flag shape every entry.
 * SetFont and SetWysiWyg only store the value and repaint. Because font_ is passed on through
 * setFont, changeEvent sees the font change and lays the entries out again at their new height.
 */
#include "controls/font_combo_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QSet>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

#include "controls/control_rules.h"
#include "platform/qt_graphics.h"
#include "platform/qt_text.h"

// The pictures live in a static library: their resource must be registered by name.
static void InitFontPictures() {
  Q_INIT_RESOURCE(font_pictures);
}

namespace wrenly {
namespace {

// Kind indexes kNames, so the names must stay in the same order as fkScalable, fkBitmap, fkOther.
// The resource is registered on every call, before any path into it is read. The "@2x" file is
// added at twice the picture size (32x24), for screens that draw at double density.
QIcon KindPicture(TFontComboBox::TFontKind Kind) {
  InitFontPictures();
  static const char* const kNames[] = {"FONT_SCALABLE", "FONT_BITMAP", "FONT_OTHER"};
  const QString path = QStringLiteral(":/fonts/") + QLatin1String(kNames[Kind]);
  QIcon picture;
  picture.addFile(path + QStringLiteral(".png"), TFontComboBox::kPictureSize);
  picture.addFile(path + QStringLiteral("@2x.png"), TFontComboBox::kPictureSize * 2);
  return picture;
}

// Draws each entry's name in its own typeface with the list font's size, style and colour,
// after its picture; the selected entry in the desktop's highlight colours.
class TFontEntryDelegate : public QStyledItemDelegate {
 public:
  explicit TFontEntryDelegate(TFontComboBox* Combo) : QStyledItemDelegate(Combo), combo_(Combo) {}

  // The width is the one the base delegate gives; the height is the list font's text height plus
  // 1, or the picture's 12 when that is larger. For example, a text height of 15 gives 16.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const int textHeight = QFontMetrics(combo_->font()).height();
    return {QStyledItemDelegate::sizeHint(Option, Index).width(),
            std::max(textHeight + 1, TFontComboBox::kPictureSize.height())};
  }

 protected:
  // The font metrics are rebuilt from the entry's own font so that the text is measured in the
  // typeface it is drawn in. Only the Text colour of the Active and Inactive groups is replaced:
  // the highlighted-text colours stay as they are, which is why the selected entry keeps the
  // desktop's highlight colours.
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    Option->font = combo_->EntryFont(Index.data(Qt::DisplayRole).toString());
    Option->fontMetrics = QFontMetrics(Option->font);
    Option->decorationSize = TFontComboBox::kPictureSize;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      Option->palette.setColor(group, QPalette::Text, combo_->EntryColor());
    }
  }

 private:
  TFontComboBox* combo_;
};

}  // namespace

TFontComboBox::TFontComboBox(QWidget* Parent) : QComboBox(Parent) {
  setEditable(false);
  setIconSize(kPictureSize);
  setItemDelegate(new TFontEntryDelegate(this));
  font_.SetPixelsPerInch(ScreenPixelsPerInch());
  for (const QString& family : ListedFamilies(QFontDatabase::families())) {
    addItem(KindPicture(KindOf(family)), family);
  }
  // Starts with no selection, so FontName() is empty until a name is set.
  setCurrentIndex(-1);
}

QStringList TFontComboBox::ListedFamilies(const QStringList& Installed) {
  QStringList listed;
  QSet<QString> seen;
  // The first occurrence of a name wins and keeps its place. The length limit is checked on the
  // converted std::string, not on the QString's character count.
  for (const QString& family : Installed) {
    if (family.isEmpty() || !IsCp1252Text(family) ||
        FromQString(family).size() > TFont::kMaxNameLength || seen.contains(family)) {
      continue;
    }
    seen.insert(family);
    listed.append(family);
  }
  return listed;
}

TFontComboBox::TFontKind TFontComboBox::KindOf(const QString& Family) {
  // The tests run in order: a smoothly scalable family is never reported as bitmap, even when it
  // also has fixed point sizes.
  if (QFontDatabase::isSmoothlyScalable(Family)) {
    return fkScalable;
  }
  if (QFontDatabase::isBitmapScalable(Family) || !QFontDatabase::pointSizes(Family).isEmpty()) {
    return fkBitmap;
  }
  return fkOther;
}

std::string TFontComboBox::FontName() const {
  return currentIndex() >= 0 ? FromQString(currentText()) : std::string();
}

void TFontComboBox::SetFontName(std::string_view Name) {
  // The item texts are converted the same way FontName() converts them, so FontNameIndex compares
  // like with like. FontSubstitute is its lookup for a name that is not listed, and an index of -1
  // clears the selection.
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i) {
    names.push_back(FromQString(itemText(i)));
  }
  setCurrentIndex(FontNameIndex(names, Name, [](std::string_view Missing) {
    return FromQString(FontSubstitute(ToQString(Missing)));
  }));
}

void TFontComboBox::SetFont(const TFont& Font) {
  // setFont raises a FontChange, which changeEvent answers by laying the entries out again.
  font_ = Font;
  setFont(ToQFont(font_));
  update();
}

void TFontComboBox::SetWysiWyg(bool Value) {
  wysiWyg_ = Value;
  update();
  // Both the closed box and the open list's viewport are repainted, because each draws entries
  // with EntryFont.
  view()->viewport()->update();
}

QFont TFontComboBox::EntryFont(const QString& Family) const {
  // Starts from the widget font, which SetFont derived from font_, so only the family changes, and
  // only with WysiWyg.
  QFont entry = font();
  if (wysiWyg_) {
    entry.setFamilies({Family});
  }
  return entry;
}

QColor TFontComboBox::EntryColor() const {
  const QPalette colours = palette();
  // The palette's Text colour is passed to ToQColor as the fallback for font_'s colour.
  return ToQColor(font_.Color(), colours, colours.color(QPalette::Text));
}

void TFontComboBox::paintEvent(QPaintEvent* /*Event*/) {
  // As the closed list shows its selected entry: its picture and its name in its own typeface.
  QStylePainter painter(this);
  painter.setPen(EntryColor());
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // With nothing selected, the label is drawn in the painter's default font.
  if (currentIndex() >= 0) {
    painter.setFont(EntryFont(currentText()));
  }
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TFontComboBox::changeEvent(QEvent* Event) {
  QComboBox::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) {
    // The entries' height follows the list's font.
    view()->doItemsLayout();
  }
}

}  // namespace wrenly
