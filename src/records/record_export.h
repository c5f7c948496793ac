// Records for other tools: one JSON object per line (UTF-8), or CSV with one row per record.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "records/run_record.h"

namespace station::records {

// One line of JSON, without its newline.
std::string RecordJson(const RunRecord& record);

void ExportJsonLines(const std::vector<RunRecord>& records, std::ostream& out);
// A header row, then the scalar fields of each record; CR LF line ends, as RFC 4180 has them.
void ExportCsv(const std::vector<RunRecord>& records, std::ostream& out);

}  // namespace station::records
