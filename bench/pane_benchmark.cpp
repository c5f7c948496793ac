// The detail pane of the real window, offscreen, at verbose scale: what a verbose run costs the
// window's thread, what the pane weighs against its text, clearing it, scrolling, selecting and
// copying at a million lines, and the largest deletion that can be undone. The figures are
// counters: milliseconds of the window thread's CPU time (steady on a shared machine) with the
// wall clock beside them ("_wall"), and ratios.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "heap_usage.h"
#include "log/memory_pane.h"
#include "verbose_run.h"
#include "window_qt/main_form.h"
#include "window_qt/main_form_controls.h"
#include "window_qt/main_form_fonts.h"
#include "window_qt/qt_pane.h"
#include "window_qt/window_application.h"

namespace station::bench {
namespace {

void Report(benchmark::State& state, const std::string& name, Stretch stretch) {
  state.counters[name + "_ms"] = stretch.cpuMs;
  state.counters[name + "_wall_ms"] = stretch.wallMs;
}

// The detail pane as the window has it.
// Only the pane's own work is measured: no detection tick runs.
FormSetup WithoutDetection() {
  FormSetup setup;
  setup.detectionTimer = DetectionTimer::DrivenByCaller;
  return setup;
}

struct WindowPane {
  TMainForm form{WithoutDetection()};
  Log& log = form.station().log;
  Pane& pane = log.DetailPane();
  QWidget* memo = form.findChild<QWidget*>(QStringLiteral("Memo1"));

  WindowPane() {
    form.show();
    QCoreApplication::processEvents();
  }
};

// The pane the window had before, a QPlainTextEdit, at the same size and font: the figures to
// compare with.
struct PlainTextEditPane {
  QPlainTextEdit edit;
  QtPane detail{edit, {"Memo1"}};
  MemoryPane result;
  Log log{result, detail};
  Pane& pane = detail;
  QWidget* memo = &edit;

