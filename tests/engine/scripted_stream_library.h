// A library with one writing and one reading board whose read frames follow a script: what
// arrives, what each frame moves and what byte count it reports. It records every read request,
// so that a test can see where the reader asked the library to put words.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/device_library.h"

namespace station::testing {

struct ReadFrameScript {
  ResultCode code = kSuccess;
  std::optional<std::uint32_t> moveWords;  // words delivered; all requested when unset
  std::optional<std::uint32_t>
      reportBytes;              // byte count reported; twice the words moved when unset
  std::uint32_t lostWords = 0;  // words of the stream lost with this frame

  static ReadFrameScript Moves(std::uint32_t words) { return {kSuccess, words, std::nullopt, 0}; }
  static ReadFrameScript Reports(std::uint32_t bytes) { return {kSuccess, std::nullopt, bytes, 0}; }
  static ReadFrameScript MovesReporting(std::uint32_t words, std::uint32_t bytes) {
    return {kSuccess, words, bytes, 0};
  }
  static ReadFrameScript Fails(ResultCode code, std::uint32_t lostWords) {
    return {code, std::nullopt, std::nullopt, lostWords};
  }
};

class ScriptedStreamLibrary final : public DeviceLibrary {
 public:
  static constexpr DeviceIndex kWriter = 1;
  static constexpr DeviceIndex kReader = 0;

  struct ReadRequest {
    std::uint16_t* at;
    std::uint32_t words;
  };

  // What arrives at the reader, word by word; `arriving` may alter a word (by stream position).
  std::vector<std::uint16_t> source;
  std::function<std::uint16_t(std::size_t, std::uint16_t)> arriving;
  ResultCode writeCode = kSuccess;

  void Script(std::vector<ReadFrameScript> frames) {
    std::lock_guard lock(mutex_);
    script_.assign(frames.begin(), frames.end());
  }
  std::vector<ReadRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // While held, every frame waits before it does anything: a transfer that hangs.
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  int Waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  ResultCode DIO_StreamFrame(DeviceIndex index, std::uint32_t framePoints, std::uint16_t* data,
                             std::uint32_t* bytes) override {
    std::unique_lock lock(mutex_);
    calls_.push_back("DIO_StreamFrame(" + std::to_string(index) + ")");
    ++waiting_;
    released_.wait(lock, [this] { return !held_; });
    --waiting_;
    if (index == kWriter) {
      *bytes = writeCode == kSuccess ? framePoints * 2 : 0;
      return writeCode;
    }
    requests_.push_back({data, framePoints});
    ReadFrameScript step;
    if (!script_.empty()) {
      step = script_.front();
      script_.pop_front();
    }
    position_ = std::min(source.size(), position_ + step.lostWords);
    if (step.code != kSuccess) {
      *bytes = 0;
      return step.code;
    }
    const std::uint32_t left = static_cast<std::uint32_t>(source.size() - position_);
    // A reader that asks for more than was sent fails rather than spinning on empty frames.
    if (left == 0) {
      *bytes = 0;
      return kResultInvalidFunction;
    }
    const std::uint32_t move = std::min({step.moveWords.value_or(framePoints), framePoints, left});
    for (std::uint32_t i = 0; i < move; ++i, ++position_) {
      const std::uint16_t word = source[position_];
      data[i] = arriving ? arriving(position_, word) : word;
    }
    *bytes = step.reportBytes.value_or(move * 2);
    return kSuccess;
  }
  ResultCode DIO_StreamClose(DeviceIndex index) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("DIO_StreamClose(" + std::to_string(index) + ")");
    return kSuccess;
  }

  ResultCode TERVEX_CloseDevice(DeviceIndex) override { return kSuccess; }
  std::uint32_t GetDevices() override { return 0b11; }
  DeviceIndex GetDeviceByEEPROMData(std::uint32_t, std::uint32_t, std::uint8_t*) override {
    return kReader;
  }
  ResultCode QueryDeviceInfo(DeviceIndex, std::uint32_t*, std::uint32_t*, char*, std::uint32_t*,
                             std::uint32_t*) override {
    return kSuccess;
  }
  ResultCode DIO_ConfigureEx(DeviceIndex, std::uint8_t*, std::uint32_t*, std::uint8_t*) override {
    return kSuccess;
  }
  ResultCode DIO_WriteAll(DeviceIndex, std::uint32_t*) override { return kSuccess; }
  ResultCode DIO_ReadAll(DeviceIndex, std::uint32_t*) override { return kSuccess; }
  ResultCode DIO_StreamOpen(DeviceIndex, std::uint32_t) override { return kSuccess; }
  ResultCode DIO_StreamSetClocks(DeviceIndex, double*, double*) override { return kSuccess; }
  ResultCode TERVEX_ClearFIFO(DeviceIndex, std::uint32_t) override { return kSuccess; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  int waiting_ = 0;
  std::deque<ReadFrameScript> script_;
  std::vector<ReadRequest> requests_;
  std::vector<std::string> calls_;
  std::size_t position_ = 0;
};

}  // namespace station::testing
