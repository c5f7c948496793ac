// The report's sections that compare stations: each station's yield trend, worst first; the
// stations against their first failures and against the lines they found wrong; the FIFO
// warnings per station and product. A station is the name records are forwarded under on a
// server, the host in a station's own file.
#pragma once

#include <string>
#include <vector>

#include "records/record_figures.h"
#include "records/report/pin_map.h"

namespace station::records {

// The columns a station table names one by one; the rest share one.
inline constexpr std::size_t kReportStationColumns = 8;

// The stations, lowest yield first (then most fails, then by name).
std::vector<GroupFigures> WorstFirst(std::vector<GroupFigures> stations);

// What the Pareto and the station table call a first failure: the stage, "disconnection" for a
// run stopped by an unplugged board, or how a run without a failing stage ended.
std::string FirstFailureName(const StationFigures& failure);

// The failed runs per first failure, over every station.
std::vector<GroupFigures> FailuresOverStations(const std::vector<StationFigures>& failures);

// Per line, the runs that found it wrong, over every station.
LineRuns LineRunsOverStations(const std::vector<StationFigures>& lines);

// `stations` worst first; `days` every day of the period (CalendarDays); `stationDays` the
// StationSplit::Day figures.
void StationTrends(std::string& html, const std::vector<GroupFigures>& stations,
                   const std::vector<GroupFigures>& days,
                   const std::vector<StationFigures>& stationDays);

// A line's heading in the station table: "line 17 (C1)".
std::string LineName(const StationFigures& line);

// A table of stations (worst first) against the keys of its cells: the most frequent keys one by
// one, the rest together; `name` gives a key's heading.
struct StationTable {
  const char* id = "";
  const char* heading = "";
  const char* note = "";
  const char* total = "";  // the heading of the station's own figure
  std::int64_t YieldFigures::*figure = &YieldFigures::fails;
  const char* empty = "";
  std::string (*name)(const StationFigures&) = nullptr;
};

// The stations against their failed runs' first failures (StationSplit::FirstFailure).
inline const StationTable kFailuresPerStation{
    "station-failures",
    "First failures per station",
    "Failed runs of each station (worst first) by their first failure, the most frequent ones one "
    "by one; darker for more.",
    "Failed runs",
    &YieldFigures::fails,
    "No failed run in this period.",
    FirstFailureName};
// The stations against the lines their runs found wrong (StationSplit::Line).
inline const StationTable kLinesPerStation{
    "station-lines",
    "Lines found wrong per station",
    "Runs of each station (worst first) that found a line wrong, the lines found wrong most one by "
    "one; darker for more.",
    "Runs",
    &YieldFigures::runs,
    "No line was found wrong in this period.",
    LineName};

void StationCross(std::string& html, const StationTable& table,
                  const std::vector<GroupFigures>& stations,
                  const std::vector<StationFigures>& cells);

void FifoWarnings(std::string& html, const std::vector<StationFigures>& fifo);

}  // namespace station::records
