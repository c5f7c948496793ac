#include "engine/detection_tick.h"

#include "device/detection.h"
#include "engine/set_status.h"

namespace station {

namespace {

constexpr const char* kNoBoardLibraryLabel = "(no board library)";

}  // namespace

void CheckTimeTimer(Station& station, Console& console) {
  if (!console.IsCheckTimeEnabled()) return;

  const ScanResult scan = ScanBoards(*station.library);
  Roles& roles = station.roles;
  roles.RefBoard = scan.refBoard;
  roles.UutBoard = scan.uutBoard;
  roles.UutTooMany = scan.uutTooMany;
  // The direction flags keep their values until a scan meets a candidate.
  if (scan.uutCandidateSeen) {
    roles.UutCanRead = scan.uutCanRead;
    roles.UutCanWrite = scan.uutCanWrite;
  }

  // Without the board library no board can be found: the labels say why, not "(not found)".
  const bool noLibrary = !station.boardLibraryProblem.empty();
  console.SetDetRefLabel(noLibrary ? kNoBoardLibraryLabel : scan.refLabel);
  console.SetDetTestLabel(noLibrary ? kNoBoardLibraryLabel : scan.uutLabel);
  console.SetTestNewButtonEnabled(scan.refBoard != kNoBoard && scan.uutBoard != kNoBoard);

  // A run's verdict stays on the banner while a board is away after it (an unplug mid-run ends
  // within a tick, before the operator could read it); it goes once both boards are found again.
  if (scan.combination != roles.DetectState) {
    roles.DetectState = scan.combination;
    const bool verdictShown = station.StatusShown == kPass || station.StatusShown == kFail;
    const bool bothFound = scan.refBoard != kNoBoard && scan.uutBoard != kNoBoard;
    if (!verdictShown || bothFound) SetStatus(station, console, kIdle);
  }

  // The reason heads the result pane whenever it is written anew.
  if (noLibrary && !station.PlanAnnounced) station.log.LogLine(station.boardLibraryProblem);
  AnnouncePlan(station.plan, station.PlanAnnounced, roles, station.log);
}

}  // namespace station
