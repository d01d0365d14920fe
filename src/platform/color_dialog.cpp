#include "platform/color_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/qt_graphics.h"

namespace wrenly {
namespace {

ColorDialogRecorder* currentRecorder = nullptr;

TColor FromQColor(const QColor& Color) {
  return RGB(Color.red(), Color.green(), Color.blue());
}

// Whether Widget is one of the pieces of Qt's colour dialog with which a colour of one's own is
// made: the colour field, the brightness slider, the number boxes with the sample beside them.
bool IsCustomPart(const QWidget* Widget) {
  const QLatin1String name(Widget->metaObject()->className());
  return name.endsWith(QLatin1String("QColorPicker")) ||
         name.endsWith(QLatin1String("QColorLuminancePicker")) ||
         name.endsWith(QLatin1String("QColorShower"));
}

// Hides the custom part of Dialog behind a "Define Custom Colors >>" button, which shows it
// unless Prevent. Qt's dialog knows no such mode; where its pieces cannot be found the dialog
// stays whole, which loses nothing.
void FoldCustomPart(QColorDialog& Dialog, bool Prevent) {
  QList<QWidget*> part;
  for (QWidget* child : Dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (IsCustomPart(child)) {
      part.append(child);
    }
    // Adding the current colour to the row makes sense only with the part that makes it.
    if (auto* button = qobject_cast<QPushButton*>(child);
        button != nullptr && button->text() == QColorDialog::tr("&Add to Custom Colors")) {
      part.append(button);
    }
  }
  auto* buttons = Dialog.findChild<QDialogButtonBox*>();
  if (part.size() != 4 || buttons == nullptr) {
    return;
  }
  for (QWidget* piece : part) {
    piece->hide();
  }
  QPushButton* define =
      buttons->addButton(QStringLiteral("&Define Custom Colors >>"), QDialogButtonBox::ActionRole);
  define->setObjectName(QStringLiteral("DefineCustomColorsBtn"));
  define->setEnabled(!Prevent);
  QObject::connect(define, &QPushButton::clicked, &Dialog, [part, define] {
    for (QWidget* piece : part) {
      piece->show();
    }
    define->setEnabled(false);
  });
}

}  // namespace

TCustomColors BlankCustomColors() {
  TCustomColors colors;
  colors.fill(clWhite);
  return colors;
}

bool ChooseColor(QWidget* Parent, TColor& Color, TCustomColors& CustomColors,
                 TColorDialogOptions Options) {
  if (currentRecorder != nullptr) {
    return currentRecorder->Respond(Parent, Color, CustomColors, Options);
  }
  const QPalette desktop = QApplication::palette();
  // The row is shared by every dialog of the program: it is loaded for this one each time.
  for (std::size_t i = 0; i < kCustomColorCount; ++i) {
    QColorDialog::setCustomColor(static_cast<int>(i),
                                 ToQColor(CustomColors[i], desktop, Qt::white));
  }
  QColorDialog dialog(ToQColor(Color, desktop, Qt::black), Parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if ((Options & cdFullOpen) == 0 || (Options & cdPreventFullOpen) != 0) {
    FoldCustomPart(dialog, (Options & cdPreventFullOpen) != 0);
  }
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  Color = FromQColor(dialog.selectedColor());
  for (std::size_t i = 0; i < kCustomColorCount; ++i) {
    CustomColors[i] = FromQColor(QColorDialog::customColor(static_cast<int>(i)));
  }
  return true;
}

ColorDialogRecorder::ColorDialogRecorder() : previous_(currentRecorder) {
  currentRecorder = this;
}

ColorDialogRecorder::~ColorDialogRecorder() {
  currentRecorder = previous_;
}

bool ColorDialogRecorder::Respond(QWidget* Parent, TColor& Color, TCustomColors& CustomColors,
                                  TColorDialogOptions Options) {
  requests_.push_back({Parent, Color, CustomColors, Options});
  if (answers_.empty()) {
    return false;
  }
  const Answer next = answers_.front();
  answers_.pop_front();
  if (!next.Color) {
    return false;
  }
  Color = *next.Color;
  if (next.CustomColors) {
    CustomColors = *next.CustomColors;
  }
  return true;
}

}  // namespace wrenly
