// Records for spreadsheets and other tools: CSV with one row per record (UTF-8). The other export,
// one JSON object per line, is each record's own JSON (records/record_json.h).
#pragma once

#include <ostream>

#include "records/run_record.h"

namespace station::records {

// A header row, then the scalar fields of each record; CR LF line ends, as RFC 4180 has them.
void CsvHeader(std::ostream& out);
void CsvRow(const RunRecord& record, std::ostream& out);

}  // namespace station::records
