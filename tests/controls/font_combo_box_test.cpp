/*
 * Tests TFontComboBox: which installed families it lists through ListedFamilies, how it selects a
 * family by name or by the desktop's substitute, and how it draws its entries. Entries are drawn
 * in their own face but take the size, style and colour of the font given to SetFont. Row heights
 * follow that font's height as it changes. The tests rely on the DejaVu Sans and DejaVu Serif
 * families being installed.
 */
#include "controls/font_combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QTest>

#include "platform/qt_graphics.h"

namespace wrenly {
namespace {

// Collects the item texts in list order for comparison with a QStringList.
QStringList Entries(const QComboBox& Combo) {
  QStringList entries;
  for (int i = 0; i < Combo.count(); ++i) {
    entries.append(Combo.itemText(i));
  }
  return entries;
}

// The box starts non-editable and lists exactly what ListedFamilies keeps of the installed
// families. Nothing is selected, so FontName is empty, and every entry has an icon.
TEST(FontComboBox, ListsTheInstalledFamiliesToPickFromWithNothingSelected) {
  TFontComboBox combo;
  EXPECT_FALSE(combo.isEditable());
  EXPECT_EQ(Entries(combo), TFontComboBox::ListedFamilies(QFontDatabase::families()));
  EXPECT_TRUE(combo.findText(QStringLiteral("DejaVu Sans")) >= 0);
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(combo.FontName(), "");
  for (int i = 0; i < combo.count(); ++i) {
    EXPECT_FALSE(combo.itemIcon(i).isNull()) << combo.itemText(i).toStdString();
  }
  EXPECT_EQ(TFontComboBox::KindOf(QStringLiteral("DejaVu Sans")), TFontComboBox::fkScalable);
}

// The expected list shows what is kept. The repeat of Zeta, the empty name, the CJK-script name
// and the longer Noto name are dropped. The rest keep their given order rather than being sorted.
TEST(FontComboBox, OffersEachFamilyOnceInOrderWhoseNameAFontCanHold) {
  const QStringList installed = {QStringLiteral("Zeta"),
                                 QStringLiteral("Alpha"),
                                 QStringLiteral("Zeta"),
                                 QStringLiteral(u"Caf\u00e9 Sans"),
                                 QStringLiteral(u"\u6587\u6cc9\u9a7f\u6b63\u9ed1"),
                                 QStringLiteral("Noto Sans Canadian Aboriginal Ext"),
                                 QStringLiteral("Noto Sans Canadian Aboriginal"),
                                 QString()};
  EXPECT_EQ(TFontComboBox::ListedFamilies(installed),
            (QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha"),
                         QStringLiteral(u"Caf\u00e9 Sans"),
                         QStringLiteral("Noto Sans Canadian Aboriginal")}));
}

// Matching ignores case, and FontName returns the installed spelling.
TEST(FontComboBox, SelectsByNameInAnyCaseThenByTheDesktopsSubstitute) {
  TFontComboBox combo;
  combo.SetFontName("dejavu serif");
  EXPECT_EQ(combo.FontName(), "DejaVu Serif");
  // The forms' face, not installed under its own name.
  combo.SetFontName("MS Sans Serif");
  // A name with no installed family selects the family FontSubstitute maps it to.
  EXPECT_EQ(combo.currentText(), FontSubstitute(QStringLiteral("MS Sans Serif")));
  // An empty name clears the selection back to index -1.
  combo.SetFontName("");
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(combo.FontName(), "");
}

TEST(FontComboBox, DrawsEachEntryInItsOwnFaceAtTheListFontsSizeStyleAndColour) {
  TFontComboBox combo;
  combo.resize(177, 22);
  TFont font;
  font.SetName("DejaVu Sans");
  font.SetSize(20);
  font.SetStyle(FontStyle(fsItalic));
  font.SetColor(clRed);
  combo.SetFont(font);
  // The entry takes its family from the name given, and its size and italic style from the font
  // set above.
  const QFont entry = combo.EntryFont(QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(entry.family(), QStringLiteral("DejaVu Serif"));
  // The pixel size is the negation of the TFont's Height.
  EXPECT_EQ(entry.pixelSize(), -font.Height());
  EXPECT_TRUE(entry.italic());
  EXPECT_EQ(combo.EntryColor(), QColor(255, 0, 0));

  // The entries are drawn so: the first, not selected, shows red text.
  combo.show();
  combo.showPopup();
  QAbstractItemView* list = combo.view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  const QRect first = list->visualRect(list->model()->index(0, 0));
  const QImage drawn = list->viewport()->grab(first).toImage();
  // Counts strongly red pixels in the first entry. More than 10 allows for antialiased edges while
  // still proving the text is red.
  int red = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor pixel = drawn.pixelColor(x, y);
      red += pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100 ? 1 : 0;
    }
  }
  EXPECT_GT(red, 10);
  combo.hidePopup();
}

TEST(FontComboBox, AnEntryIsAsHighAsTheListFontsTextPlusOneAndFollowsItsChanges) {
  TFontComboBox combo;
  combo.resize(177, 22);
  combo.show();
  combo.showPopup();
  QAbstractItemView* list = combo.view();
  const QModelIndex first = list->model()->index(0, 0);
  // Sizes 8, 28 and 2: each row is the font's text height plus one, but never lower than the entry
  // picture, which governs the tiny 2-point case.
  for (const int points : {8, 28, 2}) {
    TFont font;
    font.SetSize(points);
    combo.SetFont(font);
    const int expected =
        std::max(QFontMetrics(combo.font()).height() + 1, TFontComboBox::kPictureSize.height());
    EXPECT_EQ(list->sizeHintForRow(0), expected) << points;
    // QTRY because the view lays its rows out again after the font change, not at once.
    QTRY_COMPARE(list->visualRect(first).height(), expected);
  }
  combo.hidePopup();
}

}  // namespace
}  // namespace wrenly
