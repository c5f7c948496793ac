// A plainly visible mark around the control on the instruction panel that holds the keyboard
// focus: the style's own focus cues all but vanish on the blue panel. The mark is a ring drawn on
// the panel just outside the control, so no control changes its size or place.
#pragma once

#include <QColor>
#include <QWidget>

namespace station {

inline constexpr int kFocusMarkWidth = 2;

class FocusMark final : public QWidget {
 public:
  explicit FocusMark(QWidget& panel);

  // Rings the panel's control that holds `focused` (itself or an inner editor); hides the mark
  // when the focus is elsewhere.
  void Follow(const QWidget* focused);
  QColor Colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget& panel_;
  QColor colour_;
};

// WCAG contrast ratio of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace station
