#pragma once

#include <QDialog>

#include <string_view>

class QLabel;
class QPushButton;

namespace wrenly {

class TURLLabel;

// The maker's web site, without its scheme: the About box's link opens "http://" and this.
inline constexpr std::string_view kMakerWebAddress = "www.harwickdale.example";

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
