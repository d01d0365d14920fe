/*
 * Checks that FontNameIndex matches a family name ignoring letter case, asks the substitute
 * callback only when the name itself has no match, matches the substitute's answer the same way,
 * and returns -1 when neither matches; an empty name gives -1 without asking.
 */
#include "controls/control_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrenly {
namespace {

TEST(FontNameIndex, MatchesTheNameThenItsSubstituteIgnoringCase) {
  const std::vector<std::string> families = {"DejaVu Sans", "DejaVu Sans Condensed",
                                             "DejaVu Serif"};
  std::vector<std::string> asked;
  // The fake records every name it is asked about, so each case can check that it was consulted
  // only after the direct match failed.
  auto substitute = [&asked](std::string_view Name) {
    asked.emplace_back(Name);
    return Name == "MS Sans Serif" ? std::string("dejavu sans condensed")
                                   : std::string("Nimbus Roman");
  };
  const struct {
    const char* Name;
    int Index;
    std::vector<std::string> Asked;
  } cases[] = {
      {"DejaVu Serif", 2, {}},
      {"DEJAVU SANS", 0, {}},
      {"MS Sans Serif", 1, {"MS Sans Serif"}},
      {"Times New Roman", -1, {"Times New Roman"}},
      {"", -1, {}},
  };
  for (const auto& c : cases) {
    asked.clear();
    EXPECT_EQ(FontNameIndex(families, c.Name, substitute), c.Index) << c.Name;
    EXPECT_EQ(asked, c.Asked) << c.Name;
  }
}

}  // namespace
}  // namespace wrenly
