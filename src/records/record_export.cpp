/*
 * Writes run records as text for other programs, either as one JSON object per line or as a CSV
 * table. ExportJsonLines leaves each line to RecordJson, which builds an ordered JSON object and
 * so writes its keys in the order they are assigned. ExportCsv builds its rows itself and keeps
 * only values that fit one cell: stages, Slow and Fast DIO results and the result pane appear in
 * the JSON alone. Nothing is shared between records, and the stream's state is not checked.
 */
#include "records/record_export.h"

#include <nlohmann/json.hpp>

#include "records/outcome_names.h"
#include "records/windows1252.h"

namespace station::records {

namespace {

using Json = nlohmann::ordered_json;

Json Board(const BoardIdentity& board) {
  Json json;
  // Null stands for the index 0xFFFFFFFF, which would otherwise show up as 4294967295. The product
  // ID is a plain number here: 0x6A40 is written as 27200.
  json["index"] = board.index == 0xFFFFFFFFu ? Json(nullptr) : Json(board.index);
  json["product_id"] = board.productId ? Json(*board.productId) : Json(nullptr);
  return json;
}

Json Options(const RunOptions& options) {
  Json json;
  json["check_dio_config"] = options.checkDioConfig;
  json["check_slow_dio"] = options.checkSlowDio;
  json["check_fifo_size"] = options.checkFifoSize;
  json["verbose_log"] = options.verboseLog;
  json["clock_mhz"] = options.clockMHz;
  json["selection"] = Name(options.selection);
  json["tests"] = options.tests;
  return json;
}

// Quotes a field only when a comma, quote or line break would split it, and doubles the quotes
// inside: a,"b" becomes "a,""b""". An empty field stays empty.
std::string Csv(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char ch : field) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

// Keeps an unknown number apart from zero: no value gives an empty cell, 0 gives "0".
template <typename T>
std::string OrEmpty(const std::optional<T>& value) {
  return value ? std::to_string(*value) : std::string();
}

}  // namespace

std::string RecordJson(const RunRecord& record) {
  const RunIdentity& who = record.identity;
  const RunOutcome& run = record.outcome;
  Json json;
  json["id"] = who.id;
  json["started"] = who.started;
  json["ended"] = who.ended;
  json["duration_ms"] = who.durationMs;
  json["host"] = who.host;
  json["program"] = who.program;
  json["version"] = who.version;
  json["simulated"] = who.simulated;
  // Null means that no scenario was set; an empty name would be written as "".
  json["scenario"] = who.scenario ? Json(*who.scenario) : Json(nullptr);
  json["reference"] = Board(run.reference);
  json["uut"] = Board(run.uut);
  json["options"] = Options(run.options);
  json["overall"] = Name(run.verdict);
  json["ending"] = Name(run.ending);
  json["disconnected"] = {{"reference", run.refDisconnected}, {"uut", run.uutDisconnected}};
  // Without a lock-up the whole object is null, so board and board_name are not written with
  // meaningless values.
  if (run.lockUp.threads == LockedThreads::None) {
    json["lock_up"] = nullptr;
  } else {
    json["lock_up"] = {{"threads", Name(run.lockUp.threads)},
                       {"board", run.lockUp.board},
                       {"board_name", run.lockUp.boardName}};
  }
  // Set to an array before the loop, so that a run without stages still has the key, as []. The
  // lists below do the same.
  json["stages"] = Json::array();
  for (const StageOutcome& stage : run.stages) {
    json["stages"].push_back({{"name", stage.name}, {"verdict", Name(stage.verdict)}});
  }
  json["slow_dio"] = Json::array();
  for (const SlowDioPassOutcome& pass : run.slowDio) {
    // The masks are written as decimal numbers, so 0x11 appears as 17.
    json["slow_dio"].push_back({{"pass", pass.pass},
                                {"mismatches", pass.mismatches},
                                {"stuck_high", pass.stuckHigh},
                                {"stuck_low", pass.stuckLow},
                                {"complex", pass.complex}});
  }
  json["fast_dio"] = Json::array();
  for (const FastDioTestOutcome& test : run.fastDio) {
    json["fast_dio"].push_back({{"test", test.test},
                                {"verdict", Name(test.verdict)},
                                {"mismatches", test.mismatches},
                                {"high_mask", test.highMask},
                                {"low_mask", test.lowMask}});
  }
  // Null when the run has no FIFO result, which differs from a measurement of 0 bytes.
  if (run.fifo) {
    json["fifo_check"] = {{"measured_bytes", run.fifo->measuredBytes},
                          {"expected_bytes", run.fifo->expectedBytes},
                          {"verdict", Name(run.fifo->verdict)}};
  } else {
    json["fifo_check"] = nullptr;
  }
  json["result_pane"] = Json::array();
  for (const std::string& line : run.resultPane) {
    // The pane's lines are held in Windows-1252, while JSON text has to be UTF-8.
    json["result_pane"].push_back(Utf8FromWindows1252(line));
  }
  // Names typed by people (host, scenario) are expected in UTF-8; anything else is replaced
  // rather than failing the export.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Line breaks inside a value are escaped by the JSON writer, so each newline in the output ends
// one record. No records give no output.
void ExportJsonLines(const std::vector<RunRecord>& records, std::ostream& out) {
  for (const RunRecord& record : records) out << RecordJson(record) << '\n';
}

void ExportCsv(const std::vector<RunRecord>& records, std::ostream& out) {
  // The header is written even when there are no records. Its 29 names must stay in the same order
  // as the entries of `fields` below, since nothing else ties a value to its column.
  out << "id,started,ended,duration_ms,host,program,version,simulated,scenario,reference_index,"
         "reference_product_id,uut_index,uut_product_id,check_dio_config,check_slow_dio,"
         "check_fifo_size,verbose_log,clock_mhz,selection,tests,overall,ending,ref_disconnected,"
         "uut_disconnected,lockup_threads,lockup_board,fifo_measured,fifo_expected,"
         "fifo_verdict\r\n";
  for (const RunRecord& record : records) {
    const RunIdentity& who = record.identity;
    const RunOutcome& run = record.outcome;
    std::string tests;
    // Test numbers share one cell, separated by spaces: 1, 2 and 5 become "1 2 5", which needs no
    // quoting.
    for (const int test : run.options.tests) {
      if (!tests.empty()) tests += ' ';
      tests += std::to_string(test);
    }
    // Tells a lock-up on board 0, written as "0", from no lock-up, where the board's cell is
    // empty.
    const bool lockedUp = run.lockUp.threads != LockedThreads::None;
    const std::vector<std::string> fields = {
        std::to_string(who.id),
        who.started,
        who.ended,
        std::to_string(who.durationMs),
        who.host,
        who.program,
        who.version,
        who.simulated ? "1" : "0",
        who.scenario.value_or(""),
        run.reference.index == 0xFFFFFFFFu ? "" : std::to_string(run.reference.index),
        OrEmpty(run.reference.productId),
        run.uut.index == 0xFFFFFFFFu ? "" : std::to_string(run.uut.index),
        OrEmpty(run.uut.productId),
        run.options.checkDioConfig ? "1" : "0",
        run.options.checkSlowDio ? "1" : "0",
        run.options.checkFifoSize ? "1" : "0",
        run.options.verboseLog ? "1" : "0",
        std::to_string(run.options.clockMHz),
        std::string(Name(run.options.selection)),
        tests,
        std::string(Name(run.verdict)),
        std::string(Name(run.ending)),
        run.refDisconnected ? "1" : "0",
        run.uutDisconnected ? "1" : "0",
        std::string(Name(run.lockUp.threads)),
        lockedUp ? std::to_string(run.lockUp.board) : "",
        run.fifo ? std::to_string(run.fifo->measuredBytes) : "",
        run.fifo ? std::to_string(run.fifo->expectedBytes) : "",
        run.fifo ? std::string(Name(run.fifo->verdict)) : "",
    };
    // Every field goes through Csv, so a comma in a host or scenario name cannot shift the columns
    // after it.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      out << (i == 0 ? "" : ",") << Csv(fields[i]);
    }
    out << "\r\n";
  }
}

}  // namespace station::records
