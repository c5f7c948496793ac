// The two panes and every way a line gets into them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/pane.h"
#include "log/pending_log.h"

namespace station {

// Lives on the station's thread, the one the operator model runs on (a window's, or the headless
// runner's): LogLine, LogDetail, MarkLine and FlushPendingLog touch the panes and must be called
// there. LogFromThread and LogDetailFromThread are safe from any thread.
class Log {
 public:
  Log(Pane& resultPane, Pane& detailPane, PendingLogPtr queue = std::make_shared<PendingLog>());

  // Appends to the result pane; returns the first line produced.
  LineIndex LogLine(std::string_view text);
  void LogDetail(std::string_view text);
  // Appends "FAIL" or "PASS" to the line; nothing when the line is gone or never was.
  void MarkLine(LineIndex line, bool failed);
  // Appends other words than a verdict to the line, on the same terms as MarkLine.
  void AppendToLine(LineIndex line, std::string_view words);

  void LogFromThread(std::string_view text) { queue_->Push(LogPane::ResultPane, text); }
  void LogDetailFromThread(std::string_view text) { queue_->Push(LogPane::DetailPane, text); }
  void FlushPendingLog();

  void ClearResult() { result_.Clear(); }

  // A copy of every line appended to the detail pane from now on, for a run's record: taken as
  // the lines come, so that keeping a verbose run's lines costs nothing once the run has ended.
  // Taking the copy ends the copying.
  void StartDetailCopy() { detailCopy_.emplace(); }
  std::vector<std::string> TakeDetailCopy();

  Pane& ResultPane() { return result_; }
  const Pane& ResultPane() const { return result_; }
  Pane& DetailPane() { return detail_; }
  const PendingLogPtr& Queue() const { return queue_; }

 private:
  Pane& result_;
  Pane& detail_;
  PendingLogPtr queue_;
  std::optional<std::vector<std::string>> detailCopy_;
};

}  // namespace station
