#include "controls/program_pictures.h"

#include <QString>

// The pictures live in a static library: their resource must be registered by name.
static void InitProgramPictures() {
  Q_INIT_RESOURCE(program_pictures);
}

namespace wrenly {

QPixmap LogoPicture() {
  InitProgramPictures();
  QIcon logo;
  logo.addFile(QStringLiteral(":/program/logo.png"), QSize(87, 16));
  logo.addFile(QStringLiteral(":/program/logo@2x.png"), QSize(174, 32));
  return logo.pixmap(QSize(87, 16));
}

QIcon ProgramIcon() {
  InitProgramPictures();
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/program/icon-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

QPixmap ProgramIconPicture() {
  return ProgramIcon().pixmap(QSize(48, 48));
}

}  // namespace wrenly