  PlainTextEditPane() {
    edit.setFont(PaneFont());
    edit.resize(kClientWidth - kLeftColumnWidth - kResultMemoWidth, kClientHeight);
    edit.show();
    QCoreApplication::processEvents();
  }
};

// Appends the frames as the log's flush does, and lets the window draw after each.
template <typename Subject>
std::vector<Stretch> AppendRuns(Subject& subject, const std::vector<std::string>& frames,
                                int runs) {
  std::vector<Stretch> stretches;
  for (int r = 0; r < runs; ++r) {
    for (const std::string& frame : frames) {
      const Stopwatch watch;
      subject.log.LogDetail(frame);
      QCoreApplication::processEvents();
      stretches.push_back(watch.Read());
    }
  }
  return stretches;
}

Stretch Timed(const std::function<void()>& action) {
  const Stopwatch watch;
  action();
  QCoreApplication::processEvents();
  return watch.Read();
}

template <typename Subject>
void BM_AppendVerboseRun(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  for (auto _ : state) {
    Subject window;
    const std::vector<Stretch> stretches = AppendRuns(window, frames, 1);
    Stretch total;
    Stretch longest;
    for (const Stretch& s : stretches) {
      total.cpuMs += s.cpuMs;
      total.wallMs += s.wallMs;
      longest.cpuMs = std::max(longest.cpuMs, s.cpuMs);
      longest.wallMs = std::max(longest.wallMs, s.wallMs);
    }
    Report(state, "total", total);
    Report(state, "longest_stretch", longest);
    state.counters["lines"] = window.pane.LineCount();
  }
}

template <typename Subject>
void BM_MemoryAgainstText(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  const int runs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Subject window;
    const std::size_t before = HeapInUse();
    AppendRuns(window, frames, runs);
    const std::size_t after = HeapInUse();
    const double text = static_cast<double>(TextBytes(frames)) * runs;
    state.counters["text_MB"] = text / 1e6;
    state.counters["pane_MB"] = static_cast<double>(after - before) / 1e6;
    state.counters["ratio"] = static_cast<double>(after - before) / text;
  }
}

// A pane of `runs` verbose runs: how long the station's clear takes, and the operator's
// select-all and Delete.
template <typename Subject>
void BM_Clear(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  const int runs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Subject window;
    AppendRuns(window, frames, runs);
    state.counters["lines"] = window.pane.LineCount();
    Report(state, "clear", Timed([&] { window.pane.Clear(); }));
    AppendRuns(window, frames, runs);
    window.memo->setFocus();
    Report(state, "select_all_delete", Timed([&] {
             QTest::keyClick(window.memo, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(window.memo, Qt::Key_Delete);
           }));
    state.counters["lines_left"] = window.pane.LineCount();
  }
}

// Scrolling, selecting and copying in a pane of `runs` verbose runs.
template <typename Subject>
void BM_ScrollSelectCopy(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  const int runs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Subject window;
    AppendRuns(window, frames, runs);
    state.counters["lines"] = window.pane.LineCount();
    auto* area = qobject_cast<QAbstractScrollArea*>(window.memo);
    QScrollBar* bar = area->verticalScrollBar();
    window.memo->setFocus();
    Report(state, "scroll_top", Timed([&] { bar->setValue(bar->minimum()); }));
    Report(state, "scroll_middle",
           Timed([&] { bar->setValue((bar->minimum() + bar->maximum()) / 2); }));
    Report(state, "page_down", Timed([&] { QTest::keyClick(window.memo, Qt::Key_PageDown); }));
    Report(state, "select_all",
           Timed([&] { QTest::keyClick(window.memo, Qt::Key_A, Qt::ControlModifier); }));
    Report(state, "copy",
           Timed([&] { QTest::keyClick(window.memo, Qt::Key_C, Qt::ControlModifier); }));
    state.counters["copied_MB"] =
        static_cast<double>(QGuiApplication::clipboard()->text().size()) / 1e6;
  }
}

// The largest deletion the operator can still undo (the last 29,000 lines of a verbose run, just
// under the history's 1 MiB), then its undo and redo: what an undoable edit costs the window.
void BM_UndoLargestDeletion(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  for (auto _ : state) {
    WindowPane window;
    AppendRuns(window, frames, 1);
    const int lines = window.pane.LineCount();
    auto* area = qobject_cast<QAbstractScrollArea*>(window.memo);
    window.memo->setFocus();
    area->verticalScrollBar()->setValue(lines - 29'000);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 5));
    QTest::keyClick(window.memo, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    Report(state, "delete", Timed([&] { QTest::keyClick(window.memo, Qt::Key_Delete); }));
    state.counters["lines_deleted"] = lines - window.pane.LineCount();
    Report(state, "undo",
           Timed([&] { QTest::keyClick(window.memo, Qt::Key_Z, Qt::ControlModifier); }));
    state.counters["lines_after_undo"] = window.pane.LineCount();
    Report(state, "redo",
           Timed([&] { QTest::keyClick(window.memo, Qt::Key_Y, Qt::ControlModifier); }));
  }
}

BENCHMARK_TEMPLATE(BM_AppendVerboseRun, WindowPane)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MemoryAgainstText, WindowPane)
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Clear, WindowPane)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ScrollSelectCopy, WindowPane)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoLargestDeletion)->Iterations(1)->Unit(benchmark::kMillisecond);

// The QPlainTextEdit takes long at a million lines: run these on their own with
// --benchmark_filter=PlainTextEdit.
BENCHMARK_TEMPLATE(BM_AppendVerboseRun, PlainTextEditPane)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MemoryAgainstText, PlainTextEditPane)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Clear, PlainTextEditPane)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ScrollSelectCopy, PlainTextEditPane)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace station::bench

int main(int argc, char** argv) {
  // The window is real but never needs a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  station::PrepareApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
