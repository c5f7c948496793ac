// A real main window on a device library of the test's choice.
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "operator/operator_texts.h"
#include "sim/bench.h"
#include "sim/default_bench.h"
#include "window_qt/main_form.h"
#include "window_qt/run_controls_hold.h"

// Readable failures for geometry.
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
  *os << p.x() << "," << p.y();
}
inline void PrintTo(const QSize& s, std::ostream* os) {
  *os << s.width() << "x" << s.height();
}

namespace station::testing {

// Records the FIFO clears; finds no boards.
class RecordingLibrary final : public NoBoardsLibrary {
 public:
  std::vector<std::pair<DeviceIndex, std::uint32_t>> clears;

  ResultCode TERVEX_ClearFIFO(DeviceIndex index, std::uint32_t method) override {
    clears.emplace_back(index, method);
    return kSuccess;
  }
};

inline std::unique_ptr<TMainForm> MakeForm(
    DeviceLibraryPtr library, std::optional<VersionRecord> version = BuildVersionRecord()) {
  FormSetup setup;
  setup.library = std::move(library);
  setup.version = version;
  // The test ticks detection itself: on a busy machine the 100 ms timer would otherwise fire
  // whenever a test processes events.
  setup.detectionTimer = DetectionTimer::DrivenByCaller;
  return std::make_unique<TMainForm>(std::move(setup));
}

// The widgets that the model holds during a run: all but VerboseLog.
inline std::vector<QWidget*> RunSetupControls(const MainFormControls& c) {
  std::vector<QWidget*> held;
  for (const station::Control control : kControls) {
    if (control != station::Control::VerboseLog) held.push_back(ControlWidget(c, control));
  }
  return held;
}

inline std::shared_ptr<sim::Bench> IdealDefaultBench() {
  return std::make_shared<sim::Bench>(sim::DefaultBenchConfig(sim::Timing::Ideal));
}

template <typename W>
W* Control(QWidget& form, const char* name) {
  W* widget = form.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

}  // namespace station::testing
