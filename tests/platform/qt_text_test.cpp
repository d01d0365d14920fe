#include "platform/qt_text.h"

#include <gtest/gtest.h>

#include <string>

namespace wrenly {
namespace {

TEST(QtText, EveryCharacterSurvivesTheWayThroughAQString) {
  const std::string text = "Zoë Łódź Ελένη Иван 李 \xF0\x9F\x98\x80 \x01\x7F";
  EXPECT_EQ(ToQString(text), QStringLiteral(u"Zoë Łódź Ελένη Иван 李 \U0001F600 \u0001\u007F"));
  EXPECT_EQ(FromQString(ToQString(text)), text);
  // What no program text holds: a NUL, half a surrogate pair, bytes that are not UTF-8.
  QString odd = QStringLiteral(u"a\u0000b");
  odd += QChar(0xD83D);
  odd += u'c';
  EXPECT_EQ(FromQString(odd), "abc");
  EXPECT_EQ(ToQString("caf\xE9"), QStringLiteral(u"caf\uFFFD"));
}

TEST(QtText, TellsWhatTheWindowsCodePageHolds) {
  EXPECT_TRUE(IsCp1252Text(QStringLiteral(u"Zoë pays €5 – “ok”")));
  EXPECT_FALSE(IsCp1252Text(QStringLiteral(u"Łódź")));
  EXPECT_FALSE(IsCp1252Text(QStringLiteral(u"\U0001F600")));
}

}  // namespace
}  // namespace wrenly
