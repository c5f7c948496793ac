// Boards tested in production, counted by hand: what the board figures of every store must give.
// Six boards on three days, a run without the production plan and a run without a serial (neither
// counts), two runs of one board at the same moment (the one saved first is its first).
//
//   board  day 1 (12-15)      day 2 (12-16)              day 3 (12-17)        first  latest
//   B-1    PASS                                                               PASS   PASS
//   B-2    FAIL, PASS                                                         FAIL   PASS
//   B-3                       PASS                                            PASS   PASS
//   B-4                       FAIL, FAIL (bench-4)                            FAIL   FAIL  never
//   passed B-5                       FAIL                       PASS, FAIL           FAIL   FAIL
//   B-6                                                  FAIL, PASS (12:00)   FAIL   PASS
#pragma once

#include <string>
#include <vector>

#include "records/record_store.h"
#include "sample_records.h"

namespace station::testing {

inline records::RunRecord ProductionRun(const std::string& serial, const std::string& started,
                                        RunVerdict verdict, const std::string& host = "bench-3") {
  records::RunRecord record =
      verdict == RunVerdict::Pass ? PassingRecord(started) : StuckLineRecord(started);
  record.identity.host = host;
  record.identity.serial = serial;
  record.identity.operatorName = "Ana";
  record.identity.productionPlan = "plan-5f1c";
  return record;
}

inline std::vector<records::RunRecord> ProductionRecords() {
  constexpr RunVerdict P = RunVerdict::Pass;
  constexpr RunVerdict F = RunVerdict::Fail;
  std::vector<records::RunRecord> runs = {
      ProductionRun("B-1", "2026-12-15T08:00:00.000Z", P),
      ProductionRun("B-2", "2026-12-15T09:00:00.000Z", F),
      ProductionRun("B-2", "2026-12-15T10:00:00.000Z", P),
      ProductionRun("B-3", "2026-12-16T08:00:00.000Z", P),
      ProductionRun("B-4", "2026-12-16T09:00:00.000Z", F, "bench-4"),
      ProductionRun("B-4", "2026-12-16T11:00:00.000Z", F, "bench-4"),
      ProductionRun("B-5", "2026-12-16T10:00:00.000Z", F),
      ProductionRun("B-5", "2026-12-17T08:00:00.000Z", P),
      ProductionRun("B-5", "2026-12-17T09:00:00.000Z", F),
      ProductionRun("B-6", "2026-12-17T12:00:00.000Z", F),
      ProductionRun("B-6", "2026-12-17T12:00:00.000Z", P),
  };
  for (std::size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].identity.serial == runs[i - 1].identity.serial) runs[i].identity.retest = true;
  }
  records::RunRecord outsideThePlan = ProductionRun("B-1", "2026-12-18T08:00:00.000Z", F);
  outsideThePlan.identity.productionPlan.reset();
  runs.push_back(outsideThePlan);
  runs.push_back(StuckLineRecord("2026-12-16T12:00:00.000Z"));
  return runs;
}

// A filter and the figures of the boards it picks.
struct BoardCase {
  const char* name;
  records::RecordFilter filter;
  records::BoardFigures figures;
};

inline std::vector<BoardCase> BoardCases() {
  return {
      {"All", {}, {6, 2, 4, 5}},
      // B-3 to B-6: their first runs are in it, and all their runs count.
      {"FirstRunSince", {.since = "2026-12-16T00:00:00.000Z"}, {4, 1, 2, 4}},
      {"FirstRunUntil", {.until = "2026-12-16T00:00:00.000Z"}, {2, 1, 2, 1}},
      {"FirstRunOnAHost", {.host = "bench-4"}, {1, 0, 0, 1}},
      {"FirstRunFailed", {.verdict = RunVerdict::Fail}, {4, 0, 2, 5}},
      {"OneBoard", {.serial = "B-5"}, {1, 0, 0, 2}},
      {"OneBoardOutsideThePlanRunLeftOut", {.serial = "B-1"}, {1, 1, 1, 0}},
      {"NoSuchBoard", {.serial = "B-9"}, {0, 0, 0, 0}},
  };
}

inline std::vector<records::BoardGroupFigures> BoardsPerDay() {
  return {{"2026-12-15", {2, 1, 2, 1}}, {"2026-12-16", {3, 1, 1, 3}}, {"2026-12-17", {1, 0, 1, 1}}};
}

// The never-passed board and the two most retested.
inline records::BoardHistory NeverPassedBoard() {
  return {"B-4",
          2,
          RunVerdict::Fail,
          RunVerdict::Fail,
          "2026-12-16T09:00:00.000Z",
          "2026-12-16T11:00:00.000Z"};
}

inline std::vector<records::BoardHistory> MostRetestedTwo() {
  return {{"B-5", 3, RunVerdict::Fail, RunVerdict::Fail, "2026-12-16T10:00:00.000Z",
           "2026-12-17T09:00:00.000Z"},
          {"B-2", 2, RunVerdict::Fail, RunVerdict::Pass, "2026-12-15T09:00:00.000Z",
           "2026-12-15T10:00:00.000Z"}};
}

// Every figure of the boards from `store`, against the hand counts.
inline void ExpectHandCountedBoards(records::RecordStore& store) {
  for (const BoardCase& row : BoardCases()) {
    const auto figures = store.Boards(row.filter);
    ASSERT_TRUE(figures.value) << row.name << ": " << figures.error;
    EXPECT_EQ(*figures.value, row.figures) << row.name;
  }
  const auto days = store.BoardsByGroup({}, records::YieldGrouping::Day);
  ASSERT_TRUE(days.value) << days.error;
  EXPECT_EQ(*days.value, BoardsPerDay());
  const auto hosts = store.BoardsByGroup({}, records::YieldGrouping::Host);
  ASSERT_TRUE(hosts.value) << hosts.error;
  EXPECT_EQ(*hosts.value, (std::vector<records::BoardGroupFigures>{{"bench-3", {5, 2, 4, 4}},
                                                                   {"bench-4", {1, 0, 0, 1}}}));
  const auto never = store.NeverPassed({});
  ASSERT_TRUE(never.value) << never.error;
  EXPECT_EQ(*never.value, std::vector<records::BoardHistory>{NeverPassedBoard()});
  const auto most = store.MostRetested({}, 2);
  ASSERT_TRUE(most.value) << most.error;
  EXPECT_EQ(*most.value, MostRetestedTwo());
  const auto history = store.List({.serial = "B-5"});
  ASSERT_TRUE(history.value) << history.error;
  ASSERT_EQ(history.value->size(), 3u);
  EXPECT_EQ(history.value->front().identity.started, "2026-12-17T09:00:00.000Z");
  EXPECT_TRUE(history.value->front().identity.retest);
  const auto latest = store.List({.limit = 1, .serial = "B-2"});
  ASSERT_TRUE(latest.value) << latest.error;
  ASSERT_EQ(latest.value->size(), 1u);
  EXPECT_EQ(latest.value->front().verdict, RunVerdict::Pass);
}

}  // namespace station::testing
