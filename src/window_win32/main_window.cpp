#include "window_win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "operator/test_number.h"
#include "window_win32/control_ids.h"
#include "window_win32/wide_text.h"
#include "window_win32/window_owner.h"

namespace station::win32 {

namespace {

constexpr UINT kFlushMessage = WM_APP + 1;
constexpr UINT_PTR kDetectionTimerId = 1;

constexpr std::array kOptionBoxes = {std::pair{kIdCheckDioConfig, OperatorOption::CheckDioConfig},
                                     std::pair{kIdCheckSlowDio, OperatorOption::CheckSlowDio},
                                     std::pair{kIdCheckFifoSize, OperatorOption::CheckFifoSize},
                                     std::pair{kIdVerboseLog, OperatorOption::VerboseLog}};

void RegisterMainClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW type{};
  if (GetClassInfoExW(instance, kMainWindowClass, &type)) return;
  type.cbSize = sizeof(type);
  type.lpfnWndProc = procedure;
  type.hInstance = instance;
  type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  type.lpszClassName = kMainWindowClass;
  RegisterClassExW(&type);
}

constexpr DWORD kMainStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

SIZE OuterSize(SIZE client) {
  RECT rect{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&rect, kMainStyle, FALSE, WS_EX_CONTROLPARENT);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

std::optional<std::string> SelectedEntry(HWND list) {
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return std::nullopt;
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(0, length)) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, length)));
  return ToWindows1252(text);
}

// The list as the model holds it; filled again only when its entries changed.
void ShowList(HWND list, const std::vector<std::string>& entries,
              const std::optional<std::string>& selected) {
  const auto count = static_cast<std::size_t>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  bool same = count == entries.size();
  for (std::size_t i = 0; same && i < count; ++i) {
    std::wstring text(256, L'\0');
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, length)) + 1);
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, length)));
    same = text == FromWindows1252(entries[i]);
  }
  if (!same) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries) {
      const std::wstring text = FromWindows1252(entry);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  WPARAM index = static_cast<WPARAM>(-1);
  if (selected) {
    const auto found = std::find(entries.begin(), entries.end(), *selected);
    if (found != entries.end()) index = static_cast<WPARAM>(found - entries.begin());
  }
  SendMessageW(list, LB_SETCURSEL, index, 0);
}

// The field's text as the model's rules read it: a character outside ASCII is never a digit.
std::string Typed(const std::wstring& text) {
  std::string typed;
  for (const wchar_t ch : text) typed.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
  return typed;
}

}  // namespace

std::wstring WindowText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void FlushPoster::Post() {
  std::lock_guard lock(mutex_);
  if (window_ != nullptr) PostMessageW(window_, kFlushMessage, 0, 0);
}

void FlushPoster::Detach() {
  std::lock_guard lock(mutex_);
  window_ = nullptr;
}

bool WindowCanOpen() {
  // A message-only window would need no desktop: a real, hidden one tells.
  HWND probe = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

MainWindow::MainWindow(WindowSetup setup) : setup_(std::move(setup)), fonts_(MakeFonts()) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX),
                                    ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&common);
  RegisterMainClass(instance, &ForwardToOwner<MainWindow>);
  LinePane::RegisterClassOnce(instance);
  caption_ = FromUtf8(setup_.caption);
  const SIZE outer = OuterSize({kClientWidth, kClientHeight});
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kMainWindowClass, caption_.c_str(), kMainStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr,
                            instance, nullptr);
  c_ = BuildMainWindowControls(window_, fonts_);
  // The left column may have grown for its captions; the panes keep their design widths.
  const SIZE fitted = OuterSize(DesignClientSize(c_));
  SetWindowPos(window_, nullptr, 0, 0, fitted.cx, fitted.cy, SWP_NOMOVE | SWP_NOZORDER);
  resultPane_ = std::make_unique<EditPane>(c_.ResultMemo);
  detailPane_ = std::make_unique<LinePane>(
      c_.Memo1, fonts_.pane, std::vector<std::string>{std::string(CaptionOf(Caption::DetailPane))},
      kDetailPaneMaxLines);
  model_ = std::make_unique<OperatorModel>(
      OperatorSetup{.library = setup_.library,
                    .boardLibraryProblem = setup_.boardLibraryProblem,
                    .clock = setup_.clock,
                    .production = setup_.production},
      *resultPane_, *detailPane_);
  if (setup_.production) {
    BuildProductionControls(window_, fonts_, c_,
                            setup_.production->operatorName == OperatorNameRule::Asked);
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  model_->Attach(this);
  // The threads' queue posts one flush at a time to this window.
  Log& log = model_->station().log;
  flushPoster_ = std::make_shared<FlushPoster>(window_);
  log.Queue()->SetNotifier([poster = flushPoster_] { poster->Post(); });
  model_->MoveSlider(static_cast<int>(SendMessageW(c_.TrackBar1, TBM_GETPOS, 0, 0)));
  Show(ModelChange::Lists);
  Show(ModelChange::DetectionLabels);
  ShowBanner(model_->Banner());
  if (setup_.production) {
    // The plan as the settings give it, held.
    Show(ModelChange::Options);
    ShowEnabled();
  }
  // Its first tick comes once the message loop runs.
  model_->StartCheckTime();
}

