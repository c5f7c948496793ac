// The records tool's stats: the figures a store computed, as text.
#pragma once

#include <ostream>

#include "records/record_store.h"

namespace station::records {

enum class StatsGrouping { Totals, Day, Stage, Line, Host, Product, Failure, Station };

// Asks the store for the figures of one view and prints them; the store's problem, if any (and
// nothing printed).
StoreResult<bool> PrintStats(RecordStore& store, const RecordFilter& filter, StatsGrouping grouping,
                             std::ostream& out);

}  // namespace station::records
