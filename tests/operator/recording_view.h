// A view of the operator model that records what it is told.
#pragma once

#include <functional>
#include <vector>

#include "log/log.h"
#include "operator/operator_model.h"

namespace station::testing {

// Processing messages flushes the queue and runs the test's own step.
class RecordingView final : public OperatorView {
 public:
  explicit RecordingView(Log& log) : log_(log) {}
  void Show(ModelChange change) override { shown.push_back(change); }
  void SetDetectionTimer(DetectionTimerState state) override { timer = state; }
  void ProcessMessages() override {
    log_.FlushPendingLog();
    if (duringRun) duringRun();
  }

  std::vector<ModelChange> shown;
  DetectionTimerState timer = DetectionTimerState::Stopped;
  std::function<void()> duringRun;

 private:
  Log& log_;
};

}  // namespace station::testing
