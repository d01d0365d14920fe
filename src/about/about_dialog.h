#pragma once

#include <QDialog>

#include <string_view>

#include "wrenly_version.h"

class QLabel;
class QPushButton;

namespace wrenly {

class TURLLabel;

// The About box: the program's icon, logo, title and version, and a link to the maker's web
// site. It changes nothing; OK or the close box closes it.
class TAboutFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutFrm(QWidget* Parent = nullptr);

  QLabel* IconImage;
  QLabel* LogoImg;
  TURLLabel* VisitUsLbl;
  QLabel* TitleLbl;
  QLabel* lblVer;
  QPushButton* OKBtn;
};

}  // namespace wrenly
