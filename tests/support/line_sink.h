// Lines that a thread reports, kept for the test to read: the sink may be called from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace station::testing {

class Reports {
 public:
  std::function<void(const std::string&)> Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace station::testing
