#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn as SVG (data/icons/, src/controls/pictures/) and shipped as
// the PNGs rendered from them, so every window shows them alike whatever fonts are installed.
namespace wrenly {

// The logo: 87 × 16, transparent around a speech bubble and the name.
QPixmap LogoPicture();

// The program's icon at every size the desktop asks for, from 16 × 16 to 256 × 256.
QIcon ProgramIcon();

// The program's icon drawn at 48 × 48, for a window that shows it as a picture.
QPixmap ProgramIconPicture();

}  // namespace wrenly
