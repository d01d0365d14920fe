#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "platform/graphics.h"

// The program's colours and fonts as the desktop draws them.
namespace wrenly {

// The colour Color stands for: an RGB colour as it is, a system colour as the role of the
// desktop's Palette that plays its part (clWindow the base colour of inputs, clWindowText their
// text, clBtnFace the buttons' face, and so on), and clNone, clDefault or a system colour the
// palette has no role for as Default.
QColor ToQColor(TColor Color, const QPalette& Palette, const QColor& Default);

// The font Font describes: its name (with the desktop's closest face standing in for one that
// is not installed), its character height in pixels (at most 1000), pitch and styles. A height
// of 0 or more, which is a size of 0 points or less, takes the desktop's default size. The
// character set plays no part: the desktop's fonts are Unicode.
QFont ToQFont(const TFont& Font);

// The installed family the desktop draws for the font name Name: the first installed one of
// the program's own substitutes for it (those of the forms' "MS Sans Serif"), else the one
// fontconfig matches to it, which for a name it knows nothing of is its default face.
QString FontSubstitute(const QString& Name);

// The primary screen's pixels per inch, as fonts are sized for it; 96 without a screen.
int ScreenPixelsPerInch();

}  // namespace wrenly
