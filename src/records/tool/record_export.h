// Records for spreadsheets and other tools: CSV with one row per record (UTF-8). The other export,
// one JSON object per line, is each record's own JSON (records/record_json.h).
#pragma once

#include <ostream>

#include "records/run_record.h"

namespace station::records {

// Whether the CSV has the production columns (serial, operator, production_plan, retest) at its
// end: only records that hold production runs have them, so that others export as they did.
enum class CsvColumns { Runs, WithProduction };

// A header row, then the scalar fields of each record; CR LF line ends, as RFC 4180 has them.
void CsvHeader(std::ostream& out, CsvColumns columns = CsvColumns::Runs);
void CsvRow(const RunRecord& record, std::ostream& out, CsvColumns columns = CsvColumns::Runs);

}  // namespace station::records
