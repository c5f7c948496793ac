// The figures of the records tool's stats, as a store computes them (in SQL, over the rows they
// need): counts only, never whole records.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/run_outcome.h"

namespace station::records {

struct YieldFigures {
  std::int64_t runs = 0;
  std::int64_t passes = 0;
  std::int64_t fails = 0;

  bool operator==(const YieldFigures&) const = default;
};

// Runs per value of one field: the UTC day (YYYY-MM-DD), the host, the board under test's
// product ID ("0x6A40", "unknown") or the station.
struct GroupFigures {
  std::string group;
  YieldFigures figures;

  bool operator==(const GroupFigures&) const = default;
};

// Station: the name each station forwards its records under (a local file, one station's own,
// has no such column: there it is the host).
enum class YieldGrouping { Day, Host, Product, Station };

struct StageFigures {
  std::string stage;
  std::int64_t ran = 0;
  std::int64_t fails = 0;
  std::int64_t warnings = 0;

  bool operator==(const StageFigures&) const = default;
};

// For one line of the cable: in how many runs a Slow DIO pass found it stuck high, stuck low,
// with complex errors or held away from the written word (either level), and in how many Fast
// DIO tests it was in a mismatch mask (lines 0..15). A pass that a disconnection aborted reported
// nothing, and counts for nothing here; nor does a pass saved before held lines were checked.
struct LineFigures {
  std::int64_t stuckHigh = 0;
  std::int64_t stuckLow = 0;
  std::int64_t complex = 0;
  std::int64_t fastDio = 0;
  std::int64_t held = 0;

  bool operator==(const LineFigures&) const = default;
};
using LinesFigures = std::array<LineFigures, 32>;

// The failing runs by their first failing stage, and the lines that stage found wrong (the Slow
// DIO pass's stuck, complex or held bits, the Fast DIO test's mismatch masks); `stage` is empty for
// a failing run without a failing stage, `ending` then says how it ended.
struct FailureFigures {
  std::string stage;
  std::uint32_t lines = 0;
  std::string ending;
  std::int64_t runs = 0;

  bool operator==(const FailureFigures&) const = default;
};

// Runs per station and a second key, for the report's comparison of stations: the station is the
// name a server keeps its records under (in a local file, the host).
enum class StationSplit {
  Day,           // key: the UTC day; runs, passes and fails
  FirstFailure,  // failed runs only; key: the first failing stage, or empty (see `ending`)
  Line,          // key: the line ("17"); runs in which any stage found it wrong (fails = runs)
  FifoCheck,     // runs with a FIFO check; key: the product ID; fails: its warnings
};

struct StationFigures {
  std::string station;
  std::string key;
  // FirstFailure: how a run ended when it was unplugged (whatever stage it stopped at) or failed
  // without a failing stage; its key is then empty. Otherwise empty.
  std::string ending;
  YieldFigures figures;

  bool operator==(const StationFigures&) const = default;
};

// Boards, each known by its serial, over the runs of the production plan alone (a run with a
// plan and a serial). A board's first run (by start time) decides first-pass, its latest run
// decides final; retests are its runs after the first. A board belongs to the day, host, station
// and product of its first run: the filters and the groups pick boards by it, and then every
// production run of the board counts for it.
struct BoardFigures {
  std::int64_t boards = 0;
  std::int64_t firstPassed = 0;    // boards whose first run passed
  std::int64_t finallyPassed = 0;  // boards whose latest run passed
  std::int64_t retests = 0;        // runs after each board's first

  bool operator==(const BoardFigures&) const = default;
};

// Boards per value of one field of their first run, as GroupFigures.
struct BoardGroupFigures {
  std::string group;
  BoardFigures figures;

  bool operator==(const BoardGroupFigures&) const = default;
};

// One board's production runs in brief.
struct BoardHistory {
  std::string serial;
  std::int64_t runs = 0;
  RunVerdict first = RunVerdict::Fail;
  RunVerdict latest = RunVerdict::Fail;
  std::string firstStarted;
  std::string latestStarted;

  bool operator==(const BoardHistory&) const = default;
};

}  // namespace station::records
