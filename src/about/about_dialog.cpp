/*
 * Builds the About box at fixed pixel positions. PlacePicture sizes each picture's label to the
 * picture, and PlaceBoldLabel gives a caption a bold black form font before FitCaption widens any
 * box too narrow for its text. The constructor places every control and sets the link label's
 * address and fonts before fitting it. The OK button is the default, takes the focus and accepts
 * the dialog.
 */
#include "about/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "controls/program_pictures.h"
#include "controls/url_label.h"
#include "platform/form_style.h"
#include "platform/qt_text.h"
#include "wrenly_version.h"

namespace wrenly {
namespace {

QLabel* PlacePicture(QWidget* Parent, const char* Name, const QPixmap& Picture, QPoint Position) {
  // The box takes the picture's device-independent size, so a pixmap with a device pixel ratio of
  // 2 still fills its logical size on a high-density screen.
  auto* picture =
      Place(new QLabel(Parent), Name, QRect(Position, Picture.deviceIndependentSize().toSize()));
  picture->setPixmap(Picture);
  return picture;
}

// Widens Label about its own centre when its caption is wider than its box, so that the face
// the form font finds on this machine never cuts a caption.
void FitCaption(QLabel* Label) {
  // Two pixels of slack over the text's advance; a 80-pixel caption in a 76-pixel box gives extra
  // 6.
  const int extra = Label->fontMetrics().horizontalAdvance(Label->text()) + 2 - Label->width();
  if (extra > 0) {
    // The widening is split about the centre, an odd pixel going left: extra 5 moves the left edge
    // by 3 and the right by 2.
    Label->setGeometry(Label->geometry().adjusted(-(extra + 1) / 2, 0, extra / 2, 0));
  }
}

// A bold black caption in Geometry, fitted to its caption.
QLabel* PlaceBoldLabel(QWidget* Parent, const char* Name, const QString& Caption, QRect Geometry,
                       int PixelHeight, Qt::Alignment Alignment) {
  auto* label = new QLabel(Caption, Parent);
  // The font is set before fitting so that FitCaption measures the bold face at PixelHeight.
  QFont font = FormFont(PixelHeight);
  font.setBold(true);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(colours);
  label->setAlignment(Alignment);
  label->setWordWrap(true);
  Place(label, Name, Geometry);
  // Fitted after Place, since Place sets the geometry that FitCaption widens; fitting first would
  // be undone.
  FitCaption(label);
  return label;
}

}  // namespace

TAboutFrm::TAboutFrm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("AboutFrm"));
  setWindowTitle(QStringLiteral("About HARWICKDALE-Wrenly"));
  setFont(FormFont());
  MakeFixedDialog(this, QSize(343, 227));

  OKBtn = Place(new QPushButton(QStringLiteral("&OK"), this), "OKBtn", {136, 192, 75, 25});
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  IconImage = PlacePicture(this, "IconImage", ProgramIconPicture(), {8, 8});
  LogoImg = PlacePicture(this, "LogoImg", LogoPicture(), {246, 12});

  VisitUsLbl = Place(new TURLLabel(this), "VisitUsLbl", {134, 24, 76, 13});
  VisitUsLbl->SetCaption(QStringLiteral("Visit our website"));
  VisitUsLbl->SetURLAsHint(false);
  VisitUsLbl->SetURL(ToQString(kMakerWebAddress));
  VisitUsLbl->SetLinkType(ltHTTP);
  VisitUsLbl->SetLabelType(TLabelType::Active);
  VisitUsLbl->SetShowPrefix(true);
  // The passive font keeps the dialog's own text colour; the link font is blue and underlined.
  TURLLabel::TLabelFont passive = {FormFont(), palette().color(QPalette::WindowText)};
  TURLLabel::TLabelFont link = {FormFont(), Qt::blue};
  link.Font.setUnderline(true);
  VisitUsLbl->SetLinkFont(link);
  VisitUsLbl->SetPassiveFont(passive);
  // The label paints its ground in the box's colour.
  VisitUsLbl->setAutoFillBackground(true);
  FitCaption(VisitUsLbl);

  TitleLbl = PlaceBoldLabel(this, "TitleLbl", QStringLiteral("HARWICKDALE-Wrenly"),
                            {71, 62, 201, 20}, 16, Qt::AlignCenter);
  lblVer = PlaceBoldLabel(this, "lblVer", QStringLiteral("Version ") + ToQString(kWrenlyVersion),
                          {133, 88, 76, 13}, 11, Qt::AlignHCenter | Qt::AlignBottom);
  OKBtn->setFocus();
}

}  // namespace wrenly
