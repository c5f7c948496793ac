/*
 * Splits text into lines for the two panes and adds words to result lines logged earlier. Text
 * queued by other threads reaches the panes through FlushPendingLog, in queue order.
 */
#include "log/log.h"

#include "log/text_lines.h"

namespace station {

Log::Log(Pane& resultPane, Pane& detailPane, PendingLogPtr queue)
    : result_(resultPane), detail_(detailPane), queue_(std::move(queue)) {}

LineIndex Log::LogLine(std::string_view text) {
  // Taken before the append: if the pane renumbers its lines while appending, this index goes
  // stale and a later mark is dropped.
  const LineIndex first{result_.LineCount(), result_.Generation()};
  result_.AppendLines(SplitLineViews(text));
  return first;
}

void Log::LogDetail(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLineViews(text);
  if (detailCopy_) detailCopy_->insert(detailCopy_->end(), lines.begin(), lines.end());
  detail_.AppendLines(lines);
}

std::vector<std::string> Log::TakeDetailCopy() {
  std::vector<std::string> copy =
      detailCopy_ ? std::move(*detailCopy_) : std::vector<std::string>{};
  // Moving the vector out leaves the optional engaged; only this ends the copying.
  detailCopy_.reset();
  return copy;
}

void Log::MarkLine(LineIndex line, bool failed) {
  AppendToLine(line, failed ? "FAIL" : "PASS");
}

void Log::AppendToLine(LineIndex line, std::string_view words) {
  if (line.generation != result_.Generation()) return;
  if (line.index < 0 || line.index >= result_.LineCount()) return;
  result_.AppendToLine(line.index, std::string(words));
}

void Log::FlushPendingLog() {
  for (const auto& entry : queue_->TakeAll()) {
    if (entry.pane == LogPane::ResultPane) {
      LogLine(entry.text);
    } else {
      LogDetail(entry.text);
    }
  }
}

}  // namespace station
