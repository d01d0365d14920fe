/*
 * Checks that every form of line break becomes CR LF and that a message's length counts each break
 * as two bytes.
 */
#include "platform/line_breaks.h"

#include <gtest/gtest.h>

#include <string>

namespace wrenly {
namespace {

TEST(LineBreaks, EveryFormBecomesCrLfAndCountsTwo) {
  struct Case {
    std::string Text;
    std::string CrLf;
    std::size_t Length;
  };
  // A lone LF followed by a lone CR makes two breaks, not one reversed pair, and a single
  // non-ASCII byte counts once.
  for (const Case& c :
       {Case{"", "", 0}, Case{"Hi", "Hi", 2}, Case{"a\r\nb", "a\r\nb", 4},
        Case{"a\nb", "a\r\nb", 4}, Case{"a\rb", "a\r\nb", 4}, Case{"\n\r\n\r", "\r\n\r\n\r\n", 6},
        Case{"\n\r", "\r\n\r\n", 4}, Case{"\xE9\r\n", "\xE9\r\n", 3}}) {
    EXPECT_EQ(WithCrLfBreaks(c.Text), c.CrLf) << c.Text;
    EXPECT_EQ(MessageLength(c.Text), c.Length) << c.Text;
    EXPECT_EQ(MessageLength(c.CrLf), c.CrLf.size()) << c.Text;
  }
}

}  // namespace
}  // namespace wrenly
