/*
 * Maps colour and character-set numbers to and from their identifier names, and converts between
 * font point sizes and pixel heights. TIntegerType pairs a name table with a bit width: IdentOf
 * and ValueOf search the table in order, ValueOf ignoring ASCII case, and Narrowed cuts a wider
 * number down to that width. MulDiv does the rounded integer scaling on which TFont's Size and
 * SetSize rest, a font's height being kept as a negated pixel count.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace wrenly {
namespace {

// Only a to z are folded to upper case; every other byte, non-ASCII ones included, must match
// exactly.
bool SameAsciiText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) {
    return false;
  }
  for (std::size_t i = 0; i < A.size(); ++i) {
    auto upper = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; };
    if (upper(A[i]) != upper(B[i])) {
      return false;
    }
  }
  return true;
}

// In the order the names are looked up; no value appears twice.
constexpr std::array<TIdentMapEntry, 52> kColorIdents = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

// Character-set numbers and their names; each number appears once, so IdentOf gives each exactly
// one name.
constexpr std::array<TIdentMapEntry, 18> kCharsetIdents = {{
    {0, "ANSI_CHARSET"},
    {1, "DEFAULT_CHARSET"},
    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},
    {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},
    {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"},
    {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"},
    {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},
    {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
}};

constexpr std::array<std::string_view, 3> kPitchNames = {"fpDefault", "fpVariable", "fpFixed"};
constexpr std::array<std::string_view, 4> kStyleNames = {"fsBold", "fsItalic", "fsUnderline",
                                                         "fsStrikeOut"};

}  // namespace

// The second number is the Bits that Narrowed reads: 32 for colours, 8 for character sets.
const TIntegerType kColorType{kColorIdents, 32};
const TIntegerType kCharsetType{kCharsetIdents, 8};
const std::span<const std::string_view> kFontPitchNames = kPitchNames;
const std::span<const std::string_view> kFontStyleNames = kStyleNames;

// Linear search; the first entry with the value wins, and a value with no name gives nullopt.
std::optional<std::string_view> TIntegerType::IdentOf(std::int32_t Value) const {
  for (const TIdentMapEntry& entry : Idents) {
    if (entry.Value == Value) {
      return entry.Name;
    }
  }
  return std::nullopt;
}

// As in IdentOf, the first entry whose name matches wins, so "CLRED" and "clred" both give clRed.
std::optional<std::int32_t> TIntegerType::ValueOf(std::string_view Name) const {
  for (const TIdentMapEntry& entry : Idents) {
    if (SameAsciiText(entry.Name, Name)) {
      return entry.Value;
    }
  }
  return std::nullopt;
}

// With 8 bits only the low byte stays: 0x1FF gives 255. Otherwise the low 32 bits are kept and
// read as signed, so 0x100000005 gives 5 and 0xFFFFFFFF gives -1.
std::int32_t TIntegerType::Narrowed(std::int64_t Value) const {
  if (Bits == 8) {
    return static_cast<std::int32_t>(Value & 0xFF);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value));
}

// A zero divisor gives -1 instead of dividing, and TFont passes that on when its pixels per inch
// are zero.
int MulDiv(int A, int B, int C) {
  if (C == 0) {
    return -1;
  }
  // The product is taken in long long, so two int factors cannot overflow it.
  const long long product = static_cast<long long>(A) * B;
  long long quotient = product / C;
  const long long remainder = product % C;
  // Round half away from zero: compare twice the remainder with the divisor.
  if (std::llabs(remainder) * 2 >= std::llabs(static_cast<long long>(C))) {
    quotient += (product < 0) == (C < 0) ? 1 : -1;
  }
  // A size typed into the settings file by hand may be any number: the result stays one whose
  // negation is an integer too, as a height is the negated size.
  constexpr long long kLimit = std::numeric_limits<int>::max();
  // Clamped to plus or minus INT_MAX, leaving out INT_MIN, so the negations in Size and SetSize
  // cannot overflow.
  return static_cast<int>(std::clamp(quotient, -kLimit, kLimit));
}

void TFont::SetName(std::string_view Value) {
  // An empty name leaves the current one; a longer one is cut to kMaxNameLength bytes.
  if (!Value.empty()) {
    name_ = std::string(Value.substr(0, kMaxNameLength));
  }
}

int TFont::Size() const {
  // Height back to points: a height of -13 at 96 pixels per inch gives -MulDiv(-13, 72, 96) = 10.
  return -MulDiv(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int Points) {
  // Points to a negated pixel height: 10 points at 96 pixels per inch give MulDiv(10, 96, 72) =
  // 13, kept as -13.
  height_ = -MulDiv(Points, pixelsPerInch_, 72);
}

}  // namespace wrenly
