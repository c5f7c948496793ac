// The report page: one self-contained HTML file (inline SVG and style, no script, nothing fetched)
// assembled from the figures a store computes, so that it reads the same from a local file or a
// server.
#pragma once

#include <cstdint>
#include <string>

#include "records/record_store.h"

namespace station::records {

struct ReportRequest {
  RecordFilter filter;  // the same filters as the tool's stats; `limit` is not used
  std::string source;   // where the records came from, as the page names it
  std::string written;  // when the page was written (UTC, as the records keep times)
};

// The most recent failed runs the page lists, and the first failures it names one by one.
inline constexpr std::int64_t kReportRecentFailures = 20;
inline constexpr std::size_t kReportFailureKinds = 12;

// The whole page, or the store's problem.
StoreResult<std::string> ReportPage(RecordStore& store, const ReportRequest& request);

}  // namespace station::records
