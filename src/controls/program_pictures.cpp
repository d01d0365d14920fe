#include "controls/program_pictures.h"

#include <QImageReader>
#include <QString>

// The pictures live in a static library: their resource must be registered by name.
static void InitProgramPictures() {
  Q_INIT_RESOURCE(program_pictures);
}

namespace wrenly {
namespace {

// Read as PNG without looking at the content first: that search asks every image plugin
// installed (GIF, ICO, JPEG...) before Qt's own PNG reader, for each picture, even when the
// format is named.
QPixmap Png(const QString& Path) {
  QImageReader reader(Path, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

QPixmap LogoPicture() {
  InitProgramPictures();
  QIcon logo;
  logo.addPixmap(Png(QStringLiteral(":/program/logo.png")));
  logo.addPixmap(Png(QStringLiteral(":/program/logo@2x.png")));
  return logo.pixmap(QSize(87, 16));
}

QIcon ProgramIcon() {
  InitProgramPictures();
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(Png(QStringLiteral(":/program/icon-%1.png").arg(size)));
  }
  return icon;
}

QPixmap ProgramIconPicture() {
  return ProgramIcon().pixmap(QSize(48, 48));
}

}  // namespace wrenly
