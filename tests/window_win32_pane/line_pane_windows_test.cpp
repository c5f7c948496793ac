// The detail pane's window class, made here over lines of its own and driven with the messages
// Windows sends it: the mouse, the keys, the menu's commands and the clipboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window_win32/control_ids.h"
#include "window_win32/line_pane.h"

namespace station::win32 {
namespace {

using Lines = std::vector<std::string>;

// The x where cell 0 starts, as At() assumes. It has to agree with the pane's own left margin, or
// the computed clicks drift off the cell edges.
constexpr int kMargin = 2;

// Messages sent by a test carry no modifier state, so Ctrl and Shift are written into this
// thread's key table, where GetKeyState finds them. The table is read first so that other keys
// keep their state. The general and the left-hand codes are set together so that they agree, and
// 0x80 is the bit for "down".
void HoldKeys(bool control, bool shift) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  for (const int key : {VK_CONTROL, VK_LCONTROL}) keys[key] = control ? 0x80 : 0;
  for (const int key : {VK_SHIFT, VK_LSHIFT}) keys[key] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
}

enum Held : unsigned { kNone = 0, kControl = 1, kShift = 2 };

// Gives an empty string both when the clipboard can't be opened and when it holds no Unicode text.
// The handle stays the clipboard's, so it is copied from and unlocked, never freed.
std::wstring ReadClipboard() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// An empty text leaves the clipboard with no format at all, which is how the menu cases get a
// disabled Paste. A failed ASSERT_TRUE returns from this function only; the calling test goes on.
void WriteClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  if (!text.empty()) {
    // SetClipboardData wants movable memory, and CF_UNICODETEXT ends at a null, hence the one
    // extra character.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy(text.c_str(), text.c_str() + text.size() + 1,
              static_cast<wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    // Once this succeeds the system owns the memory, so it must not be freed here.
    SetClipboardData(CF_UNICODETEXT, data);
  }
  CloseClipboard();
}

// Owns a real window with a pane attached, and a clock that the test sets. Input goes through
// SendMessageW straight to the window procedure, so its effect can be checked as soon as the call
// returns, with no message loop.
class LinePaneTest : public ::testing::Test {
 public:
  // The tests that append 100 lines count on a limit of 0 dropping none of them. Make() is a void
  // function of its own because ASSERT_* cannot be used in a constructor.
  LinePaneTest() { Make(0); }
  ~LinePaneTest() override { Destroy(); }

  // May be called again inside a test to change the limit; the earlier pane and window go first.
  void Make(int maxLines) {
    Destroy();
    LinePane::RegisterClassOnce(GetModuleHandleW(nullptr));
    RECT outer{0, 0, 300, 200};
    // Grows the rectangle by the frame, but this call does not count the scroll bar, so the client
    // area can be narrower than 300. Tests therefore ask the pane for its rows and measure the
    // cells on a row instead of assuming them.
    AdjustWindowRectEx(&outer, WS_OVERLAPPED | WS_VSCROLL, FALSE, 0);
    window = CreateWindowExW(0, kLinePaneClass, L"", WS_OVERLAPPED | WS_VSCROLL, 0, 0,
                             outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // A fixed-pitch font lets At() find a cell by multiplying. The clock reads `now` through
    // `this` at the time of the call, so a later assignment in a test takes effect.
    pane = std::make_unique<LinePane>(window, static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT)),
                                      Lines{}, maxLines, [this] { return now; });
    ShowWindow(window, SW_SHOWNORMAL);
    // The messages of the window's creation came before the pane existed, so a size message is
    // sent now that it does.
    SendMessageW(window, WM_SIZE, 0, 0);
    SetFocus(window);
    HoldKeys(false, false);
  }
  // The pane goes before the window whose handle it was given. Also works when nothing has been
  // made yet, as on the constructor's first call, since the members start out null.
  void Destroy() {
    pane.reset();
    if (window != nullptr) DestroyWindow(window);
    window = nullptr;
  }

  // Holds the modifiers just for this key and releases them after. Apart from Enter, only
  // WM_KEYDOWN is sent, so Backspace and Ctrl with a letter must take effect from that message,
  // without the WM_CHAR that a real message loop would add.
  void Key(WPARAM key, unsigned held = kNone) {
    HoldKeys(held & kControl, held & kShift);
    SendMessageW(window, WM_KEYDOWN, key, 1);
    // What TranslateMessage makes of Enter.
    if (key == VK_RETURN) SendMessageW(window, WM_CHAR, L'\r', 1);
    HoldKeys(false, false);
  }
  void Type(const std::wstring& text) {
    for (const wchar_t ch : text) SendMessageW(window, WM_CHAR, ch, 1);
  }
  // The middle of a cell's left edge: a click there puts the cursor before that cell.
  POINT At(int row, int cell) const {
    const SIZE size = pane->CellSize();
    return {kMargin + cell * size.cx, row * size.cy + size.cy / 2};
  }
  void Mouse(UINT message, POINT at, WPARAM held = 0) {
    SendMessageW(window, message, held, MAKELPARAM(at.x, at.y));
  }
  // The button's flag is set on the press and gone on the release, as Windows reports it. Shift
  // comes in `held` as MK_SHIFT, not through HoldKeys().
  void Click(POINT at, WPARAM held = 0) {
    Mouse(WM_LBUTTONDOWN, at, MK_LBUTTON | held);
    Mouse(WM_LBUTTONUP, at, held);
  }
  void ScrollToTop() { SendMessageW(window, WM_VSCROLL, SB_TOP, 0); }
  void Command(UINT command) { SendMessageW(window, WM_COMMAND, command, 0); }

  HWND window = nullptr;
  // In milliseconds; it stands still unless a test moves it, so click timing does not depend on
  // how fast the test runs.
  LONG now = 1000;
  std::unique_ptr<LinePane> pane;
};

