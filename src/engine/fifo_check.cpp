#include "engine/fifo_check.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "engine/fifo_write_thread.h"

namespace station {

namespace {

constexpr std::int32_t kFrameBytes = static_cast<std::int32_t>(FifoFrameWords * 2);
constexpr std::uint8_t kRefOut = 8;
constexpr std::uint8_t kUutOut = 4;

// Reads back what the writer got into the path. The count is read afresh before every further
// frame, so the writer's last frame, held up while the path was full, is read as well. A frame
// that comes back empty means the path does not drain: reading on would only wait out more
// timeouts. True when a frame failed (logged).
bool ReadBack(DeviceCalls& calls, DeviceIndex reader, const TCheckFIFOWriteThread& thread,
              Clock& clock) {
  std::vector<std::uint16_t> frame(FifoFrameWords, 0);
  std::uint32_t bytes = 0;
  if (calls.ReadStreamFrame(reader, FifoFrameWords, frame.data(), bytes)) return true;
  std::int32_t framesRead = 1;
  if (bytes == 0) return false;
  clock.Sleep1ms();
  while (framesRead < thread.FramesAccepted()) {
    bytes = 0;
    if (calls.ReadStreamFrame(reader, FifoFrameWords, frame.data(), bytes)) return true;
    ++framesRead;
    if (bytes == 0) return false;
  }
  return false;
}

// The streams do not run through the port configuration, so a failed configuration leaves the
// measurement standing; its line is already in the pane.
void ConfigureBoth(DeviceCalls& calls, const Roles& roles, std::uint8_t triMask) {
  static_cast<void>(calls.ConfigureDio(roles.RefBoard.load(), kRefOut, kAllOnes, triMask));
  static_cast<void>(calls.ConfigureDio(roles.UutBoard.load(), kUutOut, kAllOnes, triMask));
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

  ConfigureBoth(calls, station.roles, 0xFF);
  // The reader's stream stays closed while the path fills.
  callFailed |= calls.OpenStream(reader, true);
  callFailed |= calls.CloseStream(reader);
  callFailed |= calls.OpenStream(writer, false);
  ConfigureBoth(calls, station.roles, 0x00);

  auto thread =
      std::make_unique<TCheckFIFOWriteThread>(station.library, log.Queue(), station.roles);
  thread->DeviceIndex = writer;
  thread->Start();

  // The path is full once the count stands still across one sleep.
  std::int32_t last = 0;
  for (;;) {
    clock.Sleep1ms();
    const std::int32_t now = thread->FramesAccepted();
    if (now == last) break;
    last = now;
  }
  const std::int32_t bytes = thread->FramesAccepted() * kFrameBytes;
  thread->RequestStop();

  callFailed |= calls.OpenStream(reader, true);
  callFailed |= ReadBack(calls, reader, *thread, clock);
  callFailed |= calls.CloseStream(reader);
  callFailed |= calls.CloseStream(writer);
  thread->Join();
  // Asked once the writer has ended: its failure, at once or on a frame that never drained, means
  // the count is not what the path holds. Its line reaches the pane after the click.
  callFailed |= thread->Failed();
  thread.reset();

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
