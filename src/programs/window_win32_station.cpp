// The station with its native Windows window, in a Windows build without Qt.
#include <iostream>

#include "operator/version.h"
#include "programs/display_presence.h"
#include "programs/station_end.h"
#include "programs/station_start.h"
#include "text/exit_status.h"
#include "window_win32/main_window.h"

namespace station {

std::optional<std::string> WindowUnavailable() {
  // A session without a desktop (a service, or Wine with no display) cannot make a window.
  if (!win32::WindowCanOpen()) return std::string(kNoDisplay);
  return std::nullopt;
}

int RunWindowStation(StationStart start, char*) {
  if (start.screenshotFile) {
    std::cerr << start.program << ": this build's window cannot save a screenshot yet\n";
    return kExitNoRun;
  }
  win32::MainWindow window(
      {.library = std::move(start.library),
       .boardLibraryProblem = std::move(start.boardLibraryProblem),
       .caption = WindowCaption(GetVersionString(BuildVersionRecord()), start.captionSuffix),
       .production = std::move(start.production)});
  // Given to the window's model as the headless station gives it to its own; no click can come
  // before the message loop runs.
  const std::unique_ptr<RunRecorder> recorder = KeepRunRecords(window.model(), start.records);
  window.Show();
  const int status = window.RunMessageLoop();
  return EndStation(window.model(), recorder.get(), status);
}

}  // namespace station