MainWindow::~MainWindow() {
  Close();
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (bannerBrush_ != nullptr) DeleteObject(bannerBrush_);
  FreeFonts(fonts_);
}

void MainWindow::Close() {
  if (closed_) return;
  closed_ = true;
  // First the queue (it forgets its notifier under its lock), then the window's end of it, for a
  // thread that was already inside it.
  model_->Close();
  flushPoster_->Detach();
  KillTimer(window_, kDetectionTimerId);
}

void MainWindow::Show() {
  // Centred on the work area, as the Qt window is.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame{};
  GetWindowRect(window_, &frame);
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  SetWindowPos(window_, nullptr,
               work.left + std::max<LONG>(0, (work.right - work.left - width) / 2),
               work.top + std::max<LONG>(0, (work.bottom - work.top - height) / 2), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  // In production mode the first key goes to the operator's name or to the serial.
  if (c_.SerialField != nullptr) {
    SetFocus(c_.OperatorField != nullptr ? c_.OperatorField : c_.SerialField);
  }
}

bool MainWindow::DispatchOne(MSG& message) {
  if (message.message == WM_QUIT) return false;
  // Tab, the arrow keys and Enter between the controls, as in a dialog.
  if (!IsDialogMessageW(window_, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

int MainWindow::RunMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchOne(message);
  return static_cast<int>(message.wParam);
}

void MainWindow::ProcessMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!DispatchOne(message)) {
      // The loop outside the run ends on it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
  }
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_HSCROLL:
      // Every notification runs the handler: each step, and the end of a drag or a key press.
      if (reinterpret_cast<HWND>(lParam) == c_.TrackBar1) {
        model_->MoveSlider(static_cast<int>(SendMessageW(c_.TrackBar1, TBM_GETPOS, 0, 0)));
      }
      return 0;
    case WM_VSCROLL:
      // The up-down's step has already put the number in the field.
      return 0;
    case WM_TIMER:
      if (wParam == kDetectionTimerId) model_->DetectionTick();
      return 0;
    case kFlushMessage:
      model_->station().log.FlushPendingLog();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return StaticColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      LayOutColumns(c_, {LOWORD(lParam), HIWORD(lParam)});
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE outer = OuterSize(MinimumClientSize(c_));
      limits->ptMinTrackSize = {outer.cx, outer.cy};
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // A multi-line edit hands Tab to its parent as to a dialog: the focus moves on as there.
      HWND next = LOWORD(lParam) != 0
                      ? reinterpret_cast<HWND>(wParam)
                      : GetNextDlgTabItem(window_, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (next != nullptr) SetFocus(next);
      return 0;
    }
    case WM_CLOSE: {
      // The run holds the engine's state on this thread's stack: let it end, then close.
      const CloseAnswer answer = model_->AskClose();
      if (answer == CloseAnswer::Now) {
        Close();
        DestroyWindow(window_);
      } else if (answer == CloseAnswer::AfterRun) {
        // The wait can last up to the watchdog's 32 s: say so at once.
        SetWindowTextW(window_, FromUtf8(ClosingCaption(setup_.caption)).c_str());
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::Command(int id, int code, HWND control) {
  if (ProductionCommand(id, code)) return;
  switch (id) {
    case IDOK:
      // Enter: the focused button is clicked, once per press.
      if (HWND focus = GetFocus(); focus != nullptr && GetParent(focus) == window_) {
        wchar_t type[16] = {};
        GetClassNameW(focus, type, 16);
        if (lstrcmpiW(type, WC_BUTTONW) == 0 && IsWindowEnabled(focus)) {
          SendMessageW(focus, BM_CLICK, 0, 0);
        }
      }
      return;
    case kIdTestsList:
    case kIdRunList:
      if (code == LBN_SELCHANGE) {
        model_->Select(id == kIdTestsList ? TestList::Available : TestList::RunOrder,
                       SelectedEntry(control));
      }
      return;
    case kIdTestNumber:
      if (code == EN_CHANGE) TestNumberTyped();
      if (code == EN_KILLFOCUS) CommitTestNumber();
      return;
    default:
      break;
  }
  if (code != BN_CLICKED) return;
  for (const auto& [box, option] : kOptionBoxes) {
    if (id == box) {
      model_->SetOption(option, SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
      return;
    }
  }
  switch (id) {
    case kIdAddButton:
      model_->MoveSelected(TestList::Available);
      break;
    case kIdSubButton:
      model_->MoveSelected(TestList::RunOrder);
      break;
    case kIdClearRefFIFO:
      model_->ClearFifo(BoardRole::Reference, FifoClear::Soft);
      break;
    case kIdClearUutFIFO:
      model_->ClearFifo(BoardRole::UnderTest, FifoClear::Soft);
      break;
    case kIdClrRefHard:
      model_->ClearFifo(BoardRole::Reference, FifoClear::Hard);
      break;
    case kIdClrUUTHard:
      model_->ClearFifo(BoardRole::UnderTest, FifoClear::Hard);
      break;
    case kIdTestNewButton:
      TestButtonClick(TestButton::Sequence);
      break;
    case kIdRunSingleTest:
      TestButtonClick(TestButton::Single);
      break;
    default:
      break;
  }
}

void MainWindow::TestNumberTyped() {
  if (settingTestNumber_) return;
  const std::wstring text = WindowText(c_.TestNumber);
  if (!TestNumberTypeable(Typed(text))) {
    // Refused as typed: the field keeps what it held.
    MessageBeep(MB_OK);
    settingTestNumber_ = true;
    SetWindowTextW(c_.TestNumber, testNumberText_.c_str());
    settingTestNumber_ = false;
    const auto end = static_cast<LPARAM>(testNumberText_.size());
    SendMessageW(c_.TestNumber, EM_SETSEL, static_cast<WPARAM>(end), end);
    return;
  }
  testNumberText_ = text;
  model_->TypeTestNumber(Typed(text));
}

void MainWindow::CommitTestNumber() {
  const int value = CommittedTestNumber(Typed(WindowText(c_.TestNumber)));
  const std::wstring shown = std::to_wstring(value);
  if (WindowText(c_.TestNumber) != shown) {
    settingTestNumber_ = true;
    SetWindowTextW(c_.TestNumber, shown.c_str());
    settingTestNumber_ = false;
    testNumberText_ = shown;
  }
  model_->SetTestNumber(value);
}

void MainWindow::TestButtonClick(TestButton button) {
  // What the field shows is what runs: text typed but not yet committed is settled first.
  if (!model_->RunInProgress()) CommitTestNumber();
  ClickFinished(model_->ClickTest(button));
}

void MainWindow::ClickFinished(ClickResult result) {
  if (result == ClickResult::Refused) return;  // the click in progress keeps its bookkeeping
  // The input of the run was dropped when its hold ended (ShowRunHold).
  if (model_->TakeCloseAfterRun()) PostMessageW(window_, WM_CLOSE, 0, 0);
}

// OperatorView ----------------------------------------------------------------------------------

void MainWindow::Show(ModelChange change) {
  switch (change) {
    case ModelChange::DetectionLabels: {
      // Ten times a second: an unchanged text is not set (nor drawn) again.
      for (const auto& [label, text] : {std::pair{c_.DetRefLabel, &model_->DetRefLabel()},
                                        std::pair{c_.DetTestLabel, &model_->DetTestLabel()}}) {
        const std::wstring shown = FromWindows1252(*text);
        if (WindowText(label) != shown) SetWindowTextW(label, shown.c_str());
      }
      break;
    }
    case ModelChange::SequenceButton:
      ShowSequenceButton(model_->Enabled(Control::SequenceButton));
      break;
    case ModelChange::Banner:
      ShowBanner(model_->Banner());
      break;
    case ModelChange::Clock:
      SendMessageW(c_.TrackBar1, TBM_SETPOS, TRUE, model_->SliderPosition());
      SetWindowTextW(c_.Label4, FromUtf8(ClockReadout(model_->SliderPosition())).c_str());
      break;
    case ModelChange::Lists:
      ShowLists();
      break;
    case ModelChange::Options:
      ShowOptions();
      break;
    case ModelChange::RunHold:
      ShowRunHold();
      break;
    case ModelChange::Verdict:
      if (const auto lines = model_->LastVerdictLines()) {
        resultPane_->ShowLines(lines->top, lines->firstFail);
      }
      break;
    case ModelChange::TestNumber:
      // The field shows what the operator typed and corrects itself when it loses the focus.
      break;
    case ModelChange::Serial:
      ShowSerial();
      break;
    case ModelChange::OperatorName:
      ShowOperatorName();
      break;
  }
}

void MainWindow::SetDetectionTimer(DetectionTimerState state) {
  if (state == DetectionTimerState::Stopped) {
    KillTimer(window_, kDetectionTimerId);
  } else if (!closed_) {
    SetTimer(window_, kDetectionTimerId,
             static_cast<UINT>(std::chrono::milliseconds(kDetectionTickPeriod).count()), nullptr);
  }
}

void MainWindow::ShowLists() {
  ShowList(c_.TestsList, model_->Entries(TestList::Available),
           model_->Selected(TestList::Available));
  ShowList(c_.RunList, model_->Entries(TestList::RunOrder), model_->Selected(TestList::RunOrder));
}

void MainWindow::ShowOptions() {
  for (const auto& [box, option] : kOptionBoxes) {
    SendMessageW(GetDlgItem(window_, box), BM_SETCHECK,
                 model_->Option(option) ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

HWND MainWindow::ControlWindow(Control control) const {
  switch (control) {
    case Control::Slider:
      return c_.TrackBar1;
    case Control::AvailableList:
      return c_.TestsList;
    case Control::RunOrderList:
      return c_.RunList;
    case Control::AddButton:
      return c_.AddButton;
    case Control::SubButton:
      return c_.SubButton;
    case Control::CheckFifoSize:
      return c_.CheckFifoSize;
    case Control::CheckDioConfig:
      return c_.CheckDioConfig;
    case Control::CheckSlowDio:
      return c_.CheckSlowDio;
    case Control::VerboseLog:
      return c_.VerboseLog;
    case Control::SequenceButton:
      return c_.TestNewButton;
    case Control::TestNumber:
      return c_.TestNumber;
    case Control::SingleButton:
      return c_.RunSingleTest;
    case Control::ClearRefHard:
      return c_.ClrRefHard;
    case Control::ClearUutHard:
      return c_.ClrUUTHard;
    case Control::ClearRefFifo:
      return c_.ClearRefFIFO;
    case Control::ClearUutFifo:
      return c_.ClearUutFIFO;
  }
  return nullptr;
}

void MainWindow::ShowEnabled() {
  for (const Control control : kControls) {
    if (control == Control::SequenceButton) {
      ShowSequenceButton(model_->Enabled(control));
      continue;
    }
    const BOOL enabled = model_->Enabled(control) ? TRUE : FALSE;
    EnableWindow(ControlWindow(control), enabled);
    if (control == Control::TestNumber) EnableWindow(c_.TestNumberSpin, enabled);
  }
  if (c_.SerialField != nullptr) ShowProductionEnabled();
}

void MainWindow::DropInputOfTheRun() {
  if (!model_->DropsInput()) return;
  // What the operator typed or clicked during the run is dropped, not replayed.
  MSG dropped{};
  while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&dropped, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  model_->InputDropped();
}

void MainWindow::ShowRunHold() {
  // The focus leaves before the controls are held, and comes back once they are given back, so
  // that Enter or Space on the test button starts the next run as it did this one.
  if (model_->ControlsHeld()) {
    focusBeforeHold_ = GetFocus();
    SetFocus(window_);
    ShowEnabled();
  } else {
    // Dropped before the controls are given back: a key pressed once they show free is kept.
    DropInputOfTheRun();
    ShowEnabled();
    if (focusBeforeHold_ != nullptr && IsWindowEnabled(focusBeforeHold_))
      SetFocus(focusBeforeHold_);
    focusBeforeHold_ = nullptr;
  }
}

void MainWindow::ShowSequenceButton(bool enabled) {
  HWND button = c_.TestNewButton;
  if ((IsWindowEnabled(button) != FALSE) == enabled) return;
  if (!enabled && GetFocus() == button) {
    // No control takes the focus (the slider next would re-clock the plan on an arrow key); the
    // button gets it back when the next board is found, so that Enter starts the next run.
    SetFocus(window_);
    sequenceButtonLostFocus_ = true;
  }
  EnableWindow(button, enabled ? TRUE : FALSE);
  if (enabled && sequenceButtonLostFocus_) {
    sequenceButtonLostFocus_ = false;
    if (GetFocus() == window_) SetFocus(button);
  }
}

void MainWindow::ShowBanner(StatusCode state) {
  COLORREF background = GetSysColor(COLOR_BTNFACE);
  bannerText_ = GetSysColor(COLOR_BTNTEXT);
  if (const auto colours = BannerColoursOf(state)) {
    const auto colour = [](Rgb c) { return RGB(c.red, c.green, c.blue); };
    background = colour(colours->background);
    bannerText_ = colour(colours->text);
  }
  if (bannerBrush_ != nullptr) DeleteObject(bannerBrush_);
  bannerBrush_ = CreateSolidBrush(background);
  SetWindowTextW(c_.PassFailLabel, FromUtf8(BannerText(state)).c_str());
  InvalidateRect(c_.PassFailLabel, nullptr, TRUE);
}

LRESULT MainWindow::StaticColours(HDC dc, HWND control) {
  if (control == c_.PassFailLabel) {
    SetTextColor(dc, bannerText_);
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(bannerBrush_);
  }
  if (control == c_.ResultMemo) {
    // Read-only, yet on the white of a text field as the Qt window shows it.
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  RECT at{};
  GetWindowRect(control, &at);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
  wchar_t type[16] = {};
  GetClassNameW(control, type, 16);
  const bool onPanel = at.top >= kBlurbTop && at.left < c_.leftWidth;
  const bool isButton = lstrcmpiW(type, WC_BUTTONW) == 0;
  if (lstrcmpiW(type, WC_EDITW) == 0) {
    // A read-only field (the operator's name once given) keeps a field's look.
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  if (onPanel && !isButton) {
    // The panel's labels stand on its highlight colour.
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  // Check boxes stand on the highlight-coloured panel with the button face behind them.
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void MainWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  const RECT panel{0, kBlurbTop, c_.leftWidth, client.bottom};
  FillRect(dc, &panel, GetSysColorBrush(COLOR_HIGHLIGHT));
  if (setup_.production) {
    EndPaint(window_, &paint);  // the production fields take the instruction text's place
    return;
  }
  // The instruction text, centred in its band between the controls.
  const HGDIOBJ old = SelectObject(dc, fonts_.window);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const std::wstring blurb = FromUtf8(CaptionOf(Caption::Blurb));
  const RECT band = BlurbTextRect(c_);
  RECT measured = band;
  DrawTextW(dc, blurb.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  const LONG textHeight = measured.bottom - measured.top;
  RECT text = band;
  text.top += std::max<LONG>(0, (band.bottom - band.top - textHeight) / 2);
  DrawTextW(dc, blurb.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK);
  SelectObject(dc, old);
  EndPaint(window_, &paint);
}

}  // namespace station::win32
