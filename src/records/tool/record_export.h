// Records for other tools: one JSON object per line (UTF-8), or CSV with one row per record.
#pragma once

#include <ostream>
#include <vector>

#include "records/run_record.h"

namespace station::records {

// A header row, then the scalar fields of each record; CR LF line ends, as RFC 4180 has them.
void CsvHeader(std::ostream& out);
void CsvRow(const RunRecord& record, std::ostream& out);

void ExportJsonLines(const std::vector<RunRecord>& records, std::ostream& out);
void ExportCsv(const std::vector<RunRecord>& records, std::ostream& out);

}  // namespace station::records
