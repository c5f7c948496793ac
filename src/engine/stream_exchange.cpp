#include "engine/stream_exchange.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "device/ports.h"
#include "engine/io_threads.h"
#include "engine/lent_clock.h"
#include "engine/run_outcome_notes.h"
#include "engine/sequence_aborts.h"

namespace station {

namespace {

// Configures both boards the way every step of a test does: reference on port C, UUT on port D.
// True when either call failed.
bool ConfigureBoth(Station& station, std::uint8_t triMask) {
  bool failed =
      station.calls.ConfigureDio(station.roles.RefBoard.load(), kPortC, kAllOnes, triMask);
  failed |= station.calls.ConfigureDio(station.roles.UutBoard.load(), kPortD, kAllOnes, triMask);
  return failed;
}

// The test being run: its number, its row of the plan and its line in the result pane.
struct StreamTest {
  int n = 0;
  const TestPlanEntry& row;
  LineIndex line;
};

struct StreamThreads {
  std::shared_ptr<TWriteThread> writer;
  std::shared_ptr<TReadThread> reader;
};

// Which of the two threads had ended when the watchdog loop was left.
enum class ThreadsEnded {
  Both,        // the test finished; its verdict stands on what the threads found
  WriterOnly,  // the reader locked up
  ReaderOnly,  // the writer locked up
  Neither,     // both locked up
};

// The watch's start and its limit, on the clock: what the threads' stamps are judged against.
struct WatchTimes {
  std::int64_t start = 0;
  std::int64_t deadline = 0;  // counts after the start

