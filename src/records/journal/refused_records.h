// The side file of records the records server refused for what they hold: one JSON line each, in
// the export's form with the detail pane, so that the records tool's `import` sends them once they
// are mended. A record is written there once, whatever the number of starts that find it refused.
#pragma once

#include <filesystem>
#include <string>

#include "records/run_record.h"

namespace station::records {

// records.sqlite gives records.refused.jsonl beside it.
std::filesystem::path RefusedRecordsFile(const std::filesystem::path& database);

enum class SetAsideOutcome {
  Written,       // the record's line was added
  AlreadyThere,  // a line of the same UUID was there: nothing was added
  Failed,        // the file could not be read or written
};

struct SetAsideResult {
  SetAsideOutcome outcome = SetAsideOutcome::Written;
  std::string error;  // when Failed: why, naming the file
};

SetAsideResult SetAside(const std::filesystem::path& sideFile, const RunRecord& record);

}  // namespace station::records