TEST_F(LinePaneTest, AClickPlacesTheCursorAndAShiftClickSelectsToIt) {
  pane->AppendLines({"first", "second", "third"});
  ScrollToTop();
  // Cell 20 is past the end of "second", so the cursor is held to column 6, the line's end. The
  // Shift click then selects back from there.
  Click(At(1, 20));
  EXPECT_EQ(pane->Cursor(), (TextPosition{1, 6}));
  Click(At(0, 0), MK_SHIFT);
  EXPECT_EQ(pane->SelectedText(), "first\nsecond");
}

// Windows has a message for a double click but none for a triple one: the third press arrives as a
// plain WM_LBUTTONDOWN, and only the clock tells it from a new click.
TEST_F(LinePaneTest, ATripleClickSelectsTheLineADoubleClickTheWordAndADragExtendsByThem) {
  pane->AppendLines({"alpha beta.gamma", "second line", "third"});
  ScrollToTop();
  // "beta" takes columns 6 to 9, so column 8 is inside it.
  const POINT onBeta = At(0, 8);
  Mouse(WM_LBUTTONDOWN, onBeta, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, onBeta);
  now = 1100;
  Mouse(WM_LBUTTONDBLCLK, onBeta, MK_LBUTTON);
  EXPECT_EQ(pane->SelectedText(), "beta");
  // Column 8 of "second line" is inside "line". The drag takes that whole word, to column 11, and
  // keeps the start of "beta" as its other end.
  Mouse(WM_MOUSEMOVE, At(1, 8), MK_LBUTTON);
  EXPECT_EQ(pane->SelectedText(), "beta.gamma\nsecond line");
  Mouse(WM_LBUTTONUP, onBeta);
  now = 1250;  // the third click, in time
  Mouse(WM_LBUTTONDOWN, onBeta, MK_LBUTTON);
  EXPECT_EQ(pane->SelectedText(), "alpha beta.gamma\n");
  Mouse(WM_LBUTTONUP, onBeta);
  // A click after the double-click time is a click again.
  now = 2000;
  Mouse(WM_LBUTTONDBLCLK, onBeta, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, onBeta);
  now = 2000 + 5000;
  Mouse(WM_LBUTTONDOWN, onBeta, MK_LBUTTON);
  EXPECT_FALSE(pane->HasSelection());
}

TEST_F(LinePaneTest, DraggingPastTheEdgeScrollsOnAtEachTickWhileTheButtonIsHeld) {
  Lines lines;
  for (int n = 0; n < 100; ++n) lines.push_back("line " + std::to_string(n));
  pane->AppendLines(lines);
  ScrollToTop();
  RECT area{};
  GetClientRect(window, &area);
  const POINT below{10, area.bottom + 5};
  Mouse(WM_LBUTTONDOWN, {0, 10}, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, below, MK_LBUTTON);
  // The timer runs; here it is driven a tick at a time.
  ASSERT_TRUE(KillTimer(window, kDragScrollTimer));
  const int top = pane->TopLine();
  for (int tick = 0; tick < 5; ++tick) SendMessageW(window, WM_TIMER, kDragScrollTimer, 0);
  EXPECT_EQ(pane->TopLine(), top + 5);
  // The selection reaches the last line wholly in view.
  EXPECT_EQ(pane->Cursor().line, pane->TopLine() + pane->RowsInView() - 1);
  // Searching backwards from position 0 can match only there, so this checks how the text begins.
  EXPECT_EQ(pane->SelectedText().rfind("line 0\n", 0), 0u);
  Mouse(WM_MOUSEMOVE, {10, 20}, MK_LBUTTON);  // back inside: the scrolling stops
  // Leaves the window again to set the scrolling going once more; the release must then end it, so
  // the last KillTimer finds no timer.
  Mouse(WM_MOUSEMOVE, below, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, below);
  EXPECT_FALSE(KillTimer(window, kDragScrollTimer));
}

