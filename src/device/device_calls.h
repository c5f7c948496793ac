// Device calls that report every failure in the result pane and notice an unplugged board.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/device_library.h"
#include "device/roles.h"
#include "log/log.h"

namespace station {

// The data word every configuration passes.
inline constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

inline constexpr std::uint32_t kFifoBytes128K = 131072;
inline constexpr std::uint32_t kFifoBytes8K = 8192;

// "REFERENCE board" for the reference board's index, "board under test" for any other.
std::string BoardName(const Roles& roles, DeviceIndex index);

// Raised by a call that returned kResultDeviceRemoved; cleared by each run at its start.
struct DisconnectFlags {
  bool RefDisconnected = false;
  bool UutDisconnected = false;
};

// The checked calls. Window thread only: failures are logged with LogLine.
class DeviceCalls {
 public:
  DeviceCalls(DeviceLibrary& library, const Roles& roles, Log& log, DisconnectFlags& flags)
      : library_(library), roles_(roles), log_(log), flags_(flags) {}

  std::string BoardName(DeviceIndex index) const { return station::BoardName(roles_, index); }
  void NoteDisconnect(DeviceIndex index);
  // True when the call failed (code nonzero), after logging it.
  bool CheckResult(ResultCode code, std::string_view what, DeviceIndex board);

  bool ConfigureDio(DeviceIndex board, std::uint8_t outMask, std::uint32_t data,
                    std::uint8_t triMask);
  bool WriteDio(DeviceIndex board, std::uint32_t value);
  // Sets value to 0 first; a failed read leaves whatever the library wrote.
  bool ReadDio(DeviceIndex board, std::uint32_t& value);
  bool OpenStream(DeviceIndex board, bool isRead);

  // The FIFO size the board's product ID promises.
  std::uint32_t FifoBytesForBoard(DeviceIndex board);

  DeviceLibrary& Library() { return library_; }

 private:
  DeviceLibrary& library_;
  const Roles& roles_;
  Log& log_;
  DisconnectFlags& flags_;
};

}  // namespace station
