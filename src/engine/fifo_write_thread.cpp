/*
 * Builds the body that streams zero frames until one fails or a stop is requested, reporting
 * through counters shared with the thread object.
 */
#include "engine/fifo_write_thread.h"

#include <string>
#include <vector>

#include "device/device_calls.h"

namespace station {

PlatformThread::Body TCheckFIFOWriteThread::MakeBody() {
  return [index = DeviceIndex, name = BoardName(roles_, DeviceIndex), library = library_,
          log = log_, framesAccepted = framesAccepted_, framesStarted = framesStarted_,
          failed = failed_](const std::stop_token& stop) {
    *framesAccepted = 0;
    *framesStarted = 0;
    std::vector<std::uint16_t> frame(FifoFrameWords, 0);
    for (;;) {
      std::uint32_t count = 0;
      // Counted before the call, so that a frame held up inside it already shows as started.
      ++*framesStarted;
      const ResultCode code = library->DIO_StreamFrame(index, FifoFrameWords, frame.data(), &count);
      if (code != kSuccess) {
        log->Push(LogPane::ResultPane,
                  "Error " + std::to_string(code) + " writing frame to " + name + ".");
        *failed = true;
        return;
      }
      ++*framesAccepted;
      // Tested only after an accepted frame: a stop cannot cut short a call that is waiting for
      // room.
      if (stop.stop_requested()) return;
    }
  };
}

}  // namespace station