// One key press and its outcome. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct WordKeyCase {
  const char* name;
  TextPosition from;
  WPARAM key;
  unsigned held;
  TextPosition cursor;
  std::string selected;
  Lines lines;  // empty: unchanged
};

class LinePaneWordKeys : public LinePaneTest, public ::testing::WithParamInterface<WordKeyCase> {};

// "alpha beta.gamma  delta": words of letters, a mark, and a run of two spaces.
TEST_P(LinePaneWordKeys, MoveSelectAndDeleteByWord) {
  const Lines before{"alpha beta.gamma  delta", "next"};
  pane->AppendLines(before);
  const WordKeyCase& c = GetParam();
  // Walks to the start position with plain keys from the top of the text, so a case's column must
  // not go beyond its line's length.
  Key(VK_HOME, kControl);
  for (int line = 0; line < c.from.line; ++line) Key(VK_DOWN);
  for (int column = 0; column < c.from.column; ++column) Key(VK_RIGHT);
  Key(c.key, c.held);
  EXPECT_EQ(pane->Cursor(), c.cursor);
  EXPECT_EQ(pane->SelectedText(), c.selected);
  // Since empty `lines` stands for the unchanged text, a case cannot expect a pane with no lines.
  EXPECT_EQ(pane->Lines(), c.lines.empty() ? before : c.lines);
}

// Columns in the first line: "alpha" 0, "beta" 6, the mark 10, "gamma" 11, two spaces 16, "delta"
// 18, end 23. Ctrl+Backspace at 18 thus removes 11 to 17, "gamma" and both spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinePaneWordKeys,
    ::testing::Values(
        WordKeyCase{"RightPastTheWordAndItsSpace", {0, 0}, VK_RIGHT, kControl, {0, 6}, {}, {}},
        WordKeyCase{"RightStopsAtAMark", {0, 6}, VK_RIGHT, kControl, {0, 10}, {}, {}},
        WordKeyCase{"RightAtTheEndGoesToTheNextLine", {0, 23}, VK_RIGHT, kControl, {1, 0}, {}, {}},
        WordKeyCase{"LeftOverTheSpaces", {0, 18}, VK_LEFT, kControl, {0, 11}, {}, {}},
        WordKeyCase{
            "LeftAtALineStartGoesToThePreviousEnd", {1, 0}, VK_LEFT, kControl, {0, 23}, {}, {}},
        WordKeyCase{
            "ShiftRightSelectsAWord", {0, 0}, VK_RIGHT, kControl | kShift, {0, 6}, "alpha ", {}},
        WordKeyCase{
            "ShiftLeftSelectsAWord", {0, 10}, VK_LEFT, kControl | kShift, {0, 6}, "beta", {}},
        WordKeyCase{"ShiftRightSelectsACharacter", {0, 6}, VK_RIGHT, kShift, {0, 7}, "b", {}},
        WordKeyCase{"BackspaceDeletesTheWordBefore",
                    {0, 18},
                    VK_BACK,
                    kControl,
                    {0, 11},
                    {},
                    {"alpha beta.delta", "next"}},
        WordKeyCase{"DeleteAtALineEndJoinsTheNext",
                    {0, 23},
                    VK_DELETE,
                    kControl,
                    {0, 23},
                    {},
                    {"alpha beta.gamma  deltanext"}}),
    [](const ::testing::TestParamInfo<WordKeyCase>& info) { return std::string(info.param.name); });

