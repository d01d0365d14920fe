/*
 * Converts text between the core's UTF-8 std::string and QString, and tests whether a text fits
 * Windows-1252; FromQString strips what UTF-8 cannot carry before encoding.
 */
#include "platform/qt_text.h"

#include <QList>
#include <QStringView>

#include "platform/cp1252.h"

namespace wrenly {

QString ToQString(std::string_view Text) {
  return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

std::string FromQString(const QString& Text) {
  QString text = Text;
  text.remove(QChar(u'\0'));
  // A lone surrogate would be written as the three bytes of no character.
  for (qsizetype i = 0; i < text.size();) {
    // A high half followed by a low half is one character and is kept whole; any other half is
    // removed, and i stays put so the unit that slides into its place is checked next.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      i += 2;
    } else if (text[i].isSurrogate()) {
      text.remove(i, 1);
    } else {
      ++i;
    }
  }
  return text.toStdString();
}

bool IsCp1252Text(QStringView Text) {
  for (char32_t character : Text.toUcs4()) {
    if (!UnicodeToCp1252(character)) {
      return false;
    }
  }
  return true;
}

}  // namespace wrenly
