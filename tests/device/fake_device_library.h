// A few boards in memory with scripted result codes: enough for the scan and the checked calls.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "device/device_library.h"

namespace station::testing {

// The default EEPROM bytes differ from kMarker, so a board counts as the reference only when it is
// given the marker.
struct FakeBoard {
  std::uint32_t productId = 0;
  std::array<std::uint8_t, 4> eeprom{0xFF, 0xFF, 0xFF, 0xFF};
  bool productIdReadable = true;
};

// Tests fill boards, script failures in nextResult, run the code under test and then read calls
// and the last... fields. Most calls do not look at boards: an index without a board still
// succeeds in a write, unless a code is scripted. Only the searches and QueryDeviceInfo depend on
// which boards are there.
class FakeDeviceLibrary final : public DeviceLibrary {
 public:
  // Ordered by index, so when several boards hold the same bytes, the search finds the lowest
  // index.
  std::map<DeviceIndex, FakeBoard> boards;
  // The next result of a function, by name; 0 when not scripted.
  std::map<std::string, ResultCode> nextResult;
  std::vector<std::string> calls;  // "Name(index)" in call order
  std::uint32_t readValue = 0;

  // AddReference writes these bytes to a board; GetDeviceByEEPROMData finds it when asked for the
  // same four.
  static constexpr std::array<std::uint8_t, 4> kMarker{0x01, 0xD0, 0x01, 0x61};

  void AddReference(DeviceIndex index, std::uint32_t productId = 0x6A43) {
    boards[index] = FakeBoard{productId, kMarker, true};
  }
  // Replaces a board already at that index. An unreadable one is still present in the mask but
  // fails its query.
  void AddBoard(DeviceIndex index, std::uint32_t productId, bool readable = true) {
    boards[index] = FakeBoard{productId, {0xFF, 0xFF, 0xFF, 0xFF}, readable};
  }

  ResultCode TERVEX_CloseDevice(DeviceIndex index) override {
    return Record("TERVEX_CloseDevice", index);
  }
  std::uint32_t GetDevices() override {
    calls.push_back("GetDevices()");
    std::uint32_t mask = 0;
    // Bit n stands for index n: boards at 0 and 3 give 1 + 8 = 9. Indexes must stay below 32, as a
    // larger shift is undefined.
    for (const auto& [index, board] : boards) mask |= 1u << index;
    return mask;
  }
  DeviceIndex GetDeviceByEEPROMData(std::uint32_t address, std::uint32_t count,
                                    std::uint8_t* data) override {
    calls.push_back("GetDeviceByEEPROMData()");
    // Other ranges find nothing. This also ensures that data holds the four bytes compared below.
    if (address != 0 || count != 4) return kNoBoard;
    for (const auto& [index, board] : boards) {
      if (std::equal(board.eeprom.begin(), board.eeprom.end(), data)) return index;
    }
    return kNoBoard;
  }
  ResultCode QueryDeviceInfo(DeviceIndex index, std::uint32_t* productId, std::uint32_t*, char*,
                             std::uint32_t*, std::uint32_t*) override {
    // Recorded first, so the call is listed and its script used up even when the board is missing
    // or unreadable. Those two cases win over a scripted code, and on any failure productId is
    // left unwritten.
    const ResultCode scripted = Record("QueryDeviceInfo", index);
    const auto it = boards.find(index);
    if (it == boards.end()) return kResultDeviceRemoved;
    if (!it->second.productIdReadable) return 31;
    if (scripted != 0) return scripted;
    *productId = it->second.productId;
    return kSuccess;
  }
  ResultCode DIO_ConfigureEx(DeviceIndex index, std::uint8_t* outMask, std::uint32_t* data,
                             std::uint8_t* triMask) override {
    // The arguments are kept before the result is chosen, so tests can check them after a scripted
    // failure too.
    lastOutMask = *outMask;
    lastData = *data;
    lastTriMask = *triMask;
    return Record("DIO_ConfigureEx", index);
  }
  ResultCode DIO_WriteAll(DeviceIndex index, std::uint32_t* data) override {
    lastData = *data;
    return Record("DIO_WriteAll", index);
  }
  ResultCode DIO_ReadAll(DeviceIndex index, std::uint32_t* data) override {
    const ResultCode code = Record("DIO_ReadAll", index);
    // On failure the caller's word is left alone, which lets a test see what the caller put there
    // itself.
    if (code == 0) *data = readValue;
    return code;
  }
  ResultCode DIO_StreamOpen(DeviceIndex index, std::uint32_t isRead) override {
    lastStreamOpenArg = isRead;
    return Record("DIO_StreamOpen", index);
  }
  ResultCode DIO_StreamSetClocks(DeviceIndex index, double*, double*) override {
    return Record("DIO_StreamSetClocks", index);
  }
  ResultCode DIO_StreamFrame(DeviceIndex index, std::uint32_t, std::uint16_t*,
                             std::uint32_t* bytes) override {
    *bytes = 0;
    // No data moves: the byte count is 0 whether the call succeeds or fails.
    return Record("DIO_StreamFrame", index);
  }
  ResultCode DIO_StreamClose(DeviceIndex index) override {
    return Record("DIO_StreamClose", index);
  }
  ResultCode TERVEX_ClearFIFO(DeviceIndex index, std::uint32_t) override {
    return Record("TERVEX_ClearFIFO", index);
  }

  std::uint8_t lastOutMask = 0;
  // Shared by DIO_ConfigureEx and DIO_WriteAll, so it holds the word of whichever ran last.
  std::uint32_t lastData = 0;
  std::uint8_t lastTriMask = 0;
  std::uint32_t lastStreamOpenArg = 0;

 private:
  // Lists the call and returns its scripted code once. The entry is erased, so the next call of
  // that name succeeds unless it is scripted again. Scripts go by name alone and apply to
  // whichever index calls first.
  ResultCode Record(const std::string& name, DeviceIndex index) {
    calls.push_back(name + "(" + std::to_string(index) + ")");
    const auto it = nextResult.find(name);
    if (it == nextResult.end()) return kSuccess;
    const ResultCode code = it->second;
    nextResult.erase(it);
    return code;
  }
};

}  // namespace station::testing
