#pragma once

#include <QPixmap>

// The main window's own picture, drawn at start-up rather than shipped as a file. The logo it
// shares with the About box is in controls/program_pictures.h.
namespace wrenly {

// The contacts button's picture: 16 × 16, an address card.
QPixmap ContactsPicture();

}  // namespace wrenly
