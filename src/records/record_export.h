// Records for other tools: one JSON object per line (UTF-8), or CSV with one row per record; and
// the way back from a JSON line, for the import of a side file or an export.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "records/run_record.h"

namespace station::records {

// One line of JSON, without its newline. With `withDetail` (the side file of unsaved records)
// the detail pane's lines too, so that an import brings back the whole record.
std::string RecordJson(const RunRecord& record, bool withDetail = false);

// The record a JSON line of an export or a side file describes; empty, and `error` set, when the
// line is not one. Its panes go back to the station's Windows-1252; `id` is left for the store.
std::optional<RunRecord> RecordFromJson(const std::string& line, std::string& error);

// A header row, then the scalar fields of each record; CR LF line ends, as RFC 4180 has them.
void CsvHeader(std::ostream& out);
void CsvRow(const RunRecord& record, std::ostream& out);

void ExportJsonLines(const std::vector<RunRecord>& records, std::ostream& out);
void ExportCsv(const std::vector<RunRecord>& records, std::ostream& out);

}  // namespace station::records
