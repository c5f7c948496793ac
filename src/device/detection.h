// The detection scan: which device index plays which role, as a pure function of the library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "device/device_library.h"

namespace station {

inline constexpr std::array<std::uint8_t, 4> RefBoardMarker = {0x01, 0xD0, 0x01, 0x61};

struct ScanResult {
  DeviceIndex refBoard = kNoBoard;
  DeviceIndex uutBoard = kNoBoard;  // kNoBoard also when more than one candidate was found
  bool uutCandidateSeen = false;    // the flags below were set by a candidate
  bool uutTooMany = false;          // more than one candidate: none is taken
  bool uutCanRead = false;          // meaningful only with a UUT
  bool uutCanWrite = false;
  std::string refLabel;          // text for DetRefLabel
  std::string uutLabel;          // text for DetTestLabel
  std::uint8_t combination = 0;  // 0 none, 1 reference only, 2 UUT only, 3 both
};

// Closes every index, rescans, and decides the roles.
ScanResult ScanBoards(DeviceLibrary& library);

bool IsUutProductId(std::uint32_t productId);

}  // namespace station
