// The runs table's columns, declared once for every store (the SQLite file and the server hold
// the same ones): each record's values in the columns' order, and a record read back from a row of
// "id" then these columns, by name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/column_value.h"
#include "records/outcome_names.h"
#include "records/run_record.h"

namespace station::records {

// The runs table's columns after `id`, in the order of the table.
inline constexpr std::array<std::string_view, 34> kRunColumns = {"started",
                                                                 "ended",
                                                                 "duration_ms",
                                                                 "host",
                                                                 "program",
                                                                 "version",
                                                                 "simulated",
                                                                 "scenario",
                                                                 "reference_index",
                                                                 "reference_product_id",
                                                                 "uut_index",
                                                                 "uut_product_id",
                                                                 "check_dio_config",
                                                                 "check_slow_dio",
                                                                 "check_fifo_size",
                                                                 "verbose_log",
                                                                 "clock_mhz",
                                                                 "selection",
                                                                 "tests",
                                                                 "overall",
                                                                 "ending",
                                                                 "ref_disconnected",
                                                                 "uut_disconnected",
                                                                 "lockup_threads",
                                                                 "lockup_board",
                                                                 "lockup_board_name",
                                                                 "fifo_measured",
                                                                 "fifo_expected",
                                                                 "fifo_verdict",
                                                                 "uuid",
                                                                 "serial",
                                                                 "operator_name",
                                                                 "production_plan",
                                                                 "retest"};

// The column's place in a SELECT of "id" then kRunColumns; a name not there fails to compile.
consteval int RunColumn(std::string_view name) {
  for (std::size_t i = 0; i < kRunColumns.size(); ++i) {
    if (kRunColumns[i] == name) return static_cast<int>(i) + 1;
  }
  throw "not a column of runs";
}

// SELECT's list: id then kRunColumns, the runs table aliased `r`; a local file of schema version 1
// has no uuid, which reads as NULL.
inline std::string RunSelectList(int schemaVersion) {
  std::string list = "r.id";
  for (const std::string_view column : kRunColumns) {
    if (column == "uuid" && schemaVersion < 2) {
      list += ", NULL";
    } else {
      // Appended in two steps: GCC 12 at -O3 misreads a literal plus a temporary (-Wrestrict).
      list += ", r.";
      list += column;
    }
  }
  return list;
}

// The record's values in kRunColumns' order, `uuid` as given.
std::array<ColumnValue, kRunColumns.size()> RunColumnValues(const RunRecord& record,
                                                            const std::string& uuid);

inline std::string JoinTests(const std::vector<int>& tests) {
  std::string text;
  for (const int test : tests) {
    if (!text.empty()) text += ',';
    text += std::to_string(test);
  }
  return text;
}

// Reads "2,0,3"; what is not a small number (a file edited by hand) is left out.
inline std::vector<int> SplitTests(const std::string& text) {
  std::vector<int> tests;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (item.empty() || item.size() > 4) continue;
    if (item.find_first_not_of("0123456789") != std::string::npos) continue;
    tests.push_back(std::stoi(item));
  }
  return tests;
}

template <typename Enum>
Enum ParsedName(const std::string& text, Enum fallback) {
  return FromName<Enum>(text).value_or(fallback);
}

// Reads the runs row `row` stands on: column 0 the id, then kRunColumns. `Row` gives Text(c),
// Int(c), IsNull(c), OptionalInt(c) and OptionalText(c).
template <typename Row>
RunRecord ReadRunRow(const Row& row) {
  const auto optionalU32 = [](const std::optional<std::int64_t>& value) {
    return value ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*value)) : std::nullopt;
  };
  RunRecord record;
  RunIdentity& who = record.identity;
  RunOutcome& run = record.outcome;
  const auto text = [&](int column) { return row.Text(column); };
  const auto number = [&](int column) { return row.Int(column); };
  who.id = row.Int(0);
  who.started = text(RunColumn("started"));
  who.ended = text(RunColumn("ended"));
  who.durationMs = number(RunColumn("duration_ms"));
  who.host = text(RunColumn("host"));
  who.program = text(RunColumn("program"));
  who.version = text(RunColumn("version"));
  who.simulated = number(RunColumn("simulated")) != 0;
  who.scenario = row.OptionalText(RunColumn("scenario"));
  who.uuid = text(RunColumn("uuid"));
  who.serial = row.OptionalText(RunColumn("serial"));
  who.operatorName = row.OptionalText(RunColumn("operator_name"));
  who.productionPlan = row.OptionalText(RunColumn("production_plan"));
  who.retest = number(RunColumn("retest")) != 0;
  run.reference.index = static_cast<std::uint32_t>(number(RunColumn("reference_index")));
  run.reference.productId = optionalU32(row.OptionalInt(RunColumn("reference_product_id")));
  run.uut.index = static_cast<std::uint32_t>(number(RunColumn("uut_index")));
  run.uut.productId = optionalU32(row.OptionalInt(RunColumn("uut_product_id")));
  run.options.checkDioConfig = number(RunColumn("check_dio_config")) != 0;
  run.options.checkSlowDio = number(RunColumn("check_slow_dio")) != 0;
  run.options.checkFifoSize = number(RunColumn("check_fifo_size")) != 0;
  run.options.verboseLog = number(RunColumn("verbose_log")) != 0;
  run.options.clockMHz = static_cast<std::uint32_t>(number(RunColumn("clock_mhz")));
  run.options.selection = ParsedName(text(RunColumn("selection")), TestSelection::Listed);
  run.options.tests = SplitTests(text(RunColumn("tests")));
  run.verdict = ParsedName(text(RunColumn("overall")), RunVerdict::Fail);
  run.ending = ParsedName(text(RunColumn("ending")), RunEnding::Completed);
  run.refDisconnected = number(RunColumn("ref_disconnected")) != 0;
  run.uutDisconnected = number(RunColumn("uut_disconnected")) != 0;
  run.lockUp.threads = ParsedName(text(RunColumn("lockup_threads")), LockedThreads::None);
  if (!row.IsNull(RunColumn("lockup_board"))) {
    run.lockUp.board = static_cast<std::uint32_t>(number(RunColumn("lockup_board")));
  }
  run.lockUp.boardName = text(RunColumn("lockup_board_name"));
  if (!row.IsNull(RunColumn("fifo_verdict"))) {
    run.fifo =
        FifoCheckResult{ParsedName(text(RunColumn("fifo_verdict")), FifoVerdict::NotMeasured),
                        static_cast<std::int32_t>(number(RunColumn("fifo_measured"))),
                        static_cast<std::int32_t>(number(RunColumn("fifo_expected")))};
  }
  return record;
}

}  // namespace station::records
