/*
 * Writes run records as plain text for people to read. PrintListing gives one line per summary;
 * PrintRecord gives a full report of one record, from its identity, boards and options through the
 * verdict and the findings of each check to the saved panes. The small helpers above them turn
 * single values into words. Both print straight to the stream and return nothing, so a caller that
 * cares about a failed write must look at the stream itself.
 */
#include "records/tool/record_text.h"

#include <cstdio>
#include <string>

#include "records/figure_text.h"
#include "records/outcome_names.h"
#include "records/shown_text.h"

namespace station::records {

namespace {

std::string Duration(std::int64_t ms) {
  char text[32];
  // Splits milliseconds into seconds and a three-digit rest: 61005 becomes "61.005 s". Without the
  // zero padding it would read 61.5. The casts match %lld whatever type std::int64_t is on the
  // platform.
  std::snprintf(text, sizeof text, "%lld.%03lld s", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return text;
}

std::string OnOff(bool on) {
  return on ? "on" : "off";
}

std::string BoardText(const BoardIdentity& board) {
  // This index means no board, so the product ID is left out as well instead of being shown for a
  // board that was not there.
  if (board.index == 0xFFFFFFFFu) return "none";
  return "index " + std::to_string(board.index) + ", product ID " + ProductIdText(board.productId);
}

// Gives the selection's name and then the test numbers in their stored order: tests 0 and 2 add "
// 0, 2", an empty list adds " (none)".
std::string TestsText(const RunOptions& options) {
  std::string text(Name(options.selection));
  text += options.tests.empty() ? " (none)" : "";
  for (std::size_t i = 0; i < options.tests.size(); ++i) {
    text += (i == 0 ? " " : ", ") + std::to_string(options.tests[i]);
  }
  return text;
}

std::string EndingText(const RunOutcome& run) {
  std::string text(Name(run.ending));
  if (run.ending == RunEnding::Disconnection) {
    // Both flags are tested together first; otherwise a run that lost both boards would name the
    // reference board alone.
    text += run.refDisconnected && run.uutDisconnected ? " (both boards)"
            : run.refDisconnected                      ? " (reference board)"
                                                       : " (board under test)";
  }
  // Adds which threads locked up and on which board, with "threads" in the plural only for Both.
  // Other endings get their bare name.
  if (run.ending == RunEnding::LockUp) {
    text += " (" + std::string(Name(run.lockUp.threads)) + " thread";
    text += run.lockUp.threads == LockedThreads::Both ? "s" : "";
    text += " on " + run.lockUp.boardName + ", index " + std::to_string(run.lockUp.board) + ")";
  }
  return text;
}

// A record from before the station checked its lines against the written word says so.
std::string HeldText(const std::optional<HeldLines>& held) {
  if (!held) return "held lines not checked";
  return "held low " + HexMask(held->low, 8) + ", held high " + HexMask(held->high, 8);
}

}  // namespace

// Prints the summaries in the order given, with no heading; an empty list prints nothing.
void PrintListing(const std::vector<RecordSummary>& summaries, std::ostream& out) {
  for (const RecordSummary& summary : summaries) {
    const RunIdentity& who = summary.identity;
    // Each optional part brings its own two leading spaces, so a missing one leaves no gap in the
    // line. The simulated and retest marks appear only when they are set.
    out << who.id << "  " << who.started << "  " << Duration(who.durationMs) << "  "
        << Name(summary.verdict) << "  " << Name(summary.ending) << "  " << who.host
        << (who.station ? "  station " + EscapeControls(*who.station) : "")
        << (who.simulated ? "  simulated" : "")
        << (who.serial ? "  serial " + EscapeControls(*who.serial) : "")
        << (who.retest ? "  retest" : "")
        << (who.operatorName ? "  operator " + EscapeControls(*who.operatorName) : "") << '\n';
  }
}

void PrintRecord(const RunRecord& record, std::ostream& out, bool withDetail) {
  const RunIdentity& who = record.identity;
  const RunOutcome& run = record.outcome;
  // Optional lines carry their line end inside the condition, so a missing field leaves no blank
  // line. The retest mark is part of the serial line and is not shown without a serial, unlike in
  // the listing.
  out << "Record: " << who.id << '\n'
      << "Started: " << who.started << '\n'
      << "Ended: " << who.ended << '\n'
      << "Duration: " << Duration(who.durationMs) << '\n'
      << "Host: " << who.host << '\n'
      << (who.station ? "Station: " + EscapeControls(*who.station) + '\n' : "")
      << "Program: " << who.program << ' ' << who.version << '\n'
      << "Bench: " << (who.simulated ? "simulated" : "real boards")
      << (who.scenario ? " (scenario " + *who.scenario + ")" : "") << '\n'
      << (who.serial
              ? "Serial: " + EscapeControls(*who.serial) + (who.retest ? " (retest)" : "") + '\n'
              : "")
      << (who.operatorName ? "Operator: " + EscapeControls(*who.operatorName) + '\n' : "")
      << (who.productionPlan ? "Production plan: " + EscapeControls(*who.productionPlan) + '\n'
                             : "")
      << "Reference board: " << BoardText(run.reference) << '\n'
      << "Board under test: " << BoardText(run.uut) << '\n'
      << "Options: Basic Config " << OnOff(run.options.checkDioConfig) << ", Slow DIO "
      << OnOff(run.options.checkSlowDio) << ", FIFO size " << OnOff(run.options.checkFifoSize)
      << ", VerboseLog " << OnOff(run.options.verboseLog) << ", clock " << run.options.clockMHz
      << " MHz\n"
      << "Tests: " << TestsText(run.options) << '\n'
      << "Overall: " << Name(run.verdict) << '\n'
      << "Ended as: " << EndingText(run) << '\n';
  for (const StageOutcome& stage : run.stages) {
    out << "Stage: " << stage.name << ": " << Name(stage.verdict) << '\n';
  }
  for (const SlowDioPassOutcome& pass : run.slowDio) {
    // The masks of an aborted pass are not printed; the line says there is no stuck-bit report,
    // and the continue skips the normal line. The mismatches counted up to then are still shown.
    if (pass.aborted) {
      out << "Slow DIO pass " << pass.pass << ": aborted by the disconnection, " << pass.mismatches
          << " mismatches, no stuck-bit report\n";
      continue;
    }
    out << "Slow DIO pass " << pass.pass << ": " << pass.mismatches << " mismatches, stuck high "
        << HexMask(pass.stuckHigh, 8) << ", stuck low " << HexMask(pass.stuckLow, 8) << ", complex "
        << HexMask(pass.complex, 8) << ", " << HeldText(pass.held) << '\n';
  }
  // One line per test outcome in stored order; a run without Fast DIO outcomes prints none.
  for (const FastDioTestOutcome& test : run.fastDio) {
    out << "Fast DIO test " << test.test << ": " << Name(test.verdict) << ", " << test.mismatches
        << " mismatches, high mask " << HexMask(test.highMask, 4) << ", low mask "
        << HexMask(test.lowMask, 4) << '\n';
  }
  // The check is optional in a record, and without it the line is left out rather than printed
  // with zeros.
  if (run.fifo) {
    out << "FIFO check: measured " << run.fifo->measuredBytes << " bytes, expected "
        << run.fifo->expectedBytes << " bytes: " << Name(run.fifo->verdict) << '\n';
  }
  // The size of the detail pane is given even when the pane itself is not printed, so the reader
  // can tell that there is more to ask for.
  out << "Detail pane: " << run.detailPane.size() << " lines\n" << kResultPaneSeparator << '\n';
  for (const std::string& line : run.resultPane) out << line << '\n';
  // The separator below belongs to the detail pane, so the return comes before it and the short
  // report ends with the result pane.
  if (!withDetail) return;
  out << kDetailPaneSeparator << '\n';
  for (const std::string& line : run.detailPane) out << line << '\n';
}

}  // namespace station::records
