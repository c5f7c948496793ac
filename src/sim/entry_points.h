// The twelve functions of the board maker's library, by name, as faults and scenarios name them.
#pragma once

#include <optional>
#include <string_view>

namespace station::sim {

enum class EntryPoint {
  CloseDevice,
  GetDevices,
  GetDeviceByEepromData,
  QueryDeviceInfo,
  DioConfigureEx,
  DioWriteAll,
  DioReadAll,
  DioStreamOpen,
  DioStreamSetClocks,
  DioStreamFrame,
  DioStreamClose,
  ClearFifo,
};

std::string_view NameOf(EntryPoint call);
std::optional<EntryPoint> EntryPointNamed(std::string_view name);

// Whether the function names one board (only those can be made to fail by a fault).
bool TakesBoard(EntryPoint call);

// Whether the call counts towards an unplug fault: the DIO_ functions, not the detection scan.
bool IsDio(EntryPoint call);

}  // namespace station::sim
