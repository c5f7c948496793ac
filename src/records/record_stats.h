// The records tool's stats: the figures a store computed, as text.
#pragma once

#include <ostream>
#include <string>

#include "records/record_store.h"

namespace station::records {

// Percent with one decimal ("87.5%"); "-" without runs.
std::string YieldText(const YieldFigures& figures);

enum class StatsGrouping { Totals, Day, Stage, Line, Host, Product, Failure, Station };

// Asks the store for the figures of one view and prints them; the store's problem, if any (and
// nothing printed).
StoreResult<bool> PrintStats(RecordStore& store, const RecordFilter& filter, StatsGrouping grouping,
                             std::ostream& out);

// "Slow DIO pass 1, lines 5, 30": a first failure as the Pareto names it.
std::string FailureText(const FailureFigures& failure);

}  // namespace station::records
