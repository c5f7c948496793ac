#include "engine/fifo_check.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "device/ports.h"
#include "engine/fifo_write_thread.h"

namespace station {

namespace {

constexpr std::int32_t kFrameBytes = static_cast<std::int32_t>(FifoFrameWords * 2);

// Sleeps in a row across which the writer must sit inside one frame call, its count unchanged,
// before the path counts as full. One quiet sleep is not enough: on a busy PC a writer that is
// only waiting for the processor looks the same for a millisecond, and a count taken then is short
// by every frame it writes afterwards. 50 ms is far beyond a scheduler's time slice, while a path
// with room takes a frame every 128 us at the check's clock.
constexpr int kQuietSleepsForFullPath = 50;
// Sleeps the read-back waits for a writer that was asked to stop to end once all it started has
// been read: it has only to return from its last frame.
constexpr int kWriterEndSleeps = 2000;

// Waits until the path is full, or the writer has ended (it failed), and returns the frames the
// writer had got in by then.
std::int32_t WaitForFullPath(const TCheckFIFOWriteThread& thread, Clock& clock) {
  std::int32_t last = -1;
  int quietSleeps = 0;
  for (;;) {
    clock.Sleep1ms();
    if (thread.HasEnded()) return thread.FramesAccepted();
    const std::int32_t accepted = thread.FramesAccepted();
    const bool insideFrame = thread.FramesStarted() > accepted;
    if (accepted != last || !insideFrame) {
      last = accepted;
      quietSleeps = 0;
    } else if (++quietSleeps >= kQuietSleepsForFullPath) {
      return accepted;
    }
  }
}

enum class ReadBackOutcome {
  Drained,           // every frame the writer started was read, and the writer has ended
  FrameFailed,       // a read frame failed (logged)
  PathDoesNotDrain,  // a read frame came back empty: reading on would only wait out timeouts
  WriterDidNotEnd,   // all it started was read, yet the writer never returned from its frame
};

// Reads back everything the writer got into the path, so that no word is left for a later run.
// The writer has been asked to stop: it ends after the frame it is in, which may be held up until
// the reader makes room. The frames it started, not those it has counted as accepted, say what
// is on the way: a frame that has gone in but whose call has not yet returned is read as well.
ReadBackOutcome ReadBack(DeviceCalls& calls, DeviceIndex reader,
                         const TCheckFIFOWriteThread& thread, Clock& clock) {
  std::vector<std::uint16_t> frame(FifoFrameWords, 0);
  std::int32_t framesRead = 0;
  int idleSleeps = 0;
  for (;;) {
    // Asked before the count, so that a count read after the end is final.
    const bool ended = thread.HasEnded();
    if (framesRead < thread.FramesStarted()) {
      std::uint32_t bytes = 0;
      if (calls.ReadStreamFrame(reader, FifoFrameWords, frame.data(), bytes)) {
        return ReadBackOutcome::FrameFailed;
      }
      ++framesRead;
      if (bytes == 0) return ReadBackOutcome::PathDoesNotDrain;
      idleSleeps = 0;
      continue;
    }
    if (ended) return ReadBackOutcome::Drained;
    if (++idleSleeps > kWriterEndSleeps) return ReadBackOutcome::WriterDidNotEnd;
    clock.Sleep1ms();
  }
}

// Reference on port D, UUT on port C. The streams do not run through the port configuration, so a
// failed configuration leaves the measurement standing; its line is already in the pane.
void ConfigureBoth(DeviceCalls& calls, const Roles& roles, std::uint8_t triMask) {
  static_cast<void>(calls.ConfigureDio(roles.RefBoard.load(), kPortD, kAllOnes, triMask));
  static_cast<void>(calls.ConfigureDio(roles.UutBoard.load(), kPortC, kAllOnes, triMask));
}

void ReportMismatch(Log& log, std::int32_t refBytes, std::int32_t measured, std::int32_t uutBytes) {
  log.LogLine("Warning:");
  log.LogLine("FIFO size mismatch detected!");
  log.LogLine("Reference board FIFO: " + std::to_string(refBytes / 1024) + "kB");
  log.LogLine("Bytes assumed held in other EP buffers: " +
              FormatGeneral(OtherBufferAllowance / 1024.0) + "kB");
  log.LogLine("Board under test FIFO: " + FormatGeneral(measured / 1024.0) +
              "kB measured, expected " + std::to_string(uutBytes / 1024) + "kB from PID.");
  log.LogLine("Board under test may need to be re-PidForged!");
}

}  // namespace

std::string FormatGeneral(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

FifoCheckResult CheckFifoSizes(DeviceIndex reader, DeviceIndex writer, Station& station,
                               Clock& clock) {
  Log& log = station.log;
  DeviceCalls& calls = station.calls;
  // Every call is checked: a size is reported only when everything it rests on worked.
  bool callFailed = calls.SetStreamClocksBoth(writer, kFifoCheckClockHz);
  callFailed |= calls.SetStreamClocksBoth(reader, 0.0);
  log.LogLine("Checking FIFO sizes...");
  callFailed |= calls.ClearPath(writer, reader);

  ConfigureBoth(calls, station.roles, kAllPortsTristated);
  // The reader's stream stays closed while the path fills.
  callFailed |= calls.OpenStream(reader, true);
  callFailed |= calls.CloseStream(reader);
  callFailed |= calls.OpenStream(writer, false);
  ConfigureBoth(calls, station.roles, 0x00);

  auto thread =
      std::make_unique<TCheckFIFOWriteThread>(station.library, log.Queue(), station.roles);
  thread->DeviceIndex = writer;
  thread->Start();

  const std::int32_t bytes = WaitForFullPath(*thread, clock) * kFrameBytes;
  thread->RequestStop();

  callFailed |= calls.OpenStream(reader, true);
  const ReadBackOutcome readBack = ReadBack(calls, reader, *thread, clock);
  callFailed |= calls.CloseStream(reader);
  callFailed |= calls.CloseStream(writer);
  thread->Join();
  // Asked once the writer has ended: its failure, at once or on a frame that never drained, means
  // the count is not what the path holds. Its line reaches the pane after the click.
  callFailed |= thread->Failed();
  thread.reset();
  if (readBack != ReadBackOutcome::Drained) {
    callFailed = true;
    // Whatever could not be read back is cleared, so that the next run finds an empty path.
    static_cast<void>(calls.ClearPath(writer, reader));
  }

  const std::optional<std::uint32_t> refFifo = calls.QueryFifoBytes(station.roles.RefBoard.load());
  const std::optional<std::uint32_t> uutFifo = calls.QueryFifoBytes(station.roles.UutBoard.load());
  if (callFailed || !refFifo || !uutFifo) {
    log.LogLine("FIFO sizes not compared: the measurement failed.");
    return FifoCheckResult{FifoVerdict::NotMeasured, 0, 0};
  }
  const auto refBytes = static_cast<std::int32_t>(*refFifo);
  const auto uutBytes = static_cast<std::int32_t>(*uutFifo);
  const std::int32_t measured = bytes - refBytes - OtherBufferAllowance;
  if (uutBytes == measured) {
    log.LogLine("FIFO sizes match.");
    return FifoCheckResult{FifoVerdict::Match, measured, uutBytes};
  }
  ReportMismatch(log, refBytes, measured, uutBytes);
  return FifoCheckResult{FifoVerdict::Mismatch, measured, uutBytes};
}

}  // namespace station
