// Passes every call on to another library and notes the ones a test wants to see: which function
// on which board, and the clocks handed over.
#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "device/device_library.h"

namespace station::testing {

class ObservedLibrary final : public DeviceLibrary {
 public:
  struct Clocks {
    DeviceIndex board;
    double read;
    double write;
    bool sameVariable;  // both clocks passed through one variable
  };

  explicit ObservedLibrary(DeviceLibraryPtr inner) : inner_(std::move(inner)) {}

  enum class FramePhase {
    Entered,  // the frame has been called and not yet reached the library
    Done,     // the library has done the frame, and the call has not yet returned
  };
  // Runs on the calling thread around every stream frame, so that a test can hold a thread up
  // there as a busy machine would. Set before the threads start.
  std::function<void(DeviceIndex, FramePhase)> onFrame;

  // "Name(index)" for every call that names a board, in call order.
  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  long CountCalls(const std::string& call) const {
    std::lock_guard lock(mutex_);
    return std::count(calls_.begin(), calls_.end(), call);
  }
  std::vector<Clocks> ClockCalls() const {
    std::lock_guard lock(mutex_);
    return clocks_;
  }

  ResultCode TERVEX_CloseDevice(DeviceIndex index) override {
    Note("TERVEX_CloseDevice", index);
    return inner_->TERVEX_CloseDevice(index);
  }
  std::uint32_t GetDevices() override { return inner_->GetDevices(); }
  DeviceIndex GetDeviceByEEPROMData(std::uint32_t address, std::uint32_t count,
                                    std::uint8_t* data) override {
    return inner_->GetDeviceByEEPROMData(address, count, data);
  }
  ResultCode QueryDeviceInfo(DeviceIndex index, std::uint32_t* productId, std::uint32_t* nameSize,
                             char* name, std::uint32_t* dioBytes,
                             std::uint32_t* counterBytes) override {
    return inner_->QueryDeviceInfo(index, productId, nameSize, name, dioBytes, counterBytes);
  }
  ResultCode DIO_ConfigureEx(DeviceIndex index, std::uint8_t* outMask, std::uint32_t* data,
                             std::uint8_t* triMask) override {
    Note("DIO_ConfigureEx", index);
    return inner_->DIO_ConfigureEx(index, outMask, data, triMask);
  }
  ResultCode DIO_WriteAll(DeviceIndex index, std::uint32_t* data) override {
    return inner_->DIO_WriteAll(index, data);
  }
  ResultCode DIO_ReadAll(DeviceIndex index, std::uint32_t* data) override {
    return inner_->DIO_ReadAll(index, data);
  }
  ResultCode DIO_StreamOpen(DeviceIndex index, std::uint32_t isRead) override {
    Note(isRead == kStreamOpenRead ? "DIO_StreamOpen/read" : "DIO_StreamOpen/write", index);
    return inner_->DIO_StreamOpen(index, isRead);
  }
  ResultCode DIO_StreamSetClocks(DeviceIndex index, double* readClockHz,
                                 double* writeClockHz) override {
    {
      std::lock_guard lock(mutex_);
      clocks_.push_back({index, *readClockHz, *writeClockHz, readClockHz == writeClockHz});
    }
    Note("DIO_StreamSetClocks", index);
    return inner_->DIO_StreamSetClocks(index, readClockHz, writeClockHz);
  }
  ResultCode DIO_StreamFrame(DeviceIndex index, std::uint32_t framePoints, std::uint16_t* frameData,
                             std::uint32_t* bytesTransferred) override {
    Note("DIO_StreamFrame", index);
    if (onFrame) onFrame(index, FramePhase::Entered);
    const ResultCode code =
        inner_->DIO_StreamFrame(index, framePoints, frameData, bytesTransferred);
    if (onFrame) onFrame(index, FramePhase::Done);
    return code;
  }
  ResultCode DIO_StreamClose(DeviceIndex index) override {
    Note("DIO_StreamClose", index);
    return inner_->DIO_StreamClose(index);
  }
  ResultCode TERVEX_ClearFIFO(DeviceIndex index, std::uint32_t method) override {
    return inner_->TERVEX_ClearFIFO(index, method);
  }

 private:
  void Note(const std::string& name, DeviceIndex index) {
    std::lock_guard lock(mutex_);
    calls_.push_back(name + "(" + std::to_string(index) + ")");
  }

  DeviceLibraryPtr inner_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<Clocks> clocks_;
};

}  // namespace station::testing
