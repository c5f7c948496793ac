#include "engine/detection_tick.h"

#include "device/detection.h"
#include "engine/set_status.h"

namespace station {

void CheckTimeTimer(Station& station, Console& console) {
  if (!console.IsCheckTimeEnabled()) return;

  const ScanResult scan = ScanBoards(*station.library);
  Roles& roles = station.roles;
  roles.RefBoard = scan.refBoard;
  roles.UutBoard = scan.uutBoard;
  // The direction flags keep their values until a scan meets a candidate.
  if (scan.uutCandidateSeen) {
    roles.UutCanRead = scan.uutCanRead;
    roles.UutCanWrite = scan.uutCanWrite;
  }

  console.SetDetRefLabel(scan.refLabel);
  console.SetDetTestLabel(scan.uutLabel);
  console.SetTestNewButtonEnabled(scan.refBoard != kNoBoard && scan.uutBoard != kNoBoard);

  if (scan.combination != roles.DetectState) {
    roles.DetectState = scan.combination;
    SetStatus(station, console, kIdle);
  }

  AnnouncePlan(station.plan, station.PlanAnnounced, roles, station.log);
}

}  // namespace station
