// The station window's design as every view lays it out: the client area, the three columns and
// the bands of the left one, in pixels, so that the screen's DPI does not change the design.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/status_code.h"

namespace station {

inline constexpr int kClientWidth = 1071;
inline constexpr int kClientHeight = 525;
inline constexpr int kLeftColumnWidth = 297;
inline constexpr int kResultMemoWidth = 488;
inline constexpr int kDetectGroupHeight = 81;
inline constexpr int kBannerHeight = 24;
inline constexpr int kBlurbMargin = 8;
// The narrowest detail pane that still shows a useful line (about 28 characters).
inline constexpr int kMinDetailWidth = 200;
// The instruction text's band on the panel: centred where the design's window centres it (panel
// y 210), clear of the slider above (its bottom at 129) and the test number below (at 279).
inline constexpr int kBlurbTextTop = 141;
inline constexpr int kBlurbTextHeight = 138;
// Production mode's fields take the instruction text's band (the text, about the free controls,
// gives way to them), in panel coordinates: the serial, then the operator's name with its button.
inline constexpr int kProductionLeft = 8;
inline constexpr int kProductionFieldWidth = 177;
inline constexpr int kProductionFieldHeight = 22;
inline constexpr int kProductionLabelHeight = 13;
inline constexpr int kSerialLabelTop = 149;
inline constexpr int kSerialFieldTop = 165;
inline constexpr int kOperatorLabelTop = 203;
inline constexpr int kOperatorFieldTop = 219;
inline constexpr int kChangeOperatorLeft = 192;
inline constexpr int kChangeOperatorWidth = 89;

// Text sizes in pixels.
inline constexpr int kWindowFontPixels = 11;

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct BannerColours {
  Rgb background;
  Rgb text;
};

// The banner's colours for a status; none when idle (it takes the button face then).
std::optional<BannerColours> BannerColoursOf(StatusCode status);

}  // namespace station
