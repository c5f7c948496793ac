// The real program's window, found and driven from another process with window messages, as an
// operator's clicks and keys would drive it.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "operator/operator_model.h"
#include "operator/operator_texts.h"
#include "window_win32/control_ids.h"
#include "window_win32/wide_text.h"

namespace station::win32 {
namespace {

using namespace std::chrono_literals;

// Generous for Wine on a busy machine; each wait ends as soon as its condition holds.
constexpr auto kStartLimit = 60s;
constexpr auto kRunLimit = 90s;
constexpr auto kStepLimit = 10s;

// The program is another process: a message it cannot answer in time fails the read, not the test
// program.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length) == 0) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  text.resize(copied);
  return text;
}

// A pane's lines as the e2e tables hold them (the control ends each with CR LF).
std::vector<std::string> LinesOf(HWND pane) {
  const std::string text = ToWindows1252(TextOf(pane));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

bool HasLineStarting(HWND pane, std::string_view start) {
  for (const std::string& line : LinesOf(pane)) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

// Polls on the program's own pace: it is another process, with its own clock.
template <typename Done>
bool WaitFor(Done done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The control that has the keyboard focus in the window's thread.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

class Program {
 public:
  // `more`: further arguments, each with a blank before it.
  explicit Program(const std::string& scenario, const std::wstring& more = L"") {
    std::wstring commandLine = L"\"" + FromUtf8(STATION_SIM_PROGRAM) +
                               L"\" --no-records --scenario \"" +
                               FromUtf8(e2e::Scenario(scenario)) + L"\"" + more;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process_) != 0;
    if (started_) WaitFor([this] { return (window_ = Shown()) != nullptr; }, kStartLimit);
  }
  ~Program() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The main window once it shows; null if it never did.
  HWND Window() const { return window_; }
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  std::wstring Banner() const { return TextOf(Item(kIdPassFailLabel)); }

  // The detection tick has found both boards: a run can start.
  bool WaitForBoards() const {
    return WaitFor([this] { return IsWindowEnabled(Item(kIdRunSingleTest)) != FALSE; },
                   kStepLimit) &&
           WaitForBoardsShown();
  }

  // The detection labels name both boards (in production mode the single test stays held).
  bool WaitForBoardsShown() const {
    return WaitFor(
        [this] {
          return TextOf(Item(kIdDetTestLabel)) != FromUtf8(CaptionOf(Caption::DetTestLabel));
        },
        kStepLimit);
  }

  // Every test into the execute order, and both register-level stages ticked: the e2e tables' run.
  void SetUpFullRun() const {
    for (int moved = 0; moved <= kTestNumberMax; ++moved) {
      SendMessageW(Item(kIdTestsList), LB_SETCURSEL, 0, 0);
      SendMessageW(window_, WM_COMMAND, MAKEWPARAM(kIdTestsList, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Item(kIdTestsList)));
      SendMessageW(Item(kIdAddButton), BM_CLICK, 0, 0);
    }
    SendMessageW(Item(kIdCheckDioConfig), BM_CLICK, 0, 0);
    SendMessageW(Item(kIdCheckSlowDio), BM_CLICK, 0, 0);
  }

  // Posted, as a click is: the run goes on inside the program's handler of it.
  void Click(int id) const { PostMessageW(Item(id), BM_CLICK, 0, 0); }
  // The mouse pressed and let go on a control, as the operator's hand does.
  void Press(int id) const {
    PostMessageW(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(Item(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }
  // Typed as a barcode scanner types, one character after another.
  void Type(HWND control, std::wstring_view text) const {
    for (const wchar_t ch : text) PostMessageW(control, WM_CHAR, ch, 1);
  }
  void Key(HWND control, WPARAM key) const {
    PostMessageW(control, WM_KEYDOWN, key, 1);
    PostMessageW(control, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
  }

  bool WaitForBanner(StatusCode state, std::chrono::seconds limit) const {
    return WaitFor([&] { return Banner() == FromUtf8(BannerText(state)); }, limit);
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
  // This program's window: other tests' programs may be running beside it.
  HWND Shown() const {
    for (HWND found = nullptr;
         (found = FindWindowExW(nullptr, found, kMainWindowClass, nullptr)) != nullptr;) {
      DWORD owner = 0;
      GetWindowThreadProcessId(found, &owner);
      if (owner == process_.dwProcessId && IsWindowVisible(found)) return found;
    }
    return nullptr;
  }

  bool started_ = false;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// Each control the model holds during a run, by its ID.
constexpr struct {
  int id;
  Control control;
} kControlIds[] = {{kIdTrackBar1, Control::Slider},
                   {kIdTestsList, Control::AvailableList},
                   {kIdRunList, Control::RunOrderList},
                   {kIdAddButton, Control::AddButton},
                   {kIdSubButton, Control::SubButton},
                   {kIdCheckFifoSize, Control::CheckFifoSize},
                   {kIdCheckDioConfig, Control::CheckDioConfig},
                   {kIdCheckSlowDio, Control::CheckSlowDio},
                   {kIdVerboseLog, Control::VerboseLog},
                   {kIdTestNewButton, Control::SequenceButton},
                   {kIdTestNumber, Control::TestNumber},
                   {kIdRunSingleTest, Control::SingleButton},
                   {kIdClrRefHard, Control::ClearRefHard},
                   {kIdClrUUTHard, Control::ClearUutHard},
                   {kIdClearRefFIFO, Control::ClearRefFifo},
                   {kIdClearUutFIFO, Control::ClearUutFifo}};

// Moves the focus on with Tab from `from` and returns where it went.
HWND Tab(const Program& program, HWND from) {
  program.Key(from, VK_TAB);
  HWND focus = from;
  // Between the two controls the focus may be nowhere for a moment.
  WaitFor(
      [&] {
        focus = FocusOf(program.Window());
        return focus != from && focus != nullptr && focus != program.Window();
      },
      kStepLimit);
  return focus;
}

TEST(Win32WindowTest, ShowsTheFirstStateTabsAsTheQtWindowAndRunsOnEnterAndSpace) {
  const Program program("good-bench");
  ASSERT_NE(program.Window(), nullptr);
  EXPECT_EQ(TextOf(program.Window()).rfind(L"Velmar-PX Fast Production Test", 0), 0u);
  // The program carries its icon (the window's class takes it from there; another process cannot
  // read a window's class icon under Wine).
  HMODULE image = LoadLibraryExW(FromUtf8(STATION_SIM_PROGRAM).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)),
            nullptr);                     // RT_GROUP_ICON
  static_cast<void>(FreeLibrary(image));  // a data file's mapping: nothing to report
  for (const auto& [id, control] : kControlIds) {
    ASSERT_NE(program.Item(id), nullptr) << id;
    if (control != Control::TestNumber) {
      EXPECT_EQ(TextOf(program.Item(id)), FromUtf8(CaptionOf(control))) << id;
    }
  }
  EXPECT_EQ(TextOf(program.Item(kIdTestNumber)), L"0");
  EXPECT_EQ(SendMessageW(program.Item(kIdTestsList), LB_GETCOUNT, 0, 0), kTestNumberMax + 1);
  EXPECT_EQ(SendMessageW(program.Item(kIdRunList), LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(program.Banner(), L"");
  EXPECT_EQ(SendMessageW(program.Item(kIdTrackBar1), TBM_GETPOS, 0, 0), kSliderMinMHz);
  EXPECT_EQ(TextOf(program.Item(kIdLabel4)), FromUtf8(ClockReadout(kSliderMinMHz)));
  ASSERT_TRUE(program.WaitForBoards());

  // The Qt window's focus order over the controls that take it now; a click puts the focus on
  // the result pane, where the order starts.
  const int order[] = {kIdResultMemo,    kIdTestsList,     kIdAddButton,      kIdSubButton,
                       kIdRunList,       kIdCheckFifoSize, kIdCheckDioConfig, kIdCheckSlowDio,
                       kIdVerboseLog,    kIdTestNewButton, kIdTrackBar1,      kIdTestNumber,
                       kIdRunSingleTest, kIdClrRefHard,    kIdClrUUTHard,     kIdClearRefFIFO,
                       kIdClearUutFIFO,  kIdMemo1};
  program.Press(kIdResultMemo);
  ASSERT_TRUE(WaitFor([&] { return FocusOf(program.Window()) == program.Item(kIdResultMemo); },
                      kStepLimit));
  HWND focus = program.Item(kIdResultMemo);
  for (const int id : order) {
    if (id == kIdResultMemo || IsWindowEnabled(program.Item(id)) == FALSE) continue;
    focus = Tab(program, focus);
    ASSERT_EQ(GetDlgCtrlID(focus), id);
    if (id != kIdRunSingleTest) continue;

    // Enter on the focused button runs test 0; the focus comes back to the button after the run,
    // and Space on it runs the test number typed meanwhile.
    program.Key(focus, VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return HasLineStarting(program.Item(kIdResultMemo), "Test 0 => "); },
                        kRunLimit));
    EXPECT_TRUE(program.WaitForBanner(kPass, kRunLimit));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(program.Window()) == focus; }, kStepLimit));
    SendMessageW(program.Item(kIdTestNumber), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1"));
    program.Key(focus, VK_SPACE);
    EXPECT_TRUE(WaitFor([&] { return HasLineStarting(program.Item(kIdResultMemo), "Test 1 => "); },
                        kRunLimit));
    EXPECT_TRUE(program.WaitForBanner(kPass, kRunLimit));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(program.Window()) == focus; }, kStepLimit));
  }
}

// The e2e tables' full run of each bench: the same lines and verdict as headless. On the good
// bench the operator clicks every held control while it runs: all of it is given before the run
// ends (its banner still shows), so it is either refused by the held controls or dropped once the
// run ends; none changes what ran or what the window holds.
TEST(Win32WindowTest, ARunShowsTheBenchsLinesAndIgnoresClicksWhileItRuns) {
  const struct {
    const char* scenario;
    StatusCode verdict;
    bool clicksDuringRun;
  } cases[] = {{"good-bench", kPass, true}, {"stuck-input-bit", kFail, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const Program program(c.scenario);
    ASSERT_NE(program.Window(), nullptr);
    ASSERT_TRUE(program.WaitForBoards());
    program.SetUpFullRun();
    program.Click(kIdTestNewButton);
    // A failing bench's run can end before the driver looks: only the clicks need it running.
    if (c.clicksDuringRun) {
      ASSERT_TRUE(program.WaitForBanner(kTesting, kStepLimit));
      for (const auto& [id, control] : kControlIds) {
        if (control == Control::VerboseLog) continue;  // live during a run, by design
        EXPECT_EQ(IsWindowEnabled(program.Item(id)), FALSE) << id;
        program.Press(id);
      }
      program.Key(program.Item(kIdTrackBar1), VK_RIGHT);
      ASSERT_EQ(program.Banner(), FromUtf8(BannerText(kTesting)));
    }
    ASSERT_TRUE(program.WaitForBanner(c.verdict, kRunLimit));
    e2e::ExpectSamePane(LinesOf(program.Item(kIdResultMemo)), e2e::Expected(c.scenario));
    EXPECT_EQ(SendMessageW(program.Item(kIdRunList), LB_GETCOUNT, 0, 0), kTestNumberMax + 1);
    EXPECT_EQ(SendMessageW(program.Item(kIdCheckFifoSize), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(program.Item(kIdTrackBar1), TBM_GETPOS, 0, 0), kSliderMinMHz);
    EXPECT_EQ(program.Banner(), FromUtf8(BannerText(c.verdict)));
  }
}

// A close asked for during a run says so in the caption, lets the run end, then closes.
TEST(Win32WindowTest, ACloseDuringARunWaitsForTheRun) {
  const Program program("good-bench");
  ASSERT_NE(program.Window(), nullptr);
  ASSERT_TRUE(program.WaitForBoards());
  const std::wstring caption = TextOf(program.Window());
  program.SetUpFullRun();
  program.Click(kIdTestNewButton);
  ASSERT_TRUE(program.WaitForBanner(kTesting, kStepLimit));
  PostMessageW(program.Window(), WM_CLOSE, 0, 0);
  const std::wstring closing = FromUtf8(ClosingCaption("")) + caption;
  EXPECT_TRUE(WaitFor([&] { return TextOf(program.Window()) == closing; }, kStepLimit));
  EXPECT_EQ(program.ExitCode(kRunLimit), 0u);
}

// Production mode on the simulated bench: the plan shown held, a serial typed and Enter as the
// scan that starts the run, and a serial that does not match refused with one line.
TEST(Win32WindowTest, InProductionModeTheScanStartsTheRunAndThePlanIsHeld) {
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() /
      ("production-" + std::to_string(GetCurrentProcessId()) + ".conf");
  std::ofstream(settings) << "[production]\nplan=0,1\nchecks=dio-config\nserial=SN-[0-9]{4}\n";
  const Program program("good-bench", L" --settings \"" + settings.wstring() + L"\"");
  ASSERT_NE(program.Window(), nullptr);
  HWND serial = program.Item(kIdSerialField);
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(program.Item(kIdOperatorField), nullptr);  // not asked for
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(program.Item(kIdTestNewButton)) != FALSE; },
                      kStepLimit));
  for (const auto& [id, control] : kControlIds) {
    const bool open = control == Control::VerboseLog || control == Control::SequenceButton;
    EXPECT_EQ(IsWindowEnabled(program.Item(id)) != FALSE, open) << id;
  }
  EXPECT_EQ(SendMessageW(program.Item(kIdRunList), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(program.Item(kIdCheckDioConfig), BM_GETCHECK, 0, 0), BST_CHECKED);
  ASSERT_TRUE(WaitFor([&] { return FocusOf(program.Window()) == serial; }, kStepLimit));
  // A scan before the first detection tick has found the boards is told "No reference board
  // found." and starts nothing, as the operator would see it; the scans below come after.
  ASSERT_TRUE(program.WaitForBoardsShown());

  program.Type(serial, L"XY-1");
  program.Key(serial, VK_RETURN);
  EXPECT_TRUE(WaitFor(
      [&] {
        return LinesOf(program.Item(kIdResultMemo)) ==
               std::vector<std::string>{
                   "Serial \"XY-1\" refused: a serial looks like SN-[0-9]{4}; no run."};
      },
      kStepLimit));
  EXPECT_EQ(TextOf(serial), L"");

  program.Type(serial, L"SN-0042");
  program.Key(serial, VK_RETURN);
  EXPECT_TRUE(program.WaitForBanner(kPass, kRunLimit));
  EXPECT_TRUE(HasLineStarting(program.Item(kIdResultMemo), "Overall: PASS"));
  EXPECT_TRUE(WaitFor([&] { return TextOf(serial).empty(); }, kStepLimit));
  EXPECT_TRUE(WaitFor([&] { return FocusOf(program.Window()) == serial; }, kStepLimit));
  std::error_code ignored;
  std::filesystem::remove(settings, ignored);
}

}  // namespace
}  // namespace station::win32
