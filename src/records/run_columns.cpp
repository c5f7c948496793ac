/*
 * Turns a RunRecord into the values of one runs row, in the order of kRunColumns. Small helpers
 * convert each field to a ColumnValue, and each value is placed by its column's name, so the order
 * of the calls does not matter. ReadRunRow is the counterpart and has to agree on every encoding.
 * The identity's `id` and `station` have no column here.
 */
#include "records/run_columns.h"

namespace station::records {

namespace {

ColumnValue Number(std::int64_t value) {
  return value;
}

ColumnValue Flag(bool value) {
  return std::int64_t{value ? 1 : 0};
}

template <typename T>
ColumnValue Optional(const std::optional<T>& value) {
  // An absent value becomes monostate, which keeps it apart from a zero or an empty string that
  // was really given.
  if (!value) return std::monostate{};
  if constexpr (std::is_integral_v<T>) {
    return static_cast<std::int64_t>(*value);
  } else {
    return std::string(*value);
  }
}

template <typename Enum>
ColumnValue NameOf(Enum value) {
  // Enums are stored by name, which ReadRunRow turns back with FromName.
  return std::string(Name(value));
}

}  // namespace

std::array<ColumnValue, kRunColumns.size()> RunColumnValues(const RunRecord& record,
                                                            const std::string& uuid) {
  const RunIdentity& who = record.identity;
  const RunOutcome& run = record.outcome;
  const bool lockedUp = run.lockUp.threads != LockedThreads::None;
  const std::optional<FifoCheckResult>& fifo = run.fifo;
  std::array<ColumnValue, kRunColumns.size()> values;
  // A name that is not in kRunColumns matches nothing and its value is dropped without an error,
  // unlike RunColumn, which fails to compile. A new column needs a line here too.
  const auto set = [&](std::string_view column, ColumnValue value) {
    for (std::size_t i = 0; i < kRunColumns.size(); ++i) {
      if (kRunColumns[i] == column) values[i] = std::move(value);
    }
  };
  set("started", who.started);
  set("ended", who.ended);
  set("duration_ms", Number(who.durationMs));
  set("host", who.host);
  set("program", who.program);
  set("version", who.version);
  set("simulated", Flag(who.simulated));
  set("scenario", Optional(who.scenario));
  set("reference_index", Number(run.reference.index));
  set("reference_product_id", Optional(run.reference.productId));
  set("uut_index", Number(run.uut.index));
  set("uut_product_id", Optional(run.uut.productId));
  set("check_dio_config", Flag(run.options.checkDioConfig));
  set("check_slow_dio", Flag(run.options.checkSlowDio));
  set("check_fifo_size", Flag(run.options.checkFifoSize));
  set("verbose_log", Flag(run.options.verboseLog));
  set("clock_mhz", Number(run.options.clockMHz));
  set("selection", NameOf(run.options.selection));
  set("tests", JoinTests(run.options.tests));
  set("overall", NameOf(run.verdict));
  set("ending", NameOf(run.ending));
  set("ref_disconnected", Flag(run.refDisconnected));
  set("uut_disconnected", Flag(run.uutDisconnected));
  set("lockup_threads", NameOf(run.lockUp.threads));
  // Without a lock-up both columns keep the default ColumnValue; ReadRunRow takes the board only
  // when its column is not null.
  if (lockedUp) {
    set("lockup_board", Number(run.lockUp.board));
    set("lockup_board_name", run.lockUp.boardName);
  }
  // The three are set together or not at all: ReadRunRow decides by fifo_verdict alone whether a
  // check took place.
  if (fifo) {
    set("fifo_measured", Number(fifo->measuredBytes));
    set("fifo_expected", Number(fifo->expectedBytes));
    set("fifo_verdict", NameOf(fifo->verdict));
  }
  set("uuid", uuid);
  set("serial", Optional(who.serial));
  set("operator_name", Optional(who.operatorName));
  set("production_plan", Optional(who.productionPlan));
  set("retest", Flag(who.retest));
  return values;
}

}  // namespace station::records
