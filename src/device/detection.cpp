#include "device/detection.h"

#include <string>

#include "device/board_models.h"

namespace station {

namespace {

std::string FoundAt(DeviceIndex index) {
  return "FOUND @ " + std::to_string(index);
}

}  // namespace

bool IsUutProductId(std::uint32_t productId) {
  return FindBoardModel(productId).has_value();
}

ScanResult ScanBoards(DeviceLibrary& library) {
  ScanResult scan;
  // Closing every index first makes the scan see the bus as it is now.
  CloseEveryDevice(library);
  const std::uint32_t present = library.GetDevices();
  auto marker = RefBoardMarker;
  scan.refBoard =
      library.GetDeviceByEEPROMData(0, static_cast<std::uint32_t>(marker.size()), marker.data());

  DeviceIndex uut = kNoBoard;
  for (DeviceIndex i = 0; i < kMaxDevices; ++i) {
    if (i == scan.refBoard) continue;  // the marker decides: never also a UUT candidate
    if ((present & (1u << i)) == 0) continue;
    std::uint32_t productId = 0;
    if (library.QueryDeviceInfo(i, &productId, nullptr, nullptr, nullptr, nullptr) != kSuccess) {
      continue;
    }
    const std::optional<BoardModel> model = FindBoardModel(productId);
    if (!model) continue;
    if (uut == kNoBoard) {
      scan.uutCandidateSeen = true;
      scan.uutCanRead = model->canRead;
      scan.uutCanWrite = model->canWrite;
      uut = i;
    } else {
      uut = kManyBoards;
    }
  }

  scan.refLabel = scan.refBoard == kNoBoard ? "(not found)" : FoundAt(scan.refBoard);
  if (uut == kNoBoard) {
    scan.uutLabel = "(none found)";
  } else if (uut == kManyBoards) {
    scan.uutLabel = "(too many found)";
  } else {
    scan.uutLabel = FoundAt(uut);
  }
  // From here on, more than one candidate counts as no UUT.
  scan.uutTooMany = uut == kManyBoards;
  scan.uutBoard = scan.uutTooMany ? kNoBoard : uut;

  const bool hasRef = scan.refBoard != kNoBoard;
  const bool hasUut = scan.uutBoard != kNoBoard;
  scan.combination = static_cast<std::uint8_t>((hasRef ? 1 : 0) + (hasUut ? 2 : 0));
  return scan;
}

}  // namespace station
