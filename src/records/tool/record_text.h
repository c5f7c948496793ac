// The records tool's text: a listing line and the whole record.
#pragma once

#include <ostream>
#include <vector>

#include "records/record_store.h"

namespace station::records {

void PrintListing(const std::vector<RecordSummary>& summaries, std::ostream& out);

// The record's fields, a separator line, then the result pane's lines exactly as they stood; with
// `withDetail`, another separator and the detail pane's lines of the run.
void PrintRecord(const RunRecord& record, std::ostream& out, bool withDetail = false);

inline constexpr const char* kResultPaneSeparator = "----- result pane -----";
inline constexpr const char* kDetailPaneSeparator = "----- detail pane -----";

}  // namespace station::records
