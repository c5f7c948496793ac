#include <iostream>

#include "log/memory_pane.h"
#include "operator/operator_texts.h"
#include "programs/headless_run.h"
#include "programs/station_end.h"
#include "programs/station_start.h"

namespace station {

int RunHeadlessStation(StationStart start, const HeadlessActions& actions) {
  MemoryPane resultPane;
  // The detail pane starts as the window's does, and is bounded as the window's is: a station left
  // running verbose runs must not grow without end. Unless it is to be written to a file at the
  // end, it keeps no line at all: each run's record takes its own copy as the lines come.
  MemoryPane detailPane({std::string(CaptionOf(Caption::DetailPane))},
                        actions.detailFile ? kDetailPaneMaxLines : 0);
  OperatorModel model({.library = std::move(start.library),
                       .boardLibraryProblem = std::move(start.boardLibraryProblem),
                       .production = std::move(start.production)},
                      resultPane, detailPane);
  const std::unique_ptr<RunRecorder> recorder = KeepRunRecords(model, start.records);
  const int status = RunHeadless(model, actions, std::cout, std::cerr);
  return EndStation(model, recorder.get(), status);
}

}  // namespace station
