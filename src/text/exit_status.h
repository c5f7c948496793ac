// How the station's programs end, for the line controllers and scripts that start them: one set of
// statuses for the station programs and the records tool alike.
#pragma once

namespace station {

inline constexpr int kExitPass = 0;
// The records tool's: its command was carried out.
inline constexpr int kExitDone = kExitPass;
inline constexpr int kExitFail = 1;
// No run started (a board missing, nothing to run), a bad scenario file, no display to show the
// window on, or a build without a window.
inline constexpr int kExitNoRun = 2;
// The records tool's: a records file missing, unreadable or newer than this program; no such
// record.
inline constexpr int kExitFileProblem = kExitNoRun;
inline constexpr int kExitUsage = 64;  // a bad command line

}  // namespace station
