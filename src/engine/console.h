// The plain operations the station's logic needs from the operator's side. The operator model
// implements it without any toolkit (a window and the headless runner are views of the model);
// tests use a small fake.
#pragma once

#include <string>
#include <vector>

#include "engine/status_code.h"

namespace station {

class Console {
 public:
  virtual ~Console() = default;

  // Detection panel and the sequence button.
  virtual void SetDetRefLabel(const std::string& text) = 0;
  virtual void SetDetTestLabel(const std::string& text) = 0;
  virtual void SetTestNewButtonEnabled(bool enabled) = 0;

  // The 100 ms detection timer.
  virtual bool IsCheckTimeEnabled() const = 0;
  virtual void StopCheckTime() = 0;
  virtual void StartCheckTime() = 0;

  // Gives the banner the look of a state; SetStatus decides whether it is called.
  virtual void ShowBanner(StatusCode state) = 0;

  // The operator's options.
  virtual bool CheckDioConfig() const = 0;
  virtual bool CheckSlowDio() const = 0;
  virtual bool CheckFifoSize() const = 0;
  virtual int TestNumber() const = 0;
  virtual std::vector<std::string> RunListEntries() const = 0;
  virtual int SliderPosition() const = 0;

  // Handles the pending window messages once, from inside a handler.
  virtual void ProcessMessages() = 0;
};

}  // namespace station
