// A record as one line of JSON (UTF-8), and the way back from such a line: the writer's side file
// of unsaved records, and the tool's export and import.
#pragma once

#include <optional>
#include <string>

#include "records/run_record.h"

namespace station::records {

// One line of JSON, without its newline. With `withDetail` (the side file of unsaved records)
// the detail pane's lines too, so that an import brings back the whole record.
std::string RecordJson(const RunRecord& record, bool withDetail = false);

// The record a JSON line of an export or a side file describes; empty, and `error` set, when the
// line is not one. Its panes go back to the station's Windows-1252; `id` is left for the store.
std::optional<RunRecord> RecordFromJson(const std::string& line, std::string& error);

}  // namespace station::records
