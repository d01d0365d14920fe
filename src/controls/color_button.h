#pragma once

#include <QPushButton>
#include <QString>

#include "platform/color_dialog.h"
#include "platform/graphics.h"

namespace wrenly {

class TColorPalette;

// A button that shows a colour and lets the user choose another. It shows its Color as a
// swatch, inset kSwatchInset pixels from its edges, beside a drop-down arrow kArrowWidth pixels
// wide. A click opens a palette below its lower-left corner (see color_palette.h), and a second
// click closes it again, as do Escape and a click outside it. Choosing a square takes its
// colour; the "Other..." button opens the colour dialog with the button's colour, its custom
// row and its Options: on OK the custom square and the button take the colour chosen and the
// button keeps the custom row for the rest of the run. The button changes nothing but its own
// Color; a system colour follows the desktop's palette as it is drawn.
class TColorButton : public QPushButton {
  Q_OBJECT

 public:
  static constexpr int kSwatchInset = 4;
  static constexpr int kArrowWidth = 13;

  explicit TColorButton(QWidget* Parent = nullptr);
  ~TColorButton() override;

  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TColorDialogOptions Options() const { return options_; }
  void SetOptions(TColorDialogOptions Value) { options_ = Value; }
  QString OtherCaption() const { return otherCaption_; }
  void SetOtherCaption(const QString& Caption);
  // The custom row the colour dialog last gave back, blank until then.
  const TCustomColors& CustomColors() const { return customColors_; }
  // The colour of the palette's custom square: white until "Other..." gives one.
  TColor CustomColor() const { return customColor_; }

  // The palette, whether or not it is shown, and whether it is.
  QWidget* Palette() const;
  bool DroppedDown() const;

  // Where the swatch stands.
  QRect SwatchRect() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  friend class TColorPalette;

  void Toggle();
  // The palette's item Item was chosen: a square's colour, or "Other...".
  void Choose(int Item);
  void ChooseOther();

  TColor color_ = clBlack;
  TColorDialogOptions options_ = 0;
  QString otherCaption_ = QStringLiteral("&Other...");
  TCustomColors customColors_ = BlankCustomColors();
  TColor customColor_ = clWhite;
  TColorPalette* palette_;
};

}  // namespace wrenly
