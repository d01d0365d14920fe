#pragma once

#include <QFont>
#include <QLatin1String>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/graphics.h"

class QDialog;
class QLabel;
class QWidget;

// What every window of the program shares in look and size rules.
namespace wrenly {

// "MS Sans Serif" at a character height of PixelHeight pixels. The windows ask for that name;
// the closest narrow sans-serif face installed stands in for it (see ToQFont()).
QFont FormFont(int PixelHeight = 11);
// The same as the program describes fonts: default character set and pitch, no style, the
// desktop's window text colour, sized for the screen's pixels per inch.
TFont FormFontDescription(int PixelHeight = 11);

// A dialog with a fixed client area of Size: single border, no maximise box, not resizable.
void MakeFixedDialog(QDialog* Dialog, QSize Size);

// A resizable dialog whose outer size, frame and title bar included, starts at Size. Until
// the window system reports the frame (on the first showing), the client area takes Size.
void MakeSizeableDialog(QDialog* Dialog, QSize Size);

// Places Dialog centred over the window of its parent, frame on frame, within the screen's
// working area. Before the dialog has a frame of its own, its frame is taken to be as wide as
// the parent's: Qt's own guess, where the parent has no frame either (no window manager), puts
// the dialog up and to the left of the centre.
void CentreOverParent(QDialog* Dialog);

// Controls sit at fixed places: Place gives Control its design name and its geometry in its
// parent, and returns it.
template <typename Widget>
Widget* Place(Widget* Control, const char* Name, QRect Geometry) {
  Control->setObjectName(QLatin1String(Name));
  Control->setGeometry(Geometry);
  return Control;
}

// A label at Position in Parent, sized to its caption, as a label that sizes itself does.
QLabel* PlaceLabel(QWidget* Parent, const char* Name, const QString& Caption, QPoint Position);

}  // namespace wrenly
