// The native window's detail pane at verbose scale, under Windows (or Wine): Google Benchmark is
// not built for mingw, so this plain program prints its figures. The lines come as the station's
// come: a worker thread puts each frame's text into the log's queue, whose notifier posts a flush
// to the window, and the window's message loop flushes it into the pane and paints. The worker
// gives the next frame once the last is flushed, as a stream test's frames come one at a time.
// Only the window thread is timed; the worker's copy of its frames is the worker's cost, as in the
// station.
// Measured: the window thread's CPU time over a run, its longest single message, and the process's
// private bytes against the text the pane holds; then the operator's Select All, Copy and Delete at
// the cap.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log/log.h"
#include "log/memory_pane.h"
#include "operator/window_layout.h"
#include "verbose_run.h"
#include "window_win32/control_ids.h"
#include "window_win32/line_pane.h"

namespace station::bench {
namespace {

constexpr UINT kFlushMessage = WM_APP + 1;
// Posted by the worker after its last frame: the flush it asked for is already queued before it.
constexpr UINT kFedMessage = WM_APP + 2;

double PrivateMb() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(),
                            reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof(counters))) {
    return 0;
  }
  return static_cast<double>(counters.PrivateUsage) / 1e6;
}

// The bytes allocated on every heap of the process: where Wine leaves the private bytes unchanged,
// this still sees what the pane holds.
double HeapMb() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  std::size_t bytes = 0;
  for (HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) bytes += entry.cbData;
    }
    static_cast<void>(HeapUnlock(heap));  // locked just above by this thread
  }
  return static_cast<double>(bytes) / 1e6;
}

// The window thread's word that a frame is flushed. A flag and a condition variable, not
// std::binary_semaphore: mingw-w64's GCC 12 library can lose a semaphore's wake-up.
class FlushSignal {
 public:
  void Release() {
    {
      std::lock_guard lock(mutex_);
      flushed_ = true;
    }
    changed_.notify_one();
  }
  void Acquire() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return flushed_; });
    flushed_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool flushed_ = false;
};

// The window that holds the pane, as the station's main window does: it flushes the log's queue
// when the queue's notifier posts.
struct Host {
  HWND frame = nullptr;
  HWND paneWindow = nullptr;
  std::unique_ptr<win32::LinePane> pane;
  MemoryPane result;
  std::unique_ptr<Log> log;
  FlushSignal flushed;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host != nullptr && message == kFlushMessage) {
      host->log->FlushPendingLog();
      host->flushed.Release();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  Host() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = &Procedure;
    type.hInstance = instance;
    type.lpszClassName = L"PaneBenchmarkHost";
    RegisterClassExW(&type);
    win32::LinePane::RegisterClassOnce(instance);
    frame = CreateWindowExW(0, L"PaneBenchmarkHost", L"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 700,
                            nullptr, nullptr, instance, nullptr);
    if (frame == nullptr) {
      // Without a display Wine makes no window, and every figure below would be of nothing.
      std::fputs("no window could be made: run it on a desktop (under Wine: with DISPLAY set)\n",
                 stderr);
      std::exit(2);
    }
    paneWindow = CreateWindowExW(WS_EX_CLIENTEDGE, win32::kLinePaneClass, L"",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0,
                                 kClientWidth - kLeftColumnWidth - kResultMemoWidth, kClientHeight,
                                 frame, nullptr, instance, nullptr);
    pane = std::make_unique<win32::LinePane>(
        paneWindow, static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT)),
        std::vector<std::string>{"Memo1"}, kDetailPaneMaxLines);
    log = std::make_unique<Log>(result, *pane);
    log->Queue()->SetNotifier([window = frame] { PostMessageW(window, kFlushMessage, 0, 0); });
    SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(frame, SW_SHOWNORMAL);
    SetFocus(paneWindow);
  }
  ~Host() {
    log->Queue()->SetNotifier({});
    pane.reset();
    DestroyWindow(frame);
    UnregisterClassW(L"PaneBenchmarkHost", GetModuleHandleW(nullptr));
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
};

struct Figures {
  Stretch total;     // over the whole feed
  Stretch longest;   // the longest single message
  Stretch painting;  // of which in WM_PAINT
};

