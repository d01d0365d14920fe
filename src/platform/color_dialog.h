#pragma once

#include <QPointer>

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "platform/graphics.h"

class QWidget;

// The desktop's colour dialog, as the colour buttons use it. Tests put a ColorDialogRecorder in
// place, which captures each request and answers it without showing anything.
namespace wrenly {

// How the dialog opens. Its custom part is the colour field, the sliders and the number boxes
// with which a colour of one's own is made.
enum TColorDialogOption : unsigned {
  cdFullOpen = 1u << 0,         // opens with the custom part shown
  cdPreventFullOpen = 1u << 1,  // the custom part is never shown
  cdShowHelp = 1u << 2,         // there is no help to show: no effect
  cdSolidColor = 1u << 3,       // every colour the dialog gives is solid: no effect
  cdAnyColor = 1u << 4,         // likewise
};
using TColorDialogOptions = unsigned;

// The dialog's row of colours of the user's own, kept by whoever opens it.
inline constexpr std::size_t kCustomColorCount = 16;
using TCustomColors = std::array<TColor, kCustomColorCount>;
// Sixteen white squares, as a row nobody has filled.
TCustomColors BlankCustomColors();

// Shows the colour dialog modally, starting at Color (a system colour as the desktop shows it
// now) with CustomColors as its custom row. On OK, Color becomes the colour chosen, an RGB
// value, CustomColors the row as the dialog left it, and the result is true; on Cancel nothing
// changes. Without cdFullOpen the dialog opens with its custom part hidden and a "Define Custom
// Colors >>" button that shows it, unless cdPreventFullOpen. It is Qt's own dialog on every
// desktop, as only that one has a custom row to give back.
bool ChooseColor(QWidget* Parent, TColor& Color, TCustomColors& CustomColors,
                 TColorDialogOptions Options);

struct ColorDialogRecord {
  QPointer<QWidget> Parent;
  TColor Color = clBlack;
  TCustomColors CustomColors{};
  TColorDialogOptions Options = 0;
};

// While one exists, requests are recorded here instead of shown; the newest recorder gets them.
// Answers queued with SetNextAnswer() are given in order; without one a request is cancelled.
class ColorDialogRecorder {
 public:
  struct Answer {
    // Nothing: Cancel.
    std::optional<TColor> Color;
    // The custom row the user left; nothing leaves it as it was given.
    std::optional<TCustomColors> CustomColors;
  };

  ColorDialogRecorder();
  ~ColorDialogRecorder();
  ColorDialogRecorder(const ColorDialogRecorder&) = delete;
  ColorDialogRecorder& operator=(const ColorDialogRecorder&) = delete;

  void SetNextAnswer(Answer Next) { answers_.push_back(std::move(Next)); }
  const std::vector<ColorDialogRecord>& Requests() const { return requests_; }

 private:
  friend bool ChooseColor(QWidget*, TColor&, TCustomColors&, TColorDialogOptions);
  bool Respond(QWidget* Parent, TColor& Color, TCustomColors& CustomColors,
               TColorDialogOptions Options);

  std::deque<Answer> answers_;
  std::vector<ColorDialogRecord> requests_;
  ColorDialogRecorder* previous_;
};

}  // namespace wrenly
