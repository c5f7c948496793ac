#include "records/tool/record_export.h"

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/figure_text.h"
#include "records/outcome_names.h"
#include "records/utf8_text.h"

namespace station::records {

namespace {

constexpr std::uint32_t kNoBoard = 0xFFFFFFFFu;

// A CSV column: a number (or a value this program writes itself), or text from outside.
enum class Column { Value, Text };

std::string Csv(const std::string& field, Column column) {
  // A spreadsheet runs a cell that starts with one of these as a formula: text from a record
  // gets a leading ' inside its quotes, which the spreadsheet shows as text and does not keep.
  const bool formula = column == Column::Text && !field.empty() &&
                       std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
  if (!formula && field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = formula ? "\"'" : "\"";
  for (const char ch : field) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

std::string Flag(bool value) {
  return value ? "1" : "0";
}

using CsvField = std::pair<std::string, Column>;

// The tests in the order they ran: "0 1 2 3".
std::string TestsText(const std::vector<int>& tests) {
  std::string text;
  for (const int test : tests) {
    if (!text.empty()) text += ' ';
    text += std::to_string(test);
  }
  return text;
}

// "Basic Config: PASS; Slow DIO pass 1: FAIL", and the failing ones alone, for a filter.
struct StagesText {
  std::string all;
  std::string failed;
};

StagesText StagesTextOf(const std::vector<StageOutcome>& stages) {
  StagesText text;
  for (const StageOutcome& stage : stages) {
    text.all += (text.all.empty() ? "" : "; ") + ExportText(stage.name) + ": " +
                std::string(Name(stage.verdict));
    if (stage.verdict == StageVerdict::Fail) {
      text.failed += (text.failed.empty() ? "" : "; ") + ExportText(stage.name);
    }
  }
  return text;
}

std::string ProductIdField(const std::optional<std::uint32_t>& id) {
  return id ? ProductIdText(id) : std::string();
}

// Where the run came from, from id to scenario.
std::vector<CsvField> IdentityFields(const RunIdentity& who) {
  constexpr Column V = Column::Value;
  constexpr Column T = Column::Text;
  return {
      {std::to_string(who.id), V},
      {who.uuid, T},
      {who.started, T},
      {who.ended, T},
      {std::to_string(who.durationMs), V},
      {ExportText(who.host), T},
      {ExportText(who.station.value_or("")), T},
      {ExportText(who.program), T},
      {ExportText(who.version), T},
      {Flag(who.simulated), V},
      {ExportText(who.scenario.value_or("")), T},
  };
}

// A production run's board and operator, last so that the columns before keep their places.
std::vector<CsvField> ProductionFields(const RunIdentity& who) {
  constexpr Column V = Column::Value;
  constexpr Column T = Column::Text;
  return {
      {ExportText(who.serial.value_or("")), T},
      {ExportText(who.operatorName.value_or("")), T},
      {ExportText(who.productionPlan.value_or("")), T},
      {Flag(who.retest), V},
  };
}

// The run itself, from the reference board to its stages.
std::vector<CsvField> OutcomeFields(const RunOutcome& run) {
  constexpr Column V = Column::Value;
  constexpr Column T = Column::Text;
  const bool lockedUp = run.lockUp.threads != LockedThreads::None;
  const StagesText stages = StagesTextOf(run.stages);
  return {
      {run.reference.index == kNoBoard ? "" : std::to_string(run.reference.index), V},
      {ProductIdField(run.reference.productId), V},
      {run.uut.index == kNoBoard ? "" : std::to_string(run.uut.index), V},
      {ProductIdField(run.uut.productId), V},
      {Flag(run.options.checkDioConfig), V},
      {Flag(run.options.checkSlowDio), V},
      {Flag(run.options.checkFifoSize), V},
      {Flag(run.options.verboseLog), V},
      {std::to_string(run.options.clockMHz), V},
      {std::string(Name(run.options.selection)), V},
      {TestsText(run.options.tests), V},
      {std::string(Name(run.verdict)), V},
      {std::string(Name(run.ending)), V},
      {Flag(run.refDisconnected), V},
      {Flag(run.uutDisconnected), V},
      {std::string(Name(run.lockUp.threads)), V},
      {lockedUp ? std::to_string(run.lockUp.board) : "", V},
      {lockedUp ? ExportText(run.lockUp.boardName) : "", T},
      {run.fifo ? std::to_string(run.fifo->measuredBytes) : "", V},
      {run.fifo ? std::to_string(run.fifo->expectedBytes) : "", V},
      {run.fifo ? std::string(Name(run.fifo->verdict)) : "", V},
      {stages.failed, T},
      {stages.all, T},
  };
}

}  // namespace

void CsvHeader(std::ostream& out, CsvColumns columns) {
  // The byte order mark tells a spreadsheet that the file is UTF-8 (without it, Excel reads it
  // as the machine's code page and garbles every non-ASCII name).
  out << "\xEF\xBB\xBF"
         "id,uuid,started,ended,duration_ms,host,station,program,version,simulated,scenario,"
         "reference_index,reference_product_id,uut_index,uut_product_id,check_dio_config,"
         "check_slow_dio,check_fifo_size,verbose_log,clock_mhz,selection,tests,overall,ending,"
         "ref_disconnected,uut_disconnected,lockup_threads,lockup_board,lockup_board_name,"
         "fifo_measured,fifo_expected,fifo_verdict,failed_stages,stages";
  if (columns == CsvColumns::WithProduction) out << ",serial,operator,production_plan,retest";
  out << "\r\n";
}

void CsvRow(const RunRecord& record, std::ostream& out, CsvColumns columns) {
  std::vector<CsvField> fields = IdentityFields(record.identity);
  std::vector<CsvField> outcome = OutcomeFields(record.outcome);
  std::vector<CsvField> production;
  if (columns == CsvColumns::WithProduction) production = ProductionFields(record.identity);
  for (std::vector<CsvField>* more : {&outcome, &production}) {
    fields.insert(fields.end(), std::make_move_iterator(more->begin()),
                  std::make_move_iterator(more->end()));
  }
  bool first = true;
  for (const auto& [field, column] : fields) {
    out << (first ? "" : ",") << Csv(field, column);
    first = false;
  }
  out << "\r\n";
}

}  // namespace station::records
