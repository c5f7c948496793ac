// The window as the engine sees it, in memory: options the test sets, and a record of what the
// engine asked of it. Processing messages flushes the log queue, as the window's event loop does,
// then runs whatever the test wants to happen meanwhile (a slider move, a second click).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "log/log.h"

namespace station::testing {

class FakeConsole final : public Console {
 public:
  explicit FakeConsole(Log& log) : log_(log) {}

  void SetDetRefLabel(const std::string& text) override { refLabel = text; }
  void SetDetTestLabel(const std::string& text) override { uutLabel = text; }
  void SetTestNewButtonEnabled(bool enabled) override { testNewButtonEnabled = enabled; }

  bool IsCheckTimeEnabled() const override { return checkTimeEnabled; }
  void StopCheckTime() override { checkTimeEnabled = false; }
  void StartCheckTime() override { checkTimeEnabled = true; }

  void ShowBanner(StatusCode state) override { banners.push_back(state); }

  bool CheckDioConfig() const override { return checkDioConfig; }
  bool CheckSlowDio() const override { return checkSlowDio; }
  bool CheckFifoSize() const override { return checkFifoSize; }
  int TestNumber() const override { return testNumber; }
  std::vector<std::string> RunListEntries() const override { return runList; }
  int SliderPosition() const override { return slider; }

  void ProcessMessages() override {
    ++processCount;
    log_.FlushPendingLog();
    if (onProcessMessages) onProcessMessages();
  }

  std::string refLabel;
  std::string uutLabel;
  bool testNewButtonEnabled = false;
  bool checkTimeEnabled = true;
  std::vector<StatusCode> banners;
  bool checkDioConfig = false;
  bool checkSlowDio = false;
  bool checkFifoSize = false;
  int testNumber = 0;
  std::vector<std::string> runList;
  int slider = 1;
  int processCount = 0;
  std::function<void()> onProcessMessages;

 private:
  Log& log_;
};

}  // namespace station::testing
