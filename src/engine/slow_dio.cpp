#include "engine/slow_dio.h"

#include "device/ports.h"
#include "engine/run_outcome_notes.h"
#include "engine/sequence_aborts.h"
#include "log/text_format.h"

namespace station {

namespace {

std::string Hex8(std::uint32_t value) {
  return Hex(value, 8);
}

// A bit seen wrong both ways has "more complex errors", and counts as neither high nor low.
struct StuckBits {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  std::uint32_t complex = 0;
};

StuckBits SplitStuckBits(const SlowDioPassState& pass) {
  const std::uint32_t complex = pass.stuckHigh & pass.stuckLow;
  return StuckBits{pass.stuckHigh & ~complex, pass.stuckLow & ~complex, complex};
}

// The pass's verdict and masks in the run's outcome, before the report forgets them. An aborted
// pass writes no report, so its masks are not kept either.
void NoteSlowDioPass(SequenceContext& context, bool failed, bool aborted = false) {
  const StuckBits bits = aborted ? StuckBits{} : SplitStuckBits(context.slowDio);
  const HeldLines held = aborted ? HeldLines{} : context.slowDio.held;
  RunOutcome& outcome = context.outcome;
  const int number = static_cast<int>(outcome.slowDio.size()) + 1;
  outcome.slowDio.push_back(SlowDioPassOutcome{number, context.slowDio.mismatchCount, bits.high,
                                               bits.low, bits.complex, aborted, held});
  NoteStage(outcome, kStageSlowDioPass + std::to_string(number), failed);
}

}  // namespace

std::uint32_t SlowDioPattern(int i) {
  if (i < 256) return static_cast<std::uint32_t>(i) * 0x01010101u;
  if (i < 288) {
    const int bits = i - 256;
    return bits == 0 ? 0u : (kAllOnes >> (32 - bits));
  }
  return kAllOnes << (i - 288);
}

void CompareWord(std::uint32_t received, std::uint32_t driven, SequenceContext& context, Log& log) {
  if (received == driven) return;
  SlowDioPassState& pass = context.slowDio;
  context.stageFailed = true;
  if (pass.mismatchCount == 0) {
    log.LogLine("Mismatch: " + Hex8(received) + " XOR " + Hex8(driven) + " = " +
                Hex8(received ^ driven));
  } else if (pass.mismatchCount == 1) {
    log.LogLine("More mismatches...");
  }
  ++pass.mismatchCount;
  pass.stuckHigh |= received & ~driven;
  pass.stuckLow |= driven & ~received;
}

// A line held on the cable (or by a driver that does not drive) is read alike by both boards, so
// it never makes a mismatch: it shows only against the written word. Where the two boards
// disagree, one board's input is at fault and the mismatch already reports it; such a line is
// not held, whichever board read the written word. So a held line is never also reported as a
// bit that may be stuck, and it fails the pass without adding to the mismatch count.
void CompareWithWritten(std::uint32_t written, std::uint32_t received, std::uint32_t driven,
                        SequenceContext& context) {
  const std::uint32_t held = ~(received ^ driven) & (driven ^ written);
  if (held == 0) return;
  context.stageFailed = true;
  context.slowDio.held.low |= held & written;
  context.slowDio.held.high |= held & ~written;
}

void ReportHeldLines(SequenceContext& context, Log& log) {
  HeldLines& held = context.slowDio.held;
  if (held.low != 0) {
    log.LogLine("Lines that did not follow the written word, held low: " + Hex8(held.low));
  }
  if (held.high != 0) {
    log.LogLine("Lines that did not follow the written word, held high: " + Hex8(held.high));
  }
  held = HeldLines{};
}

void ReportStuckBits(SequenceContext& context, Log& log) {
  SlowDioPassState& pass = context.slowDio;
  const StuckBits bits = SplitStuckBits(pass);
  if (bits.high != 0) log.LogLine("Bits that may be stuck high: " + Hex8(bits.high));
  if (bits.low != 0) log.LogLine("Bits that may be stuck low: " + Hex8(bits.low));
  // Through the queue, like a worker's line: it lands after the lines logged directly meanwhile.
  if (bits.complex != 0)
    log.LogFromThread("Bits with more complex errors: " + Hex(bits.complex, 4));
  pass.stuckHigh = 0;
  pass.stuckLow = 0;
}

bool SlowDioPass(SequenceContext& context, Station& station, const std::string& head,
                 DeviceIndex abcBoard, DeviceIndex dBoard) {
  Log& log = station.log;
  DeviceCalls& calls = station.calls;
  const DeviceIndex ref = station.roles.RefBoard.load();
  const DeviceIndex uut = station.roles.UutBoard.load();
  const std::uint8_t uutOut = uut == abcBoard ? kPortsAbc : kPortD;
  const std::uint8_t refOut = ref == abcBoard ? kPortsAbc : kPortD;

  context.stageHead = log.LogLine(head);
  context.stageFailed = false;
  // The board under test is configured first, whichever ports it drives.
  if (calls.ConfigureDio(uut, uutOut, kAllOnes, kNoPortTristated)) context.stageFailed = true;
  if (calls.ConfigureDio(ref, refOut, kAllOnes, kNoPortTristated)) context.stageFailed = true;
  if (context.stageFailed) context.result = kFail;
  context.slowDio = SlowDioPassState{};

  for (int i = 0; i < kSlowDioPatterns; ++i) {
    const std::uint32_t pattern = SlowDioPattern(i);
    std::uint32_t r1 = 0;
    std::uint32_t r2 = 0;
    bool callFailed = calls.WriteDio(abcBoard, pattern);
    callFailed = calls.WriteDio(dBoard, pattern) || callFailed;
    callFailed = calls.ReadDio(abcBoard, r1) || callFailed;
    callFailed = calls.ReadDio(dBoard, r2) || callFailed;
    if (callFailed) context.stageFailed = true;
    // Each side's inputs set against what the driving side reads back of its own outputs; a word
    // from a failed read is compared all the same.
    const std::uint32_t received = (r2 & kLinesAbc) | (r1 & kLinesD);
    const std::uint32_t driven = (r1 & kLinesAbc) | (r2 & kLinesD);
    CompareWord(received, driven, context, log);
    // Against the written word only when every call of the word went through: an unwritten
    // pattern or an unread word would show lines as held that are not.
    if (!callFailed) CompareWithWritten(pattern, received, driven, context);
    if (station.flags.Any()) {
      NoteSlowDioPass(context, true, true);
      AbortDisconnected(context, station);
      log.MarkLine(context.stageHead, true);
      return true;
    }
  }

  if (calls.ConfigureDio(ref, kPortC, kAllOnes, kAllPortsTristated)) context.stageFailed = true;
  if (calls.ConfigureDio(uut, kPortD, kAllOnes, kAllPortsTristated)) context.stageFailed = true;
  log.MarkLine(context.stageHead, context.stageFailed);
  if (context.stageFailed) context.result = kFail;
  NoteSlowDioPass(context, context.stageFailed);
  // The held lines first: they are sure of the line, the stuck bits only suppose an input.
  ReportHeldLines(context, log);
  ReportStuckBits(context, log);
  return false;
}

bool RunSlowDio(SequenceContext& context, Station& station) {
  station.log.LogLine("Slow DIO:");
  const DeviceIndex ref = station.roles.RefBoard.load();
  const DeviceIndex uut = station.roles.UutBoard.load();
  if (SlowDioPass(context, station, "Write ABC, Read D: ", uut, ref)) return true;
  if (SlowDioPass(context, station, "Write D, Read ABC: ", ref, uut)) return true;
  return false;
}

}  // namespace station
