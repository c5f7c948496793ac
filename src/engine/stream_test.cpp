/*
 * Runs one entry of the test plan: a write thread on one board and a read thread on the other,
 * with the calling thread polling both against a deadline. Ports, streams and clocks are set up
 * before either thread starts. The verdict goes to the test's log line and the sequence context. A
 * thread still running after the deadline is moved into station.givenUp, and the devices are
 * closed.
 */
#include "engine/stream_test.h"

#include <memory>
#include <string>

#include "engine/io_threads.h"

namespace station {

namespace {

constexpr std::uint8_t kRefOut = 4;
constexpr std::uint8_t kUutOut = 8;

// Configures both boards the way every step of a test does: reference on port C, UUT on port D.
// True when either call failed.
bool ConfigureBoth(Station& station, std::uint8_t triMask) {
  bool failed =
      station.calls.ConfigureDio(station.roles.RefBoard.load(), kRefOut, kAllOnes, triMask);
  // Runs even when the first call failed: |= does not short-circuit.
  failed |= station.calls.ConfigureDio(station.roles.UutBoard.load(), kUutOut, kAllOnes, triMask);
  return failed;
}

// True when the call failed, after logging it.
bool SetClocks(Station& station, DeviceIndex board, double readClock, double writeClock) {
  const ResultCode code = station.library->DIO_StreamSetClocks(board, &readClock, &writeClock);
  if (code == kSuccess) return false;
  station.log.LogLine("Error " + std::to_string(code) + " setting clocks on " +
                      station.calls.BoardName(board) + ".");
  return true;
}

// doneMask has bit 0 for a finished writer and bit 1 for a finished reader; the caller returns on
// 3, so the last branch means 2. Both pointers are empty afterwards: a stuck thread's goes to
// givenUp, a finished one's is released.
void ReportLockUp(Station& station, int doneMask, const TestPlanEntry& row,
                  std::shared_ptr<TWriteThread>& writer, std::shared_ptr<TReadThread>& reader) {
  Log& log = station.log;
  if (doneMask == 0) {
    log.LogLine("Both DIO threads locked up.");
    // Both are asked to stop, so that closing the devices lets them end.
    writer->RequestStop();
    reader->RequestStop();
    station.givenUp.Keep(std::move(writer));
    station.givenUp.Keep(std::move(reader));
  } else if (doneMask == 1) {
    log.LogLine("DIO read thread locked up on " + station.calls.BoardName(row.Reader) + ".");
    reader->RequestStop();
    writer.reset();
    station.givenUp.Keep(std::move(reader));
  } else {
    log.LogLine("DIO write thread locked up on " + station.calls.BoardName(row.Writer) + ".");
    writer->RequestStop();
    reader.reset();
    station.givenUp.Keep(std::move(writer));
  }
  log.LogLine("");
  log.LogLine("PLEASE UNPLUG. The test can't continue.");
  log.LogLine("");
  log.LogLine(
      "If this happens too many times, you'll also need to close and rerun this test, or it'll "
      "crash/lock up/etc.");
}

}  // namespace

// A megahertz counts as 2^20 Hz here: 40 gives 41,943,040. Values up to 2047 stay positive in the
// signed 32-bit step, and 0 stays 0 for a board that makes no clock.
double StreamClockHz(std::uint32_t mhz) {
  return static_cast<double>(static_cast<std::int32_t>(mhz << 20));
}

// Each word has one bit clear, moving up a bit a word: 0xFFFE, 0xFFFD, up to 0x7FFF at index 15,
// then 0xFFFE again at 16.
void FillWalkingZero(StreamBuffer& buffer) {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    buffer[i] = static_cast<std::uint16_t>(~(1u << (i % 16)));
  }
}

void RunStreamTest(int n, SequenceContext& context, Station& station, Console& console,
                   Clock& clock, const StreamBuffers& buffers) {
  // A test number outside the plan names no test.
  if (n < 0 || n >= static_cast<int>(station.plan.size())) return;
  Log& log = station.log;
  log.LogDetail("\r\n-------- Test " + std::to_string(n) + " --------");
  TestPlanEntry& row = station.plan[static_cast<std::size_t>(n)];
  // row refers into station.plan, so the description below is built from the row as this call
  // leaves it.
  ApplySliderClock(row, static_cast<std::uint32_t>(console.SliderPosition()));
  if (!IsPlanEntryRunnable(row, station.roles)) return;

  const LineIndex testLine = log.LogLine("\r\n" + DescribePlanEntry(station.plan, n));
  // A setup failure is only remembered here: the threads still run, and it shows in the verdict.
  bool failed = false;
  bool noticePending = true;

  ConfigureBoth(station, 0xFF);
  if (station.calls.OpenStream(row.Writer, false)) failed = true;
  if (station.calls.OpenStream(row.Reader, true)) failed = true;
  ConfigureBoth(station, 0x00);
  if (SetClocks(station, row.Writer, 0.0, StreamClockHz(row.WriterClockMHz))) failed = true;
  if (SetClocks(station, row.Reader, StreamClockHz(row.ReaderClockMHz), 0.0)) failed = true;
  if (ConfigureBoth(station, 0x01)) failed = true;

  FillWalkingZero(*buffers.WriteBuffer);
  const StreamThreadResources resources{station.library, buffers, log.Queue(), station.verboseLog};
  auto writer = std::make_shared<TWriteThread>(resources, station.roles);
  writer->DeviceIndex = row.Writer;
  auto reader = std::make_shared<TReadThread>(resources, station.roles);
  reader->DeviceIndex = row.Reader;
  // The reader gets about a millisecond's head start on the writer; nothing confirms that it is
  // already waiting.
  reader->Start();
  clock.Sleep1ms();
  writer->Start();

  const std::int64_t start = clock.Counter();
  const std::int64_t frequency = clock.Frequency();
  // Counted in counter ticks, like elapsed, so the loop compares without dividing.
  const std::int64_t deadline = kWatchdogSeconds * frequency;
  for (;;) {
    clock.Sleep1ms();
    console.ProcessMessages();
    const std::int64_t elapsed = clock.Counter() - start;
    if (noticePending && elapsed > kSlowNoticeSeconds * frequency) {
      log.LogLine("\tIf this doesn't lock up, the test may need to be re-run...");
      noticePending = false;
    }
    // The reader is asked only once the writer is done.
    if (IsThreadDone(*writer) && IsThreadDone(*reader)) break;
    // Tested after the done check, so threads found finished on the pass that crosses the deadline
    // still count as finished.
    if (elapsed > deadline) break;
  }

  if (ConfigureBoth(station, 0xFF)) failed = true;
  console.ProcessMessages();

  // Asked afresh, so a thread that ended after the loop gave up still counts: 1 is the writer, 2
  // the reader, 3 both.
  const int doneMask = (IsThreadDone(*writer) ? 1 : 0) + (IsThreadDone(*reader) ? 2 : 0);
  if (doneMask == 3) {
    if (writer->Failed() || reader->Failed()) failed = true;
    writer.reset();
    reader.reset();
    log.MarkLine(testLine, failed);
    // Only ever set here, so a pass does not wipe out an earlier test's failure.
    if (failed) context.stageFailed = true;
    return;
  }

  ReportLockUp(station, doneMask, row, writer, reader);
  log.MarkLine(testLine, true);
  log.MarkLine(context.stageHead, true);
  context.result = kFail;
  // Comes after ReportLockUp, so the stop requests are in place before the devices close.
  CloseEveryDevice(*station.library);
}

}  // namespace station
