// The real program's window, found and clicked from another process with window messages.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "operator/operator_model.h"
#include "operator/operator_texts.h"
#include "window_win32/control_ids.h"

namespace station::win32 {
namespace {

using namespace std::chrono_literals;

std::wstring Wide(std::string_view text) {
  std::wstring wide;
  for (const char ch : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(ch)));
  return wide;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
  return text;
}

// Waits for `done` on the program's own pace: it is another process, with its own clock.
template <typename Done>
bool WaitFor(Done done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

class Program {
 public:
  explicit Program(const std::string& scenario) {
    std::wstring commandLine = L"\"" + Wide(STATION_SIM_PROGRAM) +
                               L"\" --no-records --scenario \"" + Wide(STATION_SCENARIOS) + L"/" +
                               Wide(scenario) + L".json\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process_) != 0;
  }
  ~Program() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 99);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return started_; }
  // The program's main window once it shows.
  HWND Window() const {
    HWND found = nullptr;
    WaitFor(
        [&] {
          found = FindWindowW(kMainWindowClass, nullptr);
          return found != nullptr && IsWindowVisible(found);
        },
        60s);
    return found;
  }
  std::optional<DWORD> ExitCode(std::chrono::seconds limit) const {
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count() * 1000)) !=
        WAIT_OBJECT_0) {
      return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};

TEST(Win32WindowTest, ShowsTheModelsFirstStateAndAGoodRunsPass) {
  const Program program("good-bench");
  ASSERT_TRUE(program.Started());
  HWND window = program.Window();
  ASSERT_NE(window, nullptr);
  const auto item = [window](int id) { return GetDlgItem(window, id); };

  EXPECT_EQ(TextOf(window).rfind(L"Velmar-PX Fast Production Test", 0), 0u);
  const struct {
    int id;
    Control control;
  } buttons[] = {
      {kIdAddButton, Control::AddButton},          {kIdSubButton, Control::SubButton},
      {kIdCheckFifoSize, Control::CheckFifoSize},  {kIdCheckDioConfig, Control::CheckDioConfig},
      {kIdCheckSlowDio, Control::CheckSlowDio},    {kIdVerboseLog, Control::VerboseLog},
      {kIdTestNewButton, Control::SequenceButton}, {kIdRunSingleTest, Control::SingleButton},
      {kIdClrRefHard, Control::ClearRefHard},      {kIdClrUUTHard, Control::ClearUutHard},
      {kIdClearRefFIFO, Control::ClearRefFifo},    {kIdClearUutFIFO, Control::ClearUutFifo}};
  for (const auto& b : buttons) {
    ASSERT_NE(item(b.id), nullptr) << b.id;
    EXPECT_EQ(TextOf(item(b.id)), Wide(CaptionOf(b.control))) << b.id;
  }
  EXPECT_EQ(SendMessageW(item(kIdTestsList), LB_GETCOUNT, 0, 0), kTestNumberMax + 1);
  EXPECT_EQ(SendMessageW(item(kIdRunList), LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(TextOf(item(kIdPassFailLabel)), L"");
  EXPECT_EQ(TextOf(item(kIdTestNumber)), L"0");
  EXPECT_EQ(SendMessageW(item(kIdTrackBar1), TBM_GETPOS, 0, 0), kSliderMinMHz);
  EXPECT_EQ(TextOf(item(kIdLabel4)), Wide(ClockReadout(kSliderMinMHz)));
  // The detection tick finds both boards of the good bench.
  EXPECT_TRUE(WaitFor(
      [&] { return TextOf(item(kIdDetRefLabel)) != Wide(CaptionOf(Caption::DetRefLabel)); }, 30s));

  PostMessageW(item(kIdRunSingleTest), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return TextOf(item(kIdPassFailLabel)) == L"PASS"; }, 120s))
      << "banner: "
      << std::string(TextOf(item(kIdPassFailLabel)).begin(), TextOf(item(kIdPassFailLabel)).end());
  // Once the run has ended, every control is given back.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(item(kIdRunSingleTest)) != FALSE; }, 30s));

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(program.ExitCode(60s).has_value());
}

}  // namespace
}  // namespace station::win32
