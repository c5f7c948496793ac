// How the station's programs end, for the line controllers and scripts that start them.
#pragma once

namespace station {

inline constexpr int kExitPass = 0;
inline constexpr int kExitFail = 1;
// No run started (a board missing, nothing to run), a bad scenario file, no display to show the
// window on, or a build without a window.
inline constexpr int kExitNoRun = 2;
inline constexpr int kExitUsage = 64;  // a bad command line

}  // namespace station