TEST_F(LinePaneTest, EachEditIsAStepThatTheUndoKeysAndMessageTakeBackAndTheRedoKeysRedo) {
  pane->AppendLines({"alpha beta", "ga"});
  Key(VK_HOME, kControl);
  Key(VK_RIGHT, kControl);
  // states[0] is the text before the edits and states[n] the text after the nth, so undoing step n
  // must give states[n - 1].
  std::vector<Lines> states{pane->Lines()};
  const std::vector<std::function<void()>> edits{[&] { Type(L"new "); },  // typing goes as one step
                                                 [&] { Key(VK_RETURN); },
                                                 [&] { Key(VK_BACK); },  // joins the lines again
                                                 [&] {
                                                   Key(VK_END, kShift);
                                                   Type(L"\u00e9");  // typed over a selection
                                                 },
                                                 [&] {
                                                   WriteClipboard(L"1\r\n2");
                                                   Key('V', kControl);
                                                 }};
  for (const auto& edit : edits) {
    edit();
    states.push_back(pane->Lines());
  }
  // The literal is split because a hex escape takes in all hex digits that follow: "\xE91" would
  // be read as one number.
  EXPECT_EQ(states.back(), (Lines{"alpha new \xE9"
                                  "1",
                                  "2", "ga"}));
  // Alternates between Ctrl+Z and WM_UNDO so that both ways are tried on the same history.
  for (std::size_t step = states.size() - 1; step > 0; --step) {
    if (step % 2 == 0) {
      Key('Z', kControl);
    } else {
      SendMessageW(window, WM_UNDO, 0, 0);
    }
    EXPECT_EQ(pane->Lines(), states[step - 1]) << step;
  }
  // Holds although AppendLines put the text there: appended lines are no undo step.
  EXPECT_FALSE(pane->CanUndo());
  // Redoes odd steps with Ctrl+Shift+Z and even ones with Ctrl+Y.
  for (std::size_t step = 1; step < states.size(); ++step) {
    Key(step % 2 == 0 ? 'Y' : 'Z', step % 2 == 0 ? kControl : kControl | kShift);
    EXPECT_EQ(pane->Lines(), states[step]) << step;
  }
}

TEST_F(LinePaneTest, CopyAndCutPutTheSelectionOnTheClipboardAsUnicodeWithWindowsBreaks) {
  // The pane's text is in single bytes: 0x80 comes out as the euro sign and 0xE9 as e acute, as in
  // code page 1252.
  pane->AppendLines({"alpha \x80 \xE9t\xE9", "beta", "gamma"});
  Key(VK_HOME, kControl);
  Key(VK_RIGHT);
  Key(VK_DOWN, kShift);
  Key(VK_RIGHT, kShift);
  // Emptied first, so that what is read back can only come from WM_COPY.
  WriteClipboard(L"");
  SendMessageW(window, WM_COPY, 0, 0);
  EXPECT_EQ(ReadClipboard(), L"lpha \u20ac \u00e9t\u00e9\r\nbe");
  Key('X', kControl);
  EXPECT_EQ(pane->Lines(), (Lines{"ata", "gamma"}));
  Key(VK_END, kControl);
  Key(VK_INSERT, kShift);  // the edit box's other paste key
  EXPECT_EQ(pane->Lines(), (Lines{"ata", "gammalpha \x80 \xE9t\xE9", "be"}));
}

TEST_F(LinePaneTest, UpDownHomeAndEndMoveByScreenRowInsideAWrappedLine) {
  pane->AppendLines({std::string(300, 'x'), "next"});
  Key(VK_HOME, kControl);
  Key(VK_DOWN);
  // Measured, not assumed, since it depends on the font and the client width. The check below that
  // three rows fit within the 300 cells keeps the steps away from the line's real end.
  const int row = pane->Cursor().column;  // cells on a row
  ASSERT_GT(row, 0);
  ASSERT_LT(3 * row, 300);
  // With 35 cells on a row, the columns run 70, 35, 69, 35, 35, 0, 0, 34, 34. End stops at 69
  // because column 70 already belongs to the next row, and pressing Home or End again stays on the
  // same row.
  const std::vector<std::pair<WPARAM, TextPosition>> steps{
      {VK_DOWN, {0, 2 * row}}, {VK_UP, {0, row}},      {VK_END, {0, 2 * row - 1}},
      {VK_HOME, {0, row}},     {VK_HOME, {0, row}},    {VK_UP, {0, 0}},
      {VK_UP, {0, 0}},         {VK_END, {0, row - 1}}, {VK_END, {0, row - 1}}};
  for (const auto& [key, expected] : steps) {
    Key(key);
    EXPECT_EQ(pane->Cursor(), expected) << key;
  }
}

TEST_F(LinePaneTest, PageDownAndUpMoveTheCursorAndTheViewByAPage) {
  Lines lines(100, "line");
  pane->AppendLines(lines);
  Key(VK_HOME, kControl);
  const int page = pane->RowsInView();
  Key(VK_NEXT);
  EXPECT_EQ(pane->Cursor(), (TextPosition{page, 0}));
  EXPECT_EQ(pane->TopLine(), page);
  Key(VK_PRIOR, kShift);
  EXPECT_EQ(pane->TopLine(), 0);
  // Each line selected is "line" and its break, 5 characters.
  EXPECT_EQ(pane->SelectedText().size(), static_cast<std::size_t>(page * 5));
}

