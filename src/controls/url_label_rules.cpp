/*
 * Holds the link label's state apart from any widget. The URL, link type, label type and display
 * flags come in through setters. The caption, hint, font choice and click target go out through
 * getters, which the widget reads after each change. SetURL and SetShowPrefix recompute both
 * caption and hint through ApplyCaptionAndHint, while SetURLAsHint recomputes only the hint.
 * Desktop availability comes from the injected callback and is cached in available_ until the link
 * type changes.
 */
#include "controls/url_label_rules.h"

#include <utility>

#include "platform/unicode_text.h"

namespace wrenly {

// ltNone, and any value outside the enum, falls out of the switch and gets an empty prefix.
std::string_view LinkPrefix(TLinkType Type) {
  switch (Type) {
    case ltFile:
      return "file://";
    case ltFTP:
      return "ftp://";
    case ltGopher:
      return "gopher://";
    case ltHTTP:
      return "http://";
    case ltMailTo:
      return "mailto:";
    case ltNews:
      return "news:";
    case ltTelNet:
      return "telnet:";
    case ltNone:
      break;
  }
  return {};
}

TURLLabelRules::TURLLabelRules(TLinkAvailability Availability)
    : availability_(std::move(Availability)) {}

void TURLLabelRules::SetURL(std::string Value) {
  // An unchanged URL returns early, so the "@" check and prefix stripping run only for new values.
  if (Value == url_) {
    return;
  }
  // Any "@" anywhere makes it a mail link, for example "user@host"; SetURL never changes the type
  // otherwise.
  if (Value.find('@') != std::string::npos) {
    SetLinkType(ltMailTo);
  }
  // Both schemes are seven characters long, so one look at the start serves for either.
  const std::string_view start = std::string_view(Value).substr(0, 7);
  if (SameText(start, "mailto:") || SameText(start, "http://")) {
    Value.erase(0, 7);
  }
  url_ = std::move(Value);
  ApplyCaptionAndHint();
}

void TURLLabelRules::SetLinkType(TLinkType Value) {
  if (Value != linkType_) {
    linkType_ = Value;
    // The cached answer belonged to the old type, and the desktop may open one kind of link but
    // not the other.
    available_.reset();
  }
}

void TURLLabelRules::SetLabelType(TLabelType Value) {
  labelType_ = Value;
  // This also resets the hover look: an Auto label under the pointer shows the passive font until
  // the next enter.
  showsLinkFont_ = Value == TLabelType::Active;
}

void TURLLabelRules::SetShowPrefix(bool Value) {
  if (Value != showPrefix_) {
    showPrefix_ = Value;
    ApplyCaptionAndHint();
  }
}

void TURLLabelRules::SetURLAsHint(bool Value) {
  if (Value != urlAsHint_) {
    urlAsHint_ = Value;
    // Same guard as ApplyCaptionAndHint: with the prefix on, a label that is no link keeps its
    // hint.
    if (showPrefix_ && linkType_ == ltNone) {
      return;
    }
    ApplyHint(showPrefix_ ? std::string(LinkPrefix(linkType_)) + url_ : url_);
  }
}

void TURLLabelRules::SetCaption(std::string Value) {
  caption_ = std::move(Value);
  // From now on ApplyCaptionAndHint leaves the caption alone; the hint still follows the URL.
  captionSet_ = true;
}

void TURLLabelRules::MouseEnter() {
  if (labelType_ == TLabelType::Auto) {
    showsLinkFont_ = true;
  }
}

void TURLLabelRules::MouseLeave() {
  if (labelType_ == TLabelType::Auto) {
    showsLinkFont_ = false;
  }
}

bool TURLLabelRules::LinkAvailable() {
  if (!available_) {
    // The callback is skipped for other link types and when it is empty; either answer, true or
    // false, is cached.
    available_ =
        (linkType_ == ltHTTP || linkType_ == ltMailTo) && availability_ && availability_(linkType_);
  }
  return *available_;
}

std::optional<std::string> TURLLabelRules::ClickTarget() {
  if (linkType_ == ltNone) {
    return std::nullopt;
  }
  // Active labels open without asking the desktop, Auto labels open only when the desktop can, and
  // Passive labels never open.
  const bool opens =
      labelType_ == TLabelType::Active || (labelType_ == TLabelType::Auto && LinkAvailable());
  if (!opens) {
    return std::nullopt;
  }
  return std::string(LinkPrefix(linkType_)) + url_;
}

void TURLLabelRules::ApplyCaptionAndHint() {
  // A label that is no link shows no prefix: with ShowPrefix on it keeps what it shows.
  if (showPrefix_ && linkType_ == ltNone) {
    return;
  }
  // Example: with ShowPrefix on, type ltMailTo and URL "a@b", the caption and hint become
  // "mailto:a@b"; with ShowPrefix off they are just "a@b".
  const std::string display = showPrefix_ ? std::string(LinkPrefix(linkType_)) + url_ : url_;
  if (!captionSet_) {
    caption_ = display;
  }
  ApplyHint(display);
}

void TURLLabelRules::ApplyHint(const std::string& DisplayText) {
  // With URLAsHint off the hint is cleared rather than left as it was.
  hint_ = urlAsHint_ ? DisplayText : std::string();
}

}  // namespace wrenly
