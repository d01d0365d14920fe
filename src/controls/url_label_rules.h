#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The rules of the web link label, apart from any widget: what its address, caption and hint
// become, which of its two fonts it shows, and what a click opens.
namespace wrenly {

enum TLinkType { ltFile, ltFTP, ltGopher, ltHTTP, ltMailTo, ltNews, ltTelNet, ltNone };

// Which font the label shows and whether a click opens its link: an Active label always shows
// the link font and opens, a Passive one never does, and an Auto one shows the link font while
// the pointer is over it and opens when the desktop can open its kind of link.
enum class TLabelType { Auto, Passive, Active };

// The scheme prefix of a link type ("http://", "mailto:"); empty for ltNone.
std::string_view LinkPrefix(TLinkType Type);

// Whether the desktop can open links of Type; asked only for Auto labels.
using TLinkAvailability = std::function<bool(TLinkType Type)>;

class TURLLabelRules {
 public:
  // Availability may be empty: no link is then ever available.
  explicit TURLLabelRules(TLinkAvailability Availability = {});

  const std::string& URL() const { return url_; }
  // An address holding "@" makes the link a mail link; a leading "http://" or "mailto:", in any
  // letter case, is dropped, as the link type gives it back on click. Any other scheme stays.
  void SetURL(std::string Value);

  TLinkType LinkType() const { return linkType_; }
  void SetLinkType(TLinkType Value);

  TLabelType LabelType() const { return labelType_; }
  // Shows the font of the new type at once: the link font for Active, else the passive font.
  void SetLabelType(TLabelType Value);

  bool ShowPrefix() const { return showPrefix_; }
  void SetShowPrefix(bool Value);
  bool URLAsHint() const { return urlAsHint_; }
  void SetURLAsHint(bool Value);

  // Until it is set, the caption follows the address (with its prefix when ShowPrefix is on).
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string Value);
  const std::string& Hint() const { return hint_; }

  bool ShowsLinkFont() const { return showsLinkFont_; }
  void MouseEnter();
  void MouseLeave();

  // Whether the desktop can open this label's kind of link. Only HTTP and mail links can be;
  // the desktop is asked once per link type, when first needed.
  bool LinkAvailable();

  // The address a click opens (the prefix and the address, whatever ShowPrefix says), or
  // nothing when a click opens nothing.
  std::optional<std::string> ClickTarget();

 private:
  void ApplyCaptionAndHint();
  void ApplyHint(const std::string& DisplayText);

  TLinkAvailability availability_;
  std::string url_;
  TLinkType linkType_ = ltHTTP;
  TLabelType labelType_ = TLabelType::Auto;
  bool showPrefix_ = true;
  bool urlAsHint_ = true;
  std::string caption_;
  bool captionSet_ = false;
  std::string hint_;
  bool showsLinkFont_ = false;
  std::optional<bool> available_;
};

}  // namespace wrenly