  bool InTime(std::int64_t stamp) const { return stamp - start <= deadline; }
};

// A thread that ended after the watchdog's time counts as locked up, as it would have had the
// watch been there to see it.
ThreadsEnded WhichThreadsEnded(TWriteThread& writer, TReadThread& reader, const WatchTimes& times) {
  const bool writerDone = IsThreadDone(writer) && times.InTime(writer.EndedAt());
  const bool readerDone = IsThreadDone(reader) && times.InTime(reader.EndedAt());
  if (writerDone && readerDone) return ThreadsEnded::Both;
  if (writerDone) return ThreadsEnded::WriterOnly;
  if (readerDone) return ThreadsEnded::ReaderOnly;
  return ThreadsEnded::Neither;
}

void ReportLockUp(Station& station, ThreadsEnded ended, const TestPlanEntry& row,
                  std::shared_ptr<TWriteThread>& writer, std::shared_ptr<TReadThread>& reader) {
  Log& log = station.log;
  if (ended == ThreadsEnded::Neither) {
    log.LogLine("Both DIO threads locked up.");
    // Both are asked to stop, so that closing the devices lets them end.
    writer->RequestStop();
    reader->RequestStop();
    station.givenUp.Keep(std::move(writer));
    station.givenUp.Keep(std::move(reader));
  } else if (ended == ThreadsEnded::WriterOnly) {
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

// The test in the run's outcome: its verdict and what its reader found; after a lock-up, which
// threads were given up and on which board (for both, the writer's).
void NoteStreamTest(RunOutcome& outcome, int n, bool failed, const TReadThread* reader) {
  FastDioTestOutcome test{n, failed ? StageVerdict::Fail : StageVerdict::Pass, 0, 0, 0};
  if (reader != nullptr) {
    test.mismatches = reader->Mismatches();
    test.highMask = reader->HighMask();
    test.lowMask = reader->LowMask();
  }
  outcome.fastDio.push_back(test);
  NoteStage(outcome, kStageFastDioTest + std::to_string(n), failed);
}

void NoteLockUp(RunOutcome& outcome, Station& station, ThreadsEnded ended,
                const TestPlanEntry& row) {
  const LockedThreads threads = ended == ThreadsEnded::Neither      ? LockedThreads::Both
                                : ended == ThreadsEnded::WriterOnly ? LockedThreads::Reader
                                                                    : LockedThreads::Writer;
  const DeviceIndex board = threads == LockedThreads::Reader ? row.Reader : row.Writer;
  outcome.ending = RunEnding::LockUp;
  outcome.lockUp = LockUpOutcome{threads, board, station.calls.BoardName(board)};
}

// Real time: how long the threads of a test whose board went away get to end once their streams
// are closed; one that has not ended by then is given up like a locked-up thread.
constexpr auto kEndAfterDisconnection = std::chrono::seconds(2);

// A board of the test is gone: its partner would wait for words that never come until the
// watchdog blamed it. Both threads (when started) are stopped and their streams closed, so that
// blocked frames return at once, and the test ends as the disconnection of the board that went,
// its line and the stage's head marked.
void EndOnDisconnection(SequenceContext& context, Station& station, const StreamTest& test,
                        StreamThreads threads) {
  const TestPlanEntry& row = test.row;
  auto& [writer, reader] = threads;
  if (writer && writer->BoardRemoved()) station.calls.NoteDisconnect(row.Writer);
  if (reader && reader->BoardRemoved()) station.calls.NoteDisconnect(row.Reader);
  if (writer && reader) {
    writer->RequestStop();
    reader->RequestStop();
    // A gone board's close fails, and either close may fail on a stream that has already ended:
    // the disconnection is the verdict, whatever these return.
    static_cast<void>(station.library->DIO_StreamClose(row.Writer));
    static_cast<void>(station.library->DIO_StreamClose(row.Reader));
    if (!writer->WaitFor(kEndAfterDisconnection)) station.givenUp.Keep(std::move(writer));
    if (!reader->WaitFor(kEndAfterDisconnection)) station.givenUp.Keep(std::move(reader));
  }
  NoteStreamTest(context.outcome, test.n, true, nullptr);
  AbortDisconnected(context, station);
  station.log.MarkLine(test.line, true);
  station.log.MarkLine(context.stageHead, true);
}

// Clears the path, opens both streams, sets their clocks and configures both boards for the
// test. True when a call that counts failed; each failure is already in the pane.
bool PrepareBoards(Station& station, const TestPlanEntry& row) {
  DeviceCalls& calls = station.calls;
  bool failed = calls.ClearPath(row.Writer, row.Reader);
  // Tristating and releasing around the opens only prepares the lines: a failure is already in
  // the pane, and the configuration with tristate mask 1 below is the one that counts.
  static_cast<void>(ConfigureBoth(station, kAllPortsTristated));
  if (calls.OpenStream(row.Writer, false)) failed = true;
  if (calls.OpenStream(row.Reader, true)) failed = true;
  static_cast<void>(ConfigureBoth(station, 0x00));
  if (calls.SetStreamClocks(row.Writer, 0.0, StreamClockHz(row.WriterClockMHz))) failed = true;
  if (calls.SetStreamClocks(row.Reader, StreamClockHz(row.ReaderClockMHz), 0.0)) failed = true;
  if (ConfigureBoth(station, 0x01)) failed = true;
  return failed;
}

// Fills the buffers, then starts the reader and, a millisecond later, the writer.
StreamThreads StartThreads(Station& station, const TestPlanEntry& row, Clock& clock,
                           const std::shared_ptr<LentClock>& lentClock,
                           const StreamBuffers& buffers) {
  FillWalkingZero(*buffers.WriteBuffer);
  // Every test writes the same pattern: without this, words a previous test read would pass for
  // words this one never received.
  FillUndeliverable(*buffers.ReadBuffer, *buffers.WriteBuffer);
  const StreamThreadResources resources{station.library, buffers, station.log.Queue(),
                                        station.verboseLog, lentClock};
  StreamThreads threads;
  threads.writer = std::make_shared<TWriteThread>(resources, station.roles);
  threads.writer->DeviceIndex = row.Writer;
  threads.reader = std::make_shared<TReadThread>(resources, station.roles);
  threads.reader->DeviceIndex = row.Reader;
  threads.reader->Start();
  clock.Sleep1ms();
  threads.writer->Start();
  return threads;
}

// When, on the clock, the watch had its answer: both threads ended (the later end), or a thread
// found its board gone (the earlier find). Nothing while neither has happened.
std::optional<std::int64_t> AnsweredAt(TWriteThread& writer, TReadThread& reader) {
  std::optional<std::int64_t> at;
  const auto keepEarlier = [&at](std::int64_t stamp) { at = at ? std::min(*at, stamp) : stamp; };
  if (writer.BoardRemoved()) keepEarlier(writer.RemovedAt());
  if (reader.BoardRemoved()) keepEarlier(reader.RemovedAt());
  // The reader is asked only once the writer is done.
  if (IsThreadDone(writer) && IsThreadDone(reader)) {
    keepEarlier(std::max(writer.EndedAt(), reader.EndedAt()));
  }
  return at;
}

// Waits a millisecond at a time, the operator's side kept live, until both threads have ended, a
// thread found its board gone, or the watchdog's time has passed; says once that the test is
// slow. The threads' stamps date what they did: a window loop held for longer than the notice or
// the watchdog (a menu held open, a caption dragged) while they ended in time changes nothing.
WatchTimes WatchThreads(const StreamThreads& threads, Log& log, Console& console, Clock& clock) {
  TWriteThread& writer = *threads.writer;
  TReadThread& reader = *threads.reader;
  const std::int64_t frequency = clock.Frequency();
  const WatchTimes times{clock.Counter(), kWatchdogSeconds * frequency};
  bool noticePending = true;
  for (;;) {
    clock.Sleep1ms();
    console.ProcessMessages();
    // Read before the threads are asked: one that ends meanwhile is judged by its own stamp.
    const std::int64_t elapsed = clock.Counter() - times.start;
    const std::optional<std::int64_t> answeredAt = AnsweredAt(writer, reader);
    const std::int64_t took = answeredAt ? *answeredAt - times.start : elapsed;
    if (noticePending && took > kSlowNoticeSeconds * frequency) {
      log.LogLine("\tIf this doesn't lock up, the test may need to be re-run...");
      noticePending = false;
    }
    if (answeredAt || elapsed > times.deadline) return times;
  }
}

// A board found gone before the watchdog's time ends the test as its disconnection.
bool BoardGoneInTime(const StreamThreads& threads, const WatchTimes& times) {
  const auto goneInTime = [&times](const TIOThread& thread) {
    return thread.BoardRemoved() && times.InTime(thread.RemovedAt());
  };
  return goneInTime(*threads.writer) || goneInTime(*threads.reader);
}

// Both threads ended: the verdict stands on the calls and on what the threads found.
void FinishTest(SequenceContext& context, Station& station, const StreamTest& test,
                StreamThreads threads, bool failed) {
  if (threads.writer->Failed() || threads.reader->Failed()) failed = true;
  NoteStreamTest(context.outcome, test.n, failed, threads.reader.get());
  threads.writer.reset();
  threads.reader.reset();
  station.log.MarkLine(test.line, failed);
  if (failed) context.stageFailed = true;
}

// The watchdog's time passed with a thread still running: the threads that did not end are given
// up, the run fails and every device is closed.
void EndOnLockUp(SequenceContext& context, Station& station, const StreamTest& test,
                 ThreadsEnded ended, StreamThreads threads) {
  NoteStreamTest(context.outcome, test.n, true,
                 ended == ThreadsEnded::ReaderOnly ? threads.reader.get() : nullptr);
  NoteLockUp(context.outcome, station, ended, test.row);
  ReportLockUp(station, ended, test.row, threads.writer, threads.reader);
  station.log.MarkLine(test.line, true);
  station.log.MarkLine(context.stageHead, true);
  context.result = kFail;
  CloseEveryDevice(*station.library);
}

}  // namespace

double StreamClockHz(std::uint32_t mhz) {
  return static_cast<double>(static_cast<std::int32_t>(mhz << 20));
}

void FillWalkingZero(StreamBuffer& buffer) {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    buffer[i] = static_cast<std::uint16_t>(~(1u << (i % 16)));
  }
}

void FillUndeliverable(StreamBuffer& read, const StreamBuffer& written) {
  for (std::size_t i = 0; i < read.size() && i < written.size(); ++i) {
    read[i] = static_cast<std::uint16_t>(~written[i]);
  }
}

void RunStreamTest(int n, SequenceContext& context, Station& station, Console& console,
                   Clock& clock, const StreamBuffers& buffers) {
  // A test number outside the plan names no test.
  if (n < 0 || n >= static_cast<int>(station.plan.size())) return;
  Log& log = station.log;
  log.LogDetail("\r\n-------- Test " + std::to_string(n) + " --------");
  TestPlanEntry& row = station.plan[static_cast<std::size_t>(n)];
  ApplySliderClock(row, static_cast<std::uint32_t>(console.SliderPosition()));
  if (!IsPlanEntryRunnable(row, station.roles)) return;
  ++context.streamTestsStarted;

  const StreamTest test{n, row, log.LogLine("\r\n" + DescribePlanEntry(station.plan, n))};
  bool failed = PrepareBoards(station, row);
  if (station.flags.Any()) {
    EndOnDisconnection(context, station, test, {});
    return;
  }

  // Lent until the test returns, while a thread given up may run on.
  const ClockLoan loan(clock);
  StreamThreads threads = StartThreads(station, row, clock, loan.Lent(), buffers);
  const WatchTimes times = WatchThreads(threads, log, console, clock);
  if (BoardGoneInTime(threads, times)) {
    EndOnDisconnection(context, station, test, std::move(threads));
    return;
  }

  if (ConfigureBoth(station, kAllPortsTristated)) failed = true;
  console.ProcessMessages();
  const ThreadsEnded ended = WhichThreadsEnded(*threads.writer, *threads.reader, times);
  if (ended == ThreadsEnded::Both) {
    FinishTest(context, station, test, std::move(threads), failed);
  } else {
    EndOnLockUp(context, station, test, ended, std::move(threads));
  }
}

}  // namespace station
