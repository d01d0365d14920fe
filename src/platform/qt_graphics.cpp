#include "platform/qt_graphics.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/qt_text.h"

namespace wrenly {
namespace {

struct TSystemRole {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

// The palette role that plays the part of system colour Index, if one does.
bool SystemRole(int Index, TSystemRole& Found) {
  constexpr auto A = QPalette::Active;
  constexpr auto I = QPalette::Inactive;
  constexpr auto D = QPalette::Disabled;
  static const TSystemRole kRoles[] = {
      {A, QPalette::Button},           // 0 clScrollBar
      {A, QPalette::Dark},             // 1 clBackground
      {A, QPalette::Highlight},        // 2 clActiveCaption
      {I, QPalette::Highlight},        // 3 clInactiveCaption
      {A, QPalette::Window},           // 4 clMenu
      {A, QPalette::Base},             // 5 clWindow
      {A, QPalette::Shadow},           // 6 clWindowFrame
      {A, QPalette::WindowText},       // 7 clMenuText
      {A, QPalette::Text},             // 8 clWindowText
      {A, QPalette::HighlightedText},  // 9 clCaptionText
      {A, QPalette::Window},           // 10 clActiveBorder
      {I, QPalette::Window},           // 11 clInactiveBorder
      {A, QPalette::Dark},             // 12 clAppWorkSpace
      {A, QPalette::Highlight},        // 13 clHighlight
      {A, QPalette::HighlightedText},  // 14 clHighlightText
      {A, QPalette::Button},           // 15 clBtnFace
      {A, QPalette::Dark},             // 16 clBtnShadow
      {D, QPalette::Text},             // 17 clGrayText
      {A, QPalette::ButtonText},       // 18 clBtnText
      {I, QPalette::HighlightedText},  // 19 clInactiveCaptionText
      {A, QPalette::Light},            // 20 clBtnHighlight
      {A, QPalette::Shadow},           // 21 cl3DDkShadow
      {A, QPalette::Midlight},         // 22 cl3DLight
      {A, QPalette::ToolTipText},      // 23 clInfoText
      {A, QPalette::ToolTipBase},      // 24 clInfoBk
      {A, QPalette::NoRole},           // 25 has no name
      {A, QPalette::Link},             // 26 clHotLight
      {A, QPalette::Highlight},        // 27 clGradientActiveCaption
      {I, QPalette::Highlight},        // 28 clGradientInactiveCaption
      {A, QPalette::Highlight},        // 29 clMenuHighlight
      {A, QPalette::Window},           // 30 clMenuBar
  };
  if (Index < 0 || Index >= static_cast<int>(std::size(kRoles)) ||
      kRoles[Index].Role == QPalette::NoRole) {
    return false;
  }
  Found = kRoles[Index];
  return true;
}

// Faces drawn to the same narrow measure as the forms' "MS Sans Serif" come first, so captions
// fit the controls they were sized for; failing all of them, the desktop's sans-serif face.
void SubstituteMissingFaces() {
  [[maybe_unused]] static const bool substituted = [] {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans Condensed")});
    return true;
  }();
}

// Far beyond anything a window shows; a size typed into the settings file by hand beyond it
// would only make the desktop draw glyphs of gigabytes.
constexpr int kMaxPixelSize = 1000;

}  // namespace

QColor ToQColor(TColor Color, const QPalette& Palette, const QColor& Default) {
  if (IsSystemColor(Color)) {
    TSystemRole role{};
    if (SystemRole(SystemColorIndex(Color), role)) {
      return Palette.color(role.Group, role.Role);
    }
    return Default;
  }
  if (Color == clNone || Color == clDefault || Color < 0 || Color > 0xFFFFFF) {
    return Default;
  }
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

QFont ToQFont(const TFont& Font) {
  SubstituteMissingFaces();
  QFont font(ToQString(Font.Name()));
  if (Font.Pitch() == fpFixed) {
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
  } else {
    font.setStyleHint(QFont::SansSerif);
  }
  // A height of 0 or more is a size of 0 points or less (an empty size box applied, say): no
  // size the desktop can draw, so the desktop's own default size stands in, and the text stays
  // readable.
  if (Font.Height() < 0) {
    const long long pixels = -static_cast<long long>(Font.Height());
    font.setPixelSize(static_cast<int>(std::min<long long>(pixels, kMaxPixelSize)));
  } else {
    const QFont desktop = QGuiApplication::font();
    if (desktop.pointSizeF() > 0) {
      font.setPointSizeF(desktop.pointSizeF());
    } else {
      font.setPixelSize(desktop.pixelSize());
    }
  }
  font.setBold((Font.Style() & FontStyle(fsBold)) != 0);
  font.setItalic((Font.Style() & FontStyle(fsItalic)) != 0);
  font.setUnderline((Font.Style() & FontStyle(fsUnderline)) != 0);
  font.setStrikeOut((Font.Style() & FontStyle(fsStrikeOut)) != 0);
  return font;
}

QString FontSubstitute(const QString& Name) {
  SubstituteMissingFaces();
  return QFontInfo(QFont(Name)).family();
}

int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

}  // namespace wrenly
