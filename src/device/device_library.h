// The one seam through which the station talks to boards: the board maker's library loaded at
// run time, or the simulated bench. Shared by std::shared_ptr, since worker threads hold it.
#pragma once

#include <cstdint>
#include <memory>

#include "device/tervex_api.h"

namespace station {

// Every result is used or dropped visibly (static_cast<void>, with the reason beside it).
class DeviceLibrary {
 public:
  virtual ~DeviceLibrary() = default;

  [[nodiscard]] virtual ResultCode TERVEX_CloseDevice(DeviceIndex index) = 0;
  [[nodiscard]] virtual std::uint32_t GetDevices() = 0;
  // Returns the index of a board whose EEPROM holds `count` bytes of `data` from `address`,
  // else kNoBoard.
  [[nodiscard]] virtual DeviceIndex GetDeviceByEEPROMData(std::uint32_t address,
                                                          std::uint32_t count,
                                                          std::uint8_t* data) = 0;
  [[nodiscard]] virtual ResultCode QueryDeviceInfo(DeviceIndex index, std::uint32_t* productId,
                                                   std::uint32_t* nameSize, char* name,
                                                   std::uint32_t* dioBytes,
                                                   std::uint32_t* counterBytes) = 0;
  [[nodiscard]] virtual ResultCode DIO_ConfigureEx(DeviceIndex index, std::uint8_t* outMask,
                                                   std::uint32_t* data, std::uint8_t* triMask) = 0;
  [[nodiscard]] virtual ResultCode DIO_WriteAll(DeviceIndex index, std::uint32_t* data) = 0;
  [[nodiscard]] virtual ResultCode DIO_ReadAll(DeviceIndex index, std::uint32_t* data) = 0;
  [[nodiscard]] virtual ResultCode DIO_StreamOpen(DeviceIndex index, std::uint32_t isRead) = 0;
  [[nodiscard]] virtual ResultCode DIO_StreamSetClocks(DeviceIndex index, double* readClockHz,
                                                       double* writeClockHz) = 0;
  [[nodiscard]] virtual ResultCode DIO_StreamFrame(DeviceIndex index, std::uint32_t framePoints,
                                                   std::uint16_t* frameData,
                                                   std::uint32_t* bytesTransferred) = 0;
  [[nodiscard]] virtual ResultCode DIO_StreamClose(DeviceIndex index) = 0;
  [[nodiscard]] virtual ResultCode TERVEX_ClearFIFO(DeviceIndex index, std::uint32_t method) = 0;
};

using DeviceLibraryPtr = std::shared_ptr<DeviceLibrary>;

// Closes indices 0..31 in ascending order. A closed index stays usable, and a frame blocked on it
// returns.
inline void CloseEveryDevice(DeviceLibrary& library) {
  for (DeviceIndex i = 0; i < static_cast<DeviceIndex>(kMaxDevices); ++i) {
    // Most indices hold no board, so most closes fail; only their side effect matters.
    static_cast<void>(library.TERVEX_CloseDevice(i));
  }
}

// A library that finds no boards: what the station runs on when the board maker's library is
// absent or incomplete. Every call naming a board fails with kResultDeviceRemoved.
class NoBoardsLibrary : public DeviceLibrary {
 public:
  ResultCode TERVEX_CloseDevice(DeviceIndex) override { return kSuccess; }
  std::uint32_t GetDevices() override { return 0; }
  DeviceIndex GetDeviceByEEPROMData(std::uint32_t, std::uint32_t, std::uint8_t*) override {
    return kNoBoard;
  }
  ResultCode QueryDeviceInfo(DeviceIndex, std::uint32_t*, std::uint32_t*, char*, std::uint32_t*,
                             std::uint32_t*) override {
    return kResultDeviceRemoved;
  }
  ResultCode DIO_ConfigureEx(DeviceIndex, std::uint8_t*, std::uint32_t*, std::uint8_t*) override {
    return kResultDeviceRemoved;
  }
  ResultCode DIO_WriteAll(DeviceIndex, std::uint32_t*) override { return kResultDeviceRemoved; }
  ResultCode DIO_ReadAll(DeviceIndex, std::uint32_t*) override { return kResultDeviceRemoved; }
  ResultCode DIO_StreamOpen(DeviceIndex, std::uint32_t) override { return kResultDeviceRemoved; }
  ResultCode DIO_StreamSetClocks(DeviceIndex, double*, double*) override {
    return kResultDeviceRemoved;
  }
  ResultCode DIO_StreamFrame(DeviceIndex, std::uint32_t, std::uint16_t*,
                             std::uint32_t* bytesTransferred) override {
    if (bytesTransferred != nullptr) *bytesTransferred = 0;
    return kResultDeviceRemoved;
  }
  ResultCode DIO_StreamClose(DeviceIndex) override { return kResultDeviceRemoved; }
  ResultCode TERVEX_ClearFIFO(DeviceIndex, std::uint32_t) override { return kResultDeviceRemoved; }
};

}  // namespace station