void Dispatch(const MSG& message, Figures& figures) {
  const Stopwatch watch;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  const Stretch took = watch.Read();
  if (message.message == WM_PAINT) {
    figures.painting.cpuMs += took.cpuMs;
    figures.painting.wallMs += took.wallMs;
  }
  figures.longest.cpuMs = std::max(figures.longest.cpuMs, took.cpuMs);
  figures.longest.wallMs = std::max(figures.longest.wallMs, took.wallMs);
}

// Handles every message waiting, paints included, timing each.
void Pump(Figures& figures) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) Dispatch(message, figures);
}

Figures FeedRuns(Host& host, const std::vector<std::string>& frames, int runs) {
  Figures figures;
  // One stopwatch over the whole feed: the thread's clock may tick coarsely (10 ms under Wine).
  const Stopwatch watch;
  std::thread worker([&host, &frames, runs] {
    for (int r = 0; r < runs; ++r) {
      for (const std::string& frame : frames) {
        host.log->LogDetailFromThread(frame);
        host.flushed.Acquire();
      }
    }
    PostMessageW(host.frame, kFedMessage, 0, 0);
  });
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != kFedMessage)
    Dispatch(message, figures);
  worker.join();
  Pump(figures);  // the last paint
  figures.total = watch.Read();
  return figures;
}

Stretch Timed(Host& host, UINT message, WPARAM wParam) {
  const Stopwatch watch;
  SendMessageW(host.paneWindow, message, wParam, 0);
  Figures rest;
  Pump(rest);  // the paint that follows
  return watch.Read();
}

void Print(const char* what, Stretch stretch) {
  std::printf("  %-34s %9.1f ms  (wall %9.1f ms)\n", what, stretch.cpuMs, stretch.wallMs);
}

void Scenario(const std::vector<std::string>& frames, int runs) {
  const double before = PrivateMb();
  const double heapBefore = HeapMb();
  Host host;
  const Figures figures = FeedRuns(host, frames, runs);
  const double after = PrivateMb();
  const double heapAfter = HeapMb();
  // The text the pane holds, its breaks as the station writes them (CR LF).
  std::size_t held = 0;
  for (int line = 0; line < host.pane->LineCount(); ++line)
    held += host.pane->Line(line).size() + 2;
  std::printf("%d verbose run(s) fed, %zu lines; the pane holds %d lines, %.1f MB of text\n", runs,
              static_cast<std::size_t>(runs) * (frames.size() * (kWordsPerFrame + 1)),
              host.pane->LineCount(), static_cast<double>(held) / 1e6);
  Print("window thread, all messages", figures.total);
  Print("longest single message", figures.longest);
  Print("painting, summed", figures.painting);
  const double text = static_cast<double>(held) / 1e6;
  std::printf("  %-34s %9.1f MB  (%.2f x the text held)\n", "private bytes added", after - before,
              (after - before) / text);
  std::printf("  %-34s %9.1f MB  (%.2f x the text held)\n", "heap bytes added",
              heapAfter - heapBefore, (heapAfter - heapBefore) / text);
  if (runs == 1) return;
  Print("Select All (Ctrl+A)", Timed(host, WM_COMMAND, win32::kPaneSelectAll));
  Print("Copy (WM_COPY)", Timed(host, WM_COPY, 0));
  Print("Ctrl+Home", [&] {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    const Stretch took = Timed(host, WM_KEYDOWN, VK_HOME);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    return took;
  }());
  Print("PageDown", Timed(host, WM_KEYDOWN, VK_NEXT));
  Print("Select All and Delete", [&] {
    const Stopwatch watch;
    SendMessageW(host.paneWindow, WM_COMMAND, win32::kPaneSelectAll, 0);
    SendMessageW(host.paneWindow, WM_KEYDOWN, VK_DELETE, 0);
    Figures rest;
    Pump(rest);
    return watch.Read();
  }());
  std::printf("  lines left: %d\n", host.pane->LineCount());
}

}  // namespace
}  // namespace station::bench

int main() {
  using namespace station::bench;
  const std::vector<std::string> frames = VerboseRunFrames();
  std::printf("Win32 detail pane; a verbose run is %.1f MB of text\n",
              static_cast<double>(TextBytes(frames)) / 1e6);
  Scenario(frames, 1);
  Scenario(frames, 8);  // past the cap of 1,000,000 lines
  return 0;
}
