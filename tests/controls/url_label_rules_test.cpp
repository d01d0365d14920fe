/*
 * Tests TURLLabelRules, the logic behind the URL label with no widget involved. It covers how
 * SetURL stores the address and picks the link type, how the caption, hint and click target are
 * built from it, when a click may open anything, and which font shows. An Auto label asks a
 * callback given to the constructor whether the desktop can open a link type. The tests count
 * those calls to check when the answer is kept.
 */
#include "controls/url_label_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wrenly {
namespace {

struct TURLCase {
  const char* Name;
  const char* Set;
  const char* Stored;
  TLinkType Type;
  const char* Caption;  // with ShowPrefix on and no caption of its own; also what a click opens
};

class SettingTheAddress : public ::testing::TestWithParam<TURLCase> {};

TEST_P(SettingTheAddress, StoresItAndComposesTheCaptionAndTheClick) {
  const TURLCase& c = GetParam();
  TURLLabelRules label;
  // Active, so the click target never waits on the desktop callback.
  label.SetLabelType(TLabelType::Active);
  label.SetURL(c.Set);
  EXPECT_EQ(label.URL(), c.Stored);
  EXPECT_EQ(label.LinkType(), c.Type);
  EXPECT_EQ(label.Caption(), c.Caption);
  EXPECT_EQ(label.Hint(), c.Caption);
  EXPECT_EQ(label.ClickTarget(), c.Caption);
}

INSTANTIATE_TEST_SUITE_P(
    URL, SettingTheAddress,
    ::testing::Values(
        TURLCase{"Plain", "www.x.example", "www.x.example", ltHTTP, "http://www.x.example"},
        TURLCase{"HttpStripped", "http://www.x.example/a", "www.x.example/a", ltHTTP,
                 "http://www.x.example/a"},
        TURLCase{"HttpInCapitalsStripped", "HTTP://www.x.example", "www.x.example", ltHTTP,
                 "http://www.x.example"},
        // Only the two schemes are known; any other stays, and the link's own goes before it.
        TURLCase{"FtpKeptWhole", "ftp://x", "ftp://x", ltHTTP, "http://ftp://x"},
        TURLCase{"HttpsKeptWhole", "https://x.example", "https://x.example", ltHTTP,
                 "http://https://x.example"},
        TURLCase{"ShorterThanAScheme", "http", "http", ltHTTP, "http://http"},
        TURLCase{"AtSwitchesToMail", "me@x.example", "me@x.example", ltMailTo,
                 "mailto:me@x.example"},
        TURLCase{"MailtoStripped", "MailTo:me@x.example", "me@x.example", ltMailTo,
                 "mailto:me@x.example"}),
    [](const ::testing::TestParamInfo<TURLCase>& Info) { return Info.param.Name; });

TEST(URLLabelRules, SettingTheSameAddressAgainChangesNothing) {
  TURLLabelRules label;
  label.SetURL("me@x.example");
  label.SetLinkType(ltHTTP);
  // After the type is forced to ltHTTP, setting the same mail address again does not run the @
  // rule, so only a changed address picks the type again.
  label.SetURL("me@x.example");
  EXPECT_EQ(label.LinkType(), ltHTTP);
}

TEST(URLLabelRules, ShowPrefixShapesTheCaptionButNeverTheClick) {
  TURLLabelRules label;
  label.SetLabelType(TLabelType::Active);
  label.SetShowPrefix(false);
  label.SetURL("www.x.example");
  EXPECT_EQ(label.Caption(), "www.x.example");
  EXPECT_EQ(label.Hint(), "www.x.example");
  EXPECT_EQ(label.ClickTarget(), "http://www.x.example");
  label.SetShowPrefix(true);
  EXPECT_EQ(label.Caption(), "http://www.x.example");
}

TEST(URLLabelRules, ACaptionSetOnceStaysAndTheHintFollowsURLAsHint) {
  TURLLabelRules label;
  // A caption set before the URL stays. The hint shows the full address only while URLAsHint is
  // on, and turning it back on shows the address set in the meantime.
  label.SetCaption("Visit our website");
  label.SetURL("www.x.example");
  EXPECT_EQ(label.Caption(), "Visit our website");
  EXPECT_EQ(label.Hint(), "http://www.x.example");
  label.SetURLAsHint(false);
  EXPECT_EQ(label.Hint(), "");
  label.SetURL("www.y.example");
  EXPECT_EQ(label.Hint(), "");
  label.SetURLAsHint(true);
  EXPECT_EQ(label.Hint(), "http://www.y.example");
}

TEST(URLLabelRules, ALabelThatIsNoLinkNeitherOpensNorTakesAPrefixedCaption) {
  TURLLabelRules label;
  label.SetLabelType(TLabelType::Active);
  // With ltNone there is no click target. With the prefix on the caption stays empty; with the
  // prefix off it is the bare address.
  label.SetLinkType(ltNone);
  label.SetURL("www.x.example");
  EXPECT_EQ(label.Caption(), "");
  EXPECT_EQ(label.ClickTarget(), std::nullopt);
  label.SetShowPrefix(false);
  EXPECT_EQ(label.Caption(), "www.x.example");
}

TEST(URLLabelRules, PassiveNeverOpensActiveAlwaysAndAutoWhenTheDesktopCan) {
  int asked = 0;
  bool desktopCan = false;
  // The callback checks that it is asked first about web links and then about mail. It returns
  // whatever desktopCan holds at the time it is asked.
  TURLLabelRules label([&](TLinkType Type) {
    ++asked;
    EXPECT_EQ(Type, asked == 1 ? ltHTTP : ltMailTo);
    return desktopCan;
  });
  label.SetURL("www.x.example");

  label.SetLabelType(TLabelType::Passive);
  EXPECT_EQ(label.ClickTarget(), std::nullopt);
  // Passive and Active decide without calling the callback.
  EXPECT_EQ(asked, 0);
  label.SetLabelType(TLabelType::Active);
  EXPECT_EQ(label.ClickTarget(), "http://www.x.example");
  EXPECT_EQ(asked, 0);

  label.SetLabelType(TLabelType::Auto);
  // The first Auto query asks the callback and gets false.
  EXPECT_EQ(label.ClickTarget(), std::nullopt);
  desktopCan = true;
  // Asked once per link type: the answer stands until the type changes.
  EXPECT_EQ(label.ClickTarget(), std::nullopt);
  EXPECT_EQ(asked, 1);
  // A mail address changes the link type, so the callback is asked again and now answers yes.
  label.SetURL("me@x.example");
  EXPECT_EQ(label.ClickTarget(), "mailto:me@x.example");
  EXPECT_EQ(asked, 2);

  // Only web and mail links can be available.
  label.SetLinkType(ltFTP);
  // ltFTP gives no target and does not ask the callback.
  EXPECT_EQ(label.ClickTarget(), std::nullopt);
  EXPECT_EQ(asked, 2);
}

TEST(URLLabelRules, FontsFollowTheLabelTypeAndTheAutoLabelsPointer) {
  TURLLabelRules label;
  EXPECT_FALSE(label.ShowsLinkFont());  // Auto, pointer away
  label.MouseEnter();
  EXPECT_TRUE(label.ShowsLinkFont());
  label.MouseLeave();
  EXPECT_FALSE(label.ShowsLinkFont());

  label.SetLabelType(TLabelType::Active);
  // Active shows the link font whether or not the pointer is over the label.
  EXPECT_TRUE(label.ShowsLinkFont());
  label.MouseLeave();
  EXPECT_TRUE(label.ShowsLinkFont());

  label.SetLabelType(TLabelType::Passive);
  label.MouseEnter();
  EXPECT_FALSE(label.ShowsLinkFont());

  // A change of type shows the new type's font at once, even under the pointer.
  label.SetLabelType(TLabelType::Auto);
  label.MouseEnter();
  // Setting the type, even to the one it already has, drops the hover font that the MouseEnter
  // just gave.
  label.SetLabelType(TLabelType::Auto);
  EXPECT_FALSE(label.ShowsLinkFont());
}

}  // namespace
}  // namespace wrenly
