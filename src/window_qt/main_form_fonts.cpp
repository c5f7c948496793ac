#include "window_qt/main_form_fonts.h"

#include "window_qt/main_form_controls.h"

namespace station {
namespace {

struct FontFamilies {
  const char* controls;
  const char* panes;
};

// Windows has the design's own fonts; elsewhere DejaVu stands in for them at the same pixel sizes.
constexpr FontFamilies kWindowsFonts{"MS Sans Serif", "Consolas"};
constexpr FontFamilies kStandInFonts{"DejaVu Sans Condensed", "DejaVu Sans Mono"};
#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif
constexpr FontFamilies kFonts = kOnWindows ? kWindowsFonts : kStandInFonts;

}  // namespace

QFont WindowFontAt(int pixels) {
  QFont font(QString::fromLatin1(kFonts.controls));
  font.setPixelSize(pixels);
  return font;
}

QFont WindowFont() {
  return WindowFontAt(kWindowFontPixels);
}

QFont PaneFont() {
  QFont font(QString::fromLatin1(kFonts.panes));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(kWindowFontPixels);
  return font;
}

}  // namespace station
