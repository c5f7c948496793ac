/*
 * Chooses the banner's colours from the run status: white on blue while testing, black on green
 * for a pass, white on red for a fail.
 */
#include "operator/window_layout.h"

namespace station {

std::optional<BannerColours> BannerColoursOf(StatusCode status) {
  constexpr Rgb kWhite{255, 255, 255};
  switch (status) {
    case kTesting:
      return BannerColours{.background = {0, 0, 255}, .text = kWhite};
    case kPass:
      return BannerColours{.background = {0, 255, 0}, .text = {0, 0, 0}};
    case kFail:
      return BannerColours{.background = {255, 0, 0}, .text = kWhite};
    case kIdle:
      break;
  }
  return std::nullopt;
}

}  // namespace station
