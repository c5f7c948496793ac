/*
 * Translates between entry points and their exported names through one table searched in both
 * directions, and sorts the entry points for the fault code.
 */
#include "sim/entry_points.h"

#include <array>
#include <utility>

namespace station::sim {
namespace {

// The size is fixed at 12: with a row left out, the array would still compile and end in a
// CloseDevice entry with an empty name.
constexpr std::array<std::pair<EntryPoint, std::string_view>, 12> kNames = {{
    {EntryPoint::CloseDevice, "TERVEX_CloseDevice"},
    {EntryPoint::GetDevices, "GetDevices"},
    {EntryPoint::GetDeviceByEepromData, "GetDeviceByEEPROMData"},
    {EntryPoint::QueryDeviceInfo, "QueryDeviceInfo"},
    {EntryPoint::DioConfigureEx, "DIO_ConfigureEx"},
    {EntryPoint::DioWriteAll, "DIO_WriteAll"},
    {EntryPoint::DioReadAll, "DIO_ReadAll"},
    {EntryPoint::DioStreamOpen, "DIO_StreamOpen"},
    {EntryPoint::DioStreamSetClocks, "DIO_StreamSetClocks"},
    {EntryPoint::DioStreamFrame, "DIO_StreamFrame"},
    {EntryPoint::DioStreamClose, "DIO_StreamClose"},
    {EntryPoint::ClearFifo, "TERVEX_ClearFIFO"},
}};

}  // namespace

std::string_view NameOf(EntryPoint call) {
  for (const auto& [entry, name] : kNames) {
    if (entry == call) return name;
  }
  return {};
}

std::optional<EntryPoint> EntryPointNamed(std::string_view name) {
  for (const auto& [entry, known] : kNames) {
    // The match is exact, case included.
    if (known == name) return entry;
  }
  return std::nullopt;
}

bool TakesBoard(EntryPoint call) {
  // These two run before a board index is known: one scans, the other looks for EEPROM contents.
  return call != EntryPoint::GetDevices && call != EntryPoint::GetDeviceByEepromData;
}

bool IsDio(EntryPoint call) {
  switch (call) {
    case EntryPoint::DioConfigureEx:
    case EntryPoint::DioWriteAll:
    case EntryPoint::DioReadAll:
    case EntryPoint::DioStreamOpen:
    case EntryPoint::DioStreamSetClocks:
    case EntryPoint::DioStreamFrame:
    case EntryPoint::DioStreamClose:
      return true;
    // TERVEX_ClearFIFO and TERVEX_CloseDevice take a board but still land here.
    default:
      return false;
  }
}

}  // namespace station::sim
