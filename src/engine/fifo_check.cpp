#include "engine/fifo_check.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/fifo_write_thread.h"

namespace station {

namespace {

constexpr std::int32_t kFrameBytes = static_cast<std::int32_t>(FifoFrameWords * 2);

// Reads back what the writer got into the path. The count is read afresh before every further
// frame, so the writer's last frame, held up while the path was full, is read as well. A frame
// that comes back empty means the path does not drain: reading on would only wait out more
// timeouts.
void ReadBack(DeviceLibrary& library, DeviceIndex reader, const TCheckFIFOWriteThread& thread,
              Clock& clock) {
  std::vector<std::uint16_t> frame(FifoFrameWords, 0);
  std::uint32_t bytes = 0;
  library.DIO_StreamFrame(reader, FifoFrameWords, frame.data(), &bytes);
  std::int32_t framesRead = 1;
  if (bytes == 0) return;
  clock.Sleep1ms();
  while (framesRead < thread.FramesAccepted()) {
    bytes = 0;
    library.DIO_StreamFrame(reader, FifoFrameWords, frame.data(), &bytes);
    ++framesRead;
    if (bytes == 0) return;
  }
}

}  // namespace

std::string FormatGeneral(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

void CheckFifoSizes(DeviceIndex reader, DeviceIndex writer, Station& station, Clock& clock) {
  DeviceLibrary& library = *station.library;
  Log& log = station.log;
  DeviceCalls& calls = station.calls;
  const DeviceIndex ref = station.roles.RefBoard.load();
  const DeviceIndex uut = station.roles.UutBoard.load();

  double writerClock = kFifoCheckClockHz;
  library.DIO_StreamSetClocks(writer, &writerClock, &writerClock);
  double readerClock = 0.0;
  library.DIO_StreamSetClocks(reader, &readerClock, &readerClock);
  log.LogLine("Checking FIFO sizes...");

  calls.ConfigureDio(ref, 8, kAllOnes, 0xFF);
  calls.ConfigureDio(uut, 4, kAllOnes, 0xFF);
  // The reader's stream stays closed while the path fills.
  library.DIO_StreamOpen(reader, kStreamOpenRead);
  library.DIO_StreamClose(reader);
  library.DIO_StreamOpen(writer, kStreamOpenWrite);
  calls.ConfigureDio(ref, 8, kAllOnes, 0x00);
  calls.ConfigureDio(uut, 4, kAllOnes, 0x00);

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

  library.DIO_StreamOpen(reader, kStreamOpenRead);
  ReadBack(library, reader, *thread, clock);
  library.DIO_StreamClose(reader);
  library.DIO_StreamClose(writer);
  thread.reset();

  const auto refBytes = static_cast<std::int32_t>(calls.FifoBytesForBoard(ref));
  const auto uutBytes = static_cast<std::int32_t>(calls.FifoBytesForBoard(uut));
  const std::int32_t measured = bytes - refBytes - OtherBufferAllowance;
  if (uutBytes == measured) {
    log.LogLine("FIFO sizes match.");
    return;
  }
  log.LogLine("Warning:");
  log.LogLine("FIFO size mismatch detected!");
  log.LogLine("Reference board FIFO: " + std::to_string(refBytes / 1024) + "kB");
  log.LogLine("Bytes assumed held in other EP buffers: " +
              FormatGeneral(OtherBufferAllowance / 1024.0) + "kB");
  log.LogLine("Board under test FIFO: " + FormatGeneral(measured / 1024.0) +
              "kB measured, expected " + std::to_string(uutBytes / 1024) + "kB from PID.");
  log.LogLine("Board under test may need to be re-PidForged!");
}

}  // namespace station
