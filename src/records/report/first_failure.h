// A failing run's first failure, read from its record as the store's failure figures count it:
// the first stage that failed and the lines it found wrong, or how the run ended.
#pragma once

#include "records/record_figures.h"
#include "records/run_record.h"

namespace station::records {

// `runs` is 1; a record without a failing stage gives an empty `stage` and its ending.
FailureFigures FirstFailure(const RunRecord& record);

}  // namespace station::records
