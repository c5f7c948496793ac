// Device calls that report every failure in the result pane and notice an unplugged board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/board_models.h"
#include "device/device_library.h"
#include "device/roles.h"
#include "log/log.h"

namespace station {

// The data word every configuration passes.
inline constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

// "REFERENCE board" for the reference board's index, "board under test" for any other.
std::string BoardName(const Roles& roles, DeviceIndex index);

// Raised by a call that returned kResultDeviceRemoved; cleared by each run at its start.
struct DisconnectFlags {
  bool RefDisconnected = false;
  bool UutDisconnected = false;

  // Either board is gone: the run ends as a disconnection.
  bool Any() const { return RefDisconnected || UutDisconnected; }
};

// The checked calls. The station's thread only: failures are logged with LogLine.
class DeviceCalls {
 public:
  DeviceCalls(DeviceLibrary& library, const Roles& roles, Log& log, DisconnectFlags& flags)
      : library_(library), roles_(roles), log_(log), flags_(flags) {}

  std::string BoardName(DeviceIndex index) const { return station::BoardName(roles_, index); }
  void NoteDisconnect(DeviceIndex index);
  // True when the call failed (code nonzero), after logging it.
  [[nodiscard]] bool CheckResult(ResultCode code, std::string_view what, DeviceIndex board);

  [[nodiscard]] bool ConfigureDio(DeviceIndex board, std::uint8_t outMask, std::uint32_t data,
                                  std::uint8_t triMask);
  [[nodiscard]] bool WriteDio(DeviceIndex board, std::uint32_t value);
  // Sets value to 0 first; a failed read leaves whatever the library wrote.
  [[nodiscard]] bool ReadDio(DeviceIndex board, std::uint32_t& value);
  [[nodiscard]] bool OpenStream(DeviceIndex board, bool isRead);

  // The stream calls whose failures have their own wording ("Error 5 setting clocks on ...",
  // "Error 5 closing stream on ...", "Error 5 reading frame from ..."), with the code unsigned. A
  // removal here does not mark the board disconnected: the stages that use them decide what
  // follows.
  [[nodiscard]] bool SetStreamClocks(DeviceIndex board, double readClockHz, double writeClockHz);
  // One variable passed as both the read and the write clock.
  [[nodiscard]] bool SetStreamClocksBoth(DeviceIndex board, double clockHz);
  [[nodiscard]] bool CloseStream(DeviceIndex board);
  // A soft clear of the board's FIFO, so that a stream starts from an empty path; "Error 5
  // clearing FIFO on ...".
  [[nodiscard]] bool ClearFifo(DeviceIndex board);
  // Both FIFOs of a stream path, writer first, so that a stream starts from an empty path: words
  // left by an earlier run (an aborted stream, a lock-up, a read-back that could not finish) would
  // otherwise be read as this one's. True when either clear failed (each logged).
  [[nodiscard]] bool ClearPath(DeviceIndex writer, DeviceIndex reader);
  // One frame of `words` words read on the station's thread; "Error 5 reading frame from ...".
  [[nodiscard]] bool ReadStreamFrame(DeviceIndex board, std::uint32_t words, std::uint16_t* data,
                                     std::uint32_t& bytes);

  // The FIFO size the board's product ID promises, or nullopt when the query failed (logged).
  [[nodiscard]] std::optional<std::uint32_t> QueryFifoBytes(DeviceIndex board);

  DeviceLibrary& Library() { return library_; }

 private:
  DeviceLibrary& library_;
  const Roles& roles_;
  Log& log_;
  DisconnectFlags& flags_;
};

}  // namespace station