struct MenuCase {
  const char* name;
  bool select;
  bool typeFirst;
  std::wstring clipboard;
  std::vector<bool> enabled;  // Undo, Cut, Copy, Paste, Delete, Select All
};

class LinePaneMenu : public LinePaneTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(LinePaneMenu, EnablesEachItemAsItApplies) {
  const MenuCase& c = GetParam();
  pane->AppendLines({"alpha", "beta"});
  if (c.typeFirst) Type(L"x");
  if (c.select) {
    Key(VK_END, kControl);
    Key(VK_LEFT, kShift);
  }
  // Set before the menu is made, as the items' states are read from the menu just after.
  WriteClipboard(c.clipboard);
  HMENU menu = pane->CreateContextMenu();
  std::vector<std::wstring> names;
  std::vector<bool> enabled;
  for (int item = 0; item < GetMenuItemCount(menu); ++item) {
    wchar_t text[64] = {};
    // Separators have no text and are skipped, which keeps names and states in step with the six
    // expected items.
    if (GetMenuStringW(menu, static_cast<UINT>(item), text, 64, MF_BYPOSITION) == 0) continue;
    names.push_back(text);
    enabled.push_back((GetMenuState(menu, static_cast<UINT>(item), MF_BYPOSITION) & MF_GRAYED) ==
                      0);
  }
  DestroyMenu(menu);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"&Undo\tCtrl+Z", L"Cu&t\tCtrl+X", L"&Copy\tCtrl+C",
                                              L"&Paste\tCtrl+V", L"&Delete\tDel",
                                              L"Select &All\tCtrl+A"}));
  EXPECT_EQ(enabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinePaneMenu,
    ::testing::Values(
        MenuCase{"NothingDoneYet", false, false, L"", {false, false, false, false, false, true}},
        MenuCase{
            "ClipboardHoldsText", false, false, L"t", {false, false, false, true, false, true}},
        MenuCase{"AfterTyping", false, true, L"", {true, false, false, false, false, true}},
        MenuCase{"ASelection", true, false, L"", {false, true, true, false, true, true}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(LinePaneTest, ARightClickOrTheMenuKeyOpensTheMenuAndItsCommandsAct) {
  pane->AppendLines({"alpha", "beta"});
  // The menu runs a loop of its own until it is closed: a timer of this thread closes it.
  static bool seen = false;
  // WM_CONTEXTMENU returns only after the menu closes, so the timer's callback must look for the
  // menu and end it from inside the menu's own loop. `seen` is static because a callback passed as
  // a plain function pointer cannot capture. #32768 is the system's menu window class.
  const auto openMenu = [this](LPARAM at) {
    seen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      seen = FindWindowW(L"#32768", nullptr) != nullptr;
      EndMenu();
    });
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), at);
    KillTimer(nullptr, timer);
    return seen;
  };
  EXPECT_TRUE(openMenu(MAKELPARAM(10, 10)));
  EXPECT_TRUE(openMenu(-1));  // the Menu key, Shift+F10
  Command(kPaneSelectAll);
  EXPECT_EQ(pane->SelectedText(), "alpha\nbeta");
  Command(kPaneDelete);
  EXPECT_EQ(pane->LineCount(), 0);
  Command(kPaneUndo);
  EXPECT_EQ(pane->Lines(), (Lines{"alpha", "beta"}));
}

TEST_F(LinePaneTest, BeyondItsLimitItSaysHowManyLinesWentAndMarksFindNoMovedLine) {
  Make(4);
  pane->AppendLines({"1", "2", "3"});
  Key(VK_END, kControl);
  Type(L"typed");
  const auto generation = pane->Generation();
  pane->AppendLines({"4", "5"});
  // Five lines exceed the limit of 4. The notice takes one place itself, so "1" and "2" both go
  // and three lines stay.
  EXPECT_EQ(pane->Lines(), (Lines{"(earlier lines removed: 2)", "3typed", "4", "5"}));
  EXPECT_NE(pane->Generation(), generation);
  // The typed-in line moved from index 2 to 1 when the lines above it went; undo must still find
  // it there.
  Key('Z', kControl);
  EXPECT_EQ(pane->Line(1), "3");
}

}  // namespace
}  // namespace station::win32
