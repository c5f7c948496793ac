/*
 * Fonts are sized in pixels, not points, so the screen's DPI setting does not rescale the text.
 */
#include "console/main_form_fonts.h"

#include "console/main_form_controls.h"

namespace station {

QFont WindowFontAt(int pixels) {
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setPixelSize(pixels);
  return font;
}

QFont WindowFont() {
  return WindowFontAt(kWindowFontPixels);
}

QFont PaneFont() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  // If the named family is not installed, this hint steers Qt's substitute towards a fixed-width
  // face.
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(kWindowFontPixels);
  return font;
}

}  // namespace station
