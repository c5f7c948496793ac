// What a simulated bench is made of: its boards, the cable between two of them, the faults it
// shows, and how time passes on it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/tervex_api.h"

namespace station::sim {

enum class Timing {
  Ideal,      // data flows at once at any nonzero clock; no call waits on a USB round trip
  Realistic,  // every call takes a USB round trip; stream words move at their clock
};

struct BoardSpec {
  DeviceIndex index = 0;
  std::uint32_t productId = 0;
  std::vector<std::uint8_t> eeprom;  // from address 0; every other address reads 0xFF
};

enum class FaultType {
  InputStuck,     // the board's inputs see the `mask` lines at `level` (registers, stream bits)
  LineStuck,      // the cable holds the `mask` lines at `level`; both boards see it
  LinesCrossed,   // the two `lines` are swapped between the boards on the cable
  Unplug,         // the board is gone once `afterCalls` DIO_ calls have been made on the bench
  CallError,      // calls `nth`.. of `function` on the board return `code` (`times`, 0 = all)
  StreamStall,    // nothing enters or leaves the board's FIFO
  ShortTransfer,  // the board's next `times` read frames move only `bytes` (0 = all frames)
  ByteCount,      // the board's next `times` read frames report `bytes` (0 = all frames)
  FifoBytes,      // the board's FIFO holds `bytes`
};

// An unplug fault counts DIO_ calls from the moment the bench is made; the other counting faults
// count from the moment they are added.
struct Fault {
  FaultType type;
  DeviceIndex board = 0;
  std::uint32_t mask = 0;
  int level = 0;
  std::array<int, 2> lines{};
  std::uint64_t afterCalls = 0;
  std::string function;
  ResultCode code = 0;
  std::uint32_t nth = 1;
  std::uint32_t times = 1;
  std::uint32_t bytes = 0;
};

struct BenchConfig {
  Timing timing = Timing::Realistic;
  std::vector<BoardSpec> boards;
  std::optional<std::pair<DeviceIndex, DeviceIndex>> cable;
  std::vector<Fault> faults;
};

}  // namespace station::sim
