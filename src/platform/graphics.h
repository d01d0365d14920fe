#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Colours and fonts as the program stores them: plain values, independent of any window
// system. The widget side (qt_graphics.h) turns them into what the desktop draws.
namespace wrenly {

// A colour: an RGB value from 0 to 0xFFFFFF (red in the lowest byte, green in the next, blue in
// the third), or a system colour of the desktop's scheme, 0xFF000000 plus its index, resolved
// only when drawn, so it follows the desktop's theme. clNone and clDefault mean no colour and
// the control's own default.
using TColor = std::int32_t;

constexpr TColor RGB(int Red, int Green, int Blue) {
  return Red | (Green << 8) | (Blue << 16);
}
constexpr TColor SystemColor(int Index) {
  return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(Index));
}
constexpr bool IsSystemColor(TColor Color) {
  return (static_cast<std::uint32_t>(Color) & 0xFF000000u) == 0xFF000000u;
}
// The index of a system colour (its lower bytes).
constexpr int SystemColorIndex(TColor Color) {
  return static_cast<int>(static_cast<std::uint32_t>(Color) & 0x00FFFFFFu);
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clMoneyGreen = RGB(192, 220, 192);
constexpr TColor clSkyBlue = RGB(166, 202, 240);
constexpr TColor clCream = RGB(255, 251, 240);
constexpr TColor clMedGray = RGB(160, 160, 164);

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// A value of an integer type with named constants, and its name.
struct TIdentMapEntry {
  std::int32_t Value;
  std::string_view Name;
};

// An integer type whose values may be written by name: its names, and its width in bits (8 for
// an unsigned byte, 32 for a signed integer), into which a value read back is stored.
struct TIntegerType {
  std::span<const TIdentMapEntry> Idents;
  int Bits;

  // The name of Value, if the type has one.
  std::optional<std::string_view> IdentOf(std::int32_t Value) const;
  // The value named Name, in any letter case.
  std::optional<std::int32_t> ValueOf(std::string_view Name) const;
  // Value cut to the type's width: a byte keeps its lowest 8 bits.
  std::int32_t Narrowed(std::int64_t Value) const;
};

// The 52 named colours, "clBlack" to "clWindowText", and the 18 font character sets,
// "ANSI_CHARSET" to "OEM_CHARSET".
extern const TIntegerType kColorType;
extern const TIntegerType kCharsetType;

constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t SYMBOL_CHARSET = 2;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// A set of font styles: bit n holds TFontStyle n.
using TFontStyles = std::uint32_t;
constexpr TFontStyles FontStyle(TFontStyle Style) {
  return TFontStyles{1} << Style;
}

// The names of the values of the two font enumerations, in ordinal order.
extern const std::span<const std::string_view> kFontPitchNames;
extern const std::span<const std::string_view> kFontStyleNames;

// A × B / C rounded to the nearest integer, halves away from zero: how a font's size in points
// and its height in pixels are converted. The result is kept within ±INT_MAX.
int MulDiv(int A, int B, int C);

// A font as the program describes it. Height is the character height in pixels, negative as
// fonts are specified (without the line's internal leading); Size is the same in points at
// PixelsPerInch, the resolution of the screen the font was made for. Setting either sets the
// other.
class TFont {
 public:
  static constexpr std::size_t kMaxNameLength = 31;

  std::uint8_t Charset() const { return charset_; }
  void SetCharset(std::uint8_t Value) { charset_ = Value; }
  TColor Color() const { return color_; }
  void SetColor(TColor Value) { color_ = Value; }
  int Height() const { return height_; }
  void SetHeight(int Value) { height_ = Value; }
  const std::string& Name() const { return name_; }
  // An empty name leaves the name as it is; a longer one is cut to kMaxNameLength bytes.
  void SetName(std::string_view Value);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch Value) { pitch_ = Value; }
  int Size() const;
  void SetSize(int Points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles Value) { style_ = Value & 0xFu; }
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int Value) { pixelsPerInch_ = Value > 0 ? Value : 96; }

  bool operator==(const TFont&) const = default;

 private:
  std::uint8_t charset_ = DEFAULT_CHARSET;
  TColor color_ = clWindowText;
  int height_ = -11;
  std::string name_ = "MS Sans Serif";
  TFontPitch pitch_ = fpDefault;
  TFontStyles style_ = 0;
  int pixelsPerInch_ = 96;
};

}  // namespace wrenly
