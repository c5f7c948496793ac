// The detail pane of the real window, offscreen, at verbose scale: what a verbose run costs the
// window's thread, what the pane weighs against its text, clearing it, and scrolling, selecting
// and copying at a million lines. The figures are counters (milliseconds, ratios).
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/main_form.h"
#include "console/station_app.h"
#include "heap_usage.h"

namespace station::bench {
namespace {

// A verbose run: four stream tests of four frames, each frame one queued text of a head line and
// one comparison line for each of its 8192 words (about 131,000 lines, 4 MB).
constexpr int kFramesPerRun = 16;
constexpr int kWordsPerFrame = 8192;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<std::string> VerboseRunFrames() {
  std::vector<std::string> frames;
  char word[64];
  for (int f = 0; f < kFramesPerRun; ++f) {
    std::string text = "    StreamFrame read 16384 from REFERENCE board\r\n";
    for (int w = 0; w < kWordsPerFrame; ++w) {
      const int index = (f % 4) * kWordsPerFrame + w;
      std::snprintf(word, sizeof word, "@%04X got %04X expected %04X\r\n", index, index & 0xFFFF,
                    index & 0xFFFF);
      text += word;
    }
    frames.push_back(std::move(text));
  }
  return frames;
}

// The text as the station writes it: one byte a character, line breaks included.
std::size_t TextBytes(const std::vector<std::string>& frames) {
  std::size_t bytes = 0;
  for (const std::string& frame : frames) bytes += frame.size() + 2;
  return bytes;
}

struct Window {
  TMainForm form{FormSetup{}};
  Pane& pane = form.station().log.DetailPane();
  QWidget* memo = form.findChild<QWidget*>(QStringLiteral("Memo1"));

  Window() {
    form.StopCheckTime();  // only the pane's own work is measured
    form.show();
    QCoreApplication::processEvents();
  }
  // Appends the frames as the log's flush does, and lets the window draw after each.
  std::vector<double> AppendRuns(const std::vector<std::string>& frames, int runs) {
    std::vector<double> stretches;
    for (int r = 0; r < runs; ++r) {
      for (const std::string& frame : frames) {
        const auto start = Clock::now();
        form.station().log.LogDetail(frame);
        QCoreApplication::processEvents();
        stretches.push_back(MsSince(start));
      }
    }
    return stretches;
  }
  double Timed(const std::function<void()>& action) {
    const auto start = Clock::now();
    action();
    QCoreApplication::processEvents();
    return MsSince(start);
  }
};

void BM_AppendVerboseRun(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  for (auto _ : state) {
    Window window;
    const std::vector<double> stretches = window.AppendRuns(frames, 1);
    double total = 0;
    for (double s : stretches) total += s;
    state.counters["total_ms"] = total;
    state.counters["longest_stretch_ms"] = *std::max_element(stretches.begin(), stretches.end());
    state.counters["lines"] = window.pane.LineCount();
  }
}

void BM_MemoryAgainstText(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  const int runs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Window window;
    const std::size_t before = HeapInUse();
    window.AppendRuns(frames, runs);
    const std::size_t after = HeapInUse();
    const double text = static_cast<double>(TextBytes(frames)) * runs;
    state.counters["text_MB"] = text / 1e6;
    state.counters["pane_MB"] = static_cast<double>(after - before) / 1e6;
    state.counters["ratio"] = static_cast<double>(after - before) / text;
  }
}

// A pane of `runs` verbose runs: how long the station's clear takes, and the operator's
// select-all and Delete.
void BM_Clear(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  const int runs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Window window;
    window.AppendRuns(frames, runs);
    state.counters["lines"] = window.pane.LineCount();
    state.counters["clear_ms"] = window.Timed([&] { window.pane.Clear(); });
    window.AppendRuns(frames, runs);
    window.memo->setFocus();
    state.counters["select_all_delete_ms"] = window.Timed([&] {
      QTest::keyClick(window.memo, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(window.memo, Qt::Key_Delete);
    });
    state.counters["lines_left"] = window.pane.LineCount();
  }
}

// Scrolling, selecting and copying in a pane of `runs` verbose runs.
void BM_ScrollSelectCopy(benchmark::State& state) {
  const auto frames = VerboseRunFrames();
  const int runs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Window window;
    window.AppendRuns(frames, runs);
    state.counters["lines"] = window.pane.LineCount();
    auto* area = qobject_cast<QAbstractScrollArea*>(window.memo);
    QScrollBar* bar = area->verticalScrollBar();
    window.memo->setFocus();
    state.counters["scroll_top_ms"] = window.Timed([&] { bar->setValue(bar->minimum()); });
    state.counters["scroll_middle_ms"] =
        window.Timed([&] { bar->setValue((bar->minimum() + bar->maximum()) / 2); });
    state.counters["page_down_ms"] =
        window.Timed([&] { QTest::keyClick(window.memo, Qt::Key_PageDown); });
    state.counters["select_all_ms"] =
        window.Timed([&] { QTest::keyClick(window.memo, Qt::Key_A, Qt::ControlModifier); });
    state.counters["copy_ms"] =
        window.Timed([&] { QTest::keyClick(window.memo, Qt::Key_C, Qt::ControlModifier); });
    state.counters["copied_MB"] =
        static_cast<double>(QGuiApplication::clipboard()->text().size()) / 1e6;
  }
}

BENCHMARK(BM_AppendVerboseRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryAgainstText)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollSelectCopy)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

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
