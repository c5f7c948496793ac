#include "window_win32/main_window_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "operator/operator_model.h"
#include "operator/operator_texts.h"
#include "window_win32/control_ids.h"
#include "window_win32/wide_text.h"

namespace station::win32 {

namespace {

// Inside the group box: below its caption, within its frame.
constexpr int kGroupInnerLeft = 2;
constexpr int kGroupInnerTop = 12;

struct Maker {
  HWND parent;
  HFONT font;

  HWND Make(const wchar_t* type, std::string_view caption, DWORD style, int id, RECT at,
            DWORD extended = 0) const {
    const std::wstring text = FromUtf8(caption);
    HWND control = CreateWindowExW(
        extended, type, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, at.left,
        at.top, at.right - at.left, at.bottom - at.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
  }
  // Panel coordinates, as the Qt window's instruction panel has them.
  static RECT OnPanel(int x, int y, int width, int height) {
    return {x, kBlurbTop + y, x + width, kBlurbTop + y + height};
  }
  HWND Label(std::string_view caption, int id, RECT at, DWORD align = SS_LEFT) const {
    return Make(WC_STATICW, caption, align | SS_NOPREFIX, id, at);
  }
  HWND Button(Control control, int id, RECT at) const {
    return Make(WC_BUTTONW, CaptionOf(control), BS_PUSHBUTTON | WS_TABSTOP, id, at);
  }
  HWND CheckBox(Control control, int id, RECT at) const {
    return Make(WC_BUTTONW, CaptionOf(control), BS_AUTOCHECKBOX | WS_TABSTOP, id, at);
  }
  HWND List(int id, RECT at) const {
    return Make(WC_LISTBOXW, "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, id,
                at, WS_EX_CLIENTEDGE);
  }
};

void BuildDetectGroup(const Maker& make, MainWindowControls& c) {
  int top = kGroupInnerTop;
  const int width = c.leftWidth - 2 * kGroupInnerLeft;
  const auto next = [&](int height) {
    const RECT at{kGroupInnerLeft, top, kGroupInnerLeft + width, top + height};
    top += height;
    return at;
  };
  c.Label1 = make.Label(CaptionOf(Caption::ReferenceBoard), kIdLabel1, next(17), SS_CENTER);
  c.DetRefLabel = make.Label(CaptionOf(Caption::DetRefLabel), kIdDetRefLabel, next(17), SS_CENTER);
  c.Label2 = make.Label(CaptionOf(Caption::TestBoard), kIdLabel2, next(16), SS_CENTER);
  c.DetTestLabel =
      make.Label(CaptionOf(Caption::DetTestLabel), kIdDetTestLabel, next(17), SS_CENTER);
  // Made after its labels, so that it lies below them.
  c.DetectGroup = make.Make(WC_BUTTONW, CaptionOf(Caption::DetectionGroup), BS_GROUPBOX,
                            kIdDetectGroup, {0, 0, c.leftWidth, kDetectGroupHeight});
}

// Text widths in the window's font, with the frame each kind of control draws around its text.
class CaptionMeasure {
 public:
  CaptionMeasure(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    old_ = SelectObject(dc_, font);
  }
  ~CaptionMeasure() {
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  CaptionMeasure(const CaptionMeasure&) = delete;
  CaptionMeasure& operator=(const CaptionMeasure&) = delete;

  int Text(std::string_view caption) const {
    const std::wstring text = FromUtf8(caption);
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  // A push button's edges and the room its focus rectangle takes on either side.
  int Button(std::string_view caption) const {
    return Text(caption) + 6 * GetSystemMetrics(SM_CXEDGE);
  }
  int Button(Control control) const { return Button(CaptionOf(control)); }
  // The box, the gap between it and the caption, and the focus rectangle around the caption.
  int CheckBox(Control control) const {
    return Text(CaptionOf(control)) + GetSystemMetrics(SM_CXMENUCHECK) +
           4 * GetSystemMetrics(SM_CXEDGE);
  }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_;
};

// The design's places on the panel, each control as wide as the design has it or as its caption
// needs in the font it got; a wider control moves what stands to its right, so that the columns
// and rows keep their order and gaps.
struct PanelPlaces {
  RECT availableLabel{}, executeLabel{}, testsList{}, add{}, sub{}, runList{};
  RECT fifo{}, dioConfig{}, slowDio{}, verbose{}, sequence{}, trackBar{}, clockLabel{};
  RECT testNumber{}, testNumberLabel{}, single{};
  RECT clearRefHard{}, clearUutHard{}, clearRefFifo{}, clearUutFifo{};
  int right = 0;  // the panel's rightmost control edge
};

PanelPlaces PlacePanel(const CaptionMeasure& measure) {
  const auto at = &Maker::OnPanel;
  const auto wider = [](int design, std::initializer_list<int> needs) {
    return std::max(design, std::max(needs));
  };
  PanelPlaces p;
  p.availableLabel = at(0, 0, wider(67, {measure.Text(CaptionOf(Caption::AvailableTests))}), 13);
  p.executeLabel = at(112, 0, wider(65, {measure.Text(CaptionOf(Caption::ExecuteOrder))}), 13);
  p.testsList = at(0, 16, 65, 65);
  p.add = at(72, 16, 33, 25);
  p.sub = at(72, 48, 33, 25);
  p.runList = at(112, 16, 65, 65);
  const int sequenceWidth = wider(177, {measure.Button(Control::SequenceButton)});
  p.sequence = at(0, 87, sequenceWidth, 17);
  // The check boxes' column: 15 to the right of the run list and the sequence button.
  const int boxesLeft = std::max(192, sequenceWidth + 15);
  const int boxesWidth = wider(
      97, {measure.CheckBox(Control::CheckFifoSize), measure.CheckBox(Control::CheckDioConfig),
           measure.CheckBox(Control::CheckSlowDio), measure.CheckBox(Control::VerboseLog)});
  p.fifo = at(boxesLeft, 15, boxesWidth, 17);
  p.dioConfig = at(boxesLeft, 31, boxesWidth, 17);
  p.slowDio = at(boxesLeft, 47, boxesWidth, 17);
  p.verbose = at(boxesLeft, 80, boxesWidth, 17);
  p.trackBar = at(0, 104, 145, 25);
  // The read-out shows up to "40 MHz".
  p.clockLabel = at(152, 112, wider(22, {measure.Text(ClockReadout(kSliderMaxMHz))}), 13);
  p.testNumber = at(8, 279, 49, 22);
  p.testNumberLabel = at(64, 280, wider(100, {measure.Text(CaptionOf(Caption::TestNumber))}), 13);
  // The clear buttons in two columns of one width each, 5 apart; the single test button spans both.
  const int clearLeftWidth =
      wider(75, {measure.Button(Control::ClearRefHard), measure.Button(Control::ClearRefFifo)});
  const int clearRightLeft = 8 + clearLeftWidth + 5;
  const int clearRightWidth =
      wider(97, {measure.Button(Control::ClearUutHard), measure.Button(Control::ClearUutFifo)});
  p.clearRefHard = at(8, 344, clearLeftWidth, 25);
  p.clearUutHard = at(clearRightLeft, 344, clearRightWidth, 25);
  p.clearRefFifo = at(8, 376, clearLeftWidth, 25);
  p.clearUutFifo = at(clearRightLeft, 376, clearRightWidth, 25);
  p.single =
      at(8, 311,
         wider(clearRightLeft + clearRightWidth - 8, {measure.Button(Control::SingleButton)}), 25);
  for (const RECT& r : {p.availableLabel, p.executeLabel, p.runList, p.verbose, p.clockLabel,
                        p.testNumberLabel, p.single, p.clearUutHard, p.clearUutFifo}) {
    p.right = std::max<int>(p.right, r.right);
  }
  return p;
}

void BuildPanel(const Maker& make, const PanelPlaces& p, MainWindowControls& c) {
  c.Label6 = make.Label(CaptionOf(Caption::AvailableTests), kIdLabel6, p.availableLabel);
  c.Label5 = make.Label(CaptionOf(Caption::ExecuteOrder), kIdLabel5, p.executeLabel);
  // The tab order follows the order of creation: the lists and their arrows column by column, the
  // check boxes, then down the panel row by row, left to right.
  c.TestsList = make.List(kIdTestsList, p.testsList);
  c.AddButton = make.Button(Control::AddButton, kIdAddButton, p.add);
  c.SubButton = make.Button(Control::SubButton, kIdSubButton, p.sub);
  c.RunList = make.List(kIdRunList, p.runList);
  c.CheckFifoSize = make.CheckBox(Control::CheckFifoSize, kIdCheckFifoSize, p.fifo);
  c.CheckDioConfig = make.CheckBox(Control::CheckDioConfig, kIdCheckDioConfig, p.dioConfig);
  c.CheckSlowDio = make.CheckBox(Control::CheckSlowDio, kIdCheckSlowDio, p.slowDio);
  c.VerboseLog = make.CheckBox(Control::VerboseLog, kIdVerboseLog, p.verbose);
  c.TestNewButton = make.Button(Control::SequenceButton, kIdTestNewButton, p.sequence);
  c.TrackBar1 = make.Make(TRACKBAR_CLASSW, "", TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP,
                          kIdTrackBar1, p.trackBar);
  SendMessageW(c.TrackBar1, TBM_SETRANGE, FALSE, MAKELPARAM(kSliderMinMHz, kSliderMaxMHz));
  SendMessageW(c.TrackBar1, TBM_SETPOS, TRUE, kSliderMinMHz);
  SendMessageW(c.TrackBar1, TBM_SETLINESIZE, 0, 1);
  SendMessageW(c.TrackBar1, TBM_SETTICFREQ, 1, 0);
  c.Label4 = make.Label(CaptionOf(Caption::ClockUnit), kIdLabel4, p.clockLabel);

  c.TestNumber = make.Make(WC_EDITW, "0", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, kIdTestNumber,
                           p.testNumber, WS_EX_CLIENTEDGE);
  c.TestNumberSpin =
      make.Make(UPDOWN_CLASSW, "",
                UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_HOTTRACK,
                kIdTestNumberSpin, {0, 0, 0, 0});
  SendMessageW(c.TestNumberSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(c.TestNumber), 0);
  SendMessageW(c.TestNumberSpin, UDM_SETRANGE32, kTestNumberMin, kTestNumberMax);
  SendMessageW(c.TestNumberSpin, UDM_SETPOS32, 0, 0);
  c.Label3 = make.Label(CaptionOf(Caption::TestNumber), kIdLabel3, p.testNumberLabel);
  c.RunSingleTest = make.Button(Control::SingleButton, kIdRunSingleTest, p.single);
  c.ClrRefHard = make.Button(Control::ClearRefHard, kIdClrRefHard, p.clearRefHard);
  c.ClrUUTHard = make.Button(Control::ClearUutHard, kIdClrUUTHard, p.clearUutHard);
  c.ClearRefFIFO = make.Button(Control::ClearRefFifo, kIdClearRefFIFO, p.clearRefFifo);
  c.ClearUutFIFO = make.Button(Control::ClearUutFifo, kIdClearUutFIFO, p.clearUutFifo);
}

}  // namespace

Fonts MakeFonts() {
  // The system's message font, as its dialogs use: the process is aware of the system's DPI, so
  // its height is already in that DPI's pixels. The design's font stands in if none is given.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  LOGFONTW window{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    window = metrics.lfMessageFont;
  } else {
    window.lfHeight = -kWindowFontPixels;
    window.lfWeight = FW_NORMAL;
    window.lfCharSet = DEFAULT_CHARSET;
    window.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    lstrcpynW(window.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
  }
  LOGFONTW banner = window;
  banner.lfHeight = 2 * window.lfHeight;
  const HFONT pane = CreateFontW(-kWindowFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
  return {
      .window = CreateFontIndirectW(&window), .banner = CreateFontIndirectW(&banner), .pane = pane};
}

void FreeFonts(const Fonts& fonts) {
  for (HFONT font : {fonts.window, fonts.banner, fonts.pane}) {
    if (font != nullptr) DeleteObject(font);
  }
}

MainWindowControls BuildMainWindowControls(HWND window, const Fonts& fonts) {
  MainWindowControls c;
  const PanelPlaces places = PlacePanel(CaptionMeasure(window, fonts.window));
  // The design's margin to the right of the panel's controls.
  c.leftWidth = std::max(kLeftColumnWidth, places.right + kBlurbMargin);
  const Maker make{window, fonts.window};
  const Maker paneMaker{window, fonts.pane};
  // The result pane comes first in the tab order, the detail pane last.
  c.ResultMemo = paneMaker.Make(
      WC_EDITW, "",
      ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP | ES_NOHIDESEL,
      kIdResultMemo, {0, 0, 0, 0}, WS_EX_CLIENTEDGE);
  BuildDetectGroup(make, c);
  c.PassFailLabel = Maker{window, fonts.banner}.Label(
      "", kIdPassFailLabel, {0, kDetectGroupHeight, c.leftWidth, kBlurbTop},
      SS_CENTER | SS_CENTERIMAGE);
  BuildPanel(make, places, c);
  c.Memo1 = paneMaker.Make(kLinePaneClass, "", WS_VSCROLL | WS_TABSTOP, kIdMemo1, {0, 0, 0, 0},
                           WS_EX_CLIENTEDGE);
  LayOutColumns(c, DesignClientSize(c));
  return c;
}

void BuildProductionControls(HWND window, const Fonts& fonts, MainWindowControls& c,
                             bool operatorAsked) {
  const Maker make{window, fonts.window};
  const int labelWidth = c.leftWidth - 2 * kProductionLeft;
  const auto field = [&make](int id, int top) {
    return make.Make(
        WC_EDITW, "", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, id,
        Maker::OnPanel(kProductionLeft, top, kProductionFieldWidth, kProductionFieldHeight),
        WS_EX_CLIENTEDGE);
  };
  c.SerialLabel = make.Label(
      kSerialCaption, kIdSerialLabel,
      Maker::OnPanel(kProductionLeft, kSerialLabelTop, labelWidth, kProductionLabelHeight));
  c.SerialField = field(kIdSerialField, kSerialFieldTop);
  std::vector<HWND> order;
  if (operatorAsked) {
    c.OperatorLabel = make.Label(
        kOperatorCaption, kIdOperatorLabel,
        Maker::OnPanel(kProductionLeft, kOperatorLabelTop, labelWidth, kProductionLabelHeight));
    c.OperatorField = field(kIdOperatorField, kOperatorFieldTop);
    // As wide as its caption needs in the font it got, as the panel's buttons are.
    const int changeWidth = std::max(
        kChangeOperatorWidth, CaptionMeasure(window, fonts.window).Button(kChangeOperatorCaption));
    c.ChangeOperator =
        make.Make(WC_BUTTONW, kChangeOperatorCaption, BS_PUSHBUTTON | WS_TABSTOP, kIdChangeOperator,
                  Maker::OnPanel(kChangeOperatorLeft, kOperatorFieldTop, changeWidth,
                                 kProductionFieldHeight));
    order = {c.OperatorField, c.ChangeOperator};
  }
  order.push_back(c.SerialField);
  // The tab order is the windows' order: the scan comes right after the result pane.
  HWND after = c.ResultMemo;
  for (HWND control : order) {
    SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control;
  }
}

SIZE DesignClientSize(const MainWindowControls& c) {
  return {kClientWidth + c.leftWidth - kLeftColumnWidth, kClientHeight};
}

SIZE MinimumClientSize(const MainWindowControls& c) {
  return {c.leftWidth + kResultMemoWidth + kMinDetailWidth,
          kBlurbTop + kPanelControlsBottom + kBlurbMargin};
}

RECT BlurbTextRect(const MainWindowControls& c) {
  return {kBlurbMargin, kBlurbTop + kBlurbTextTop, c.leftWidth - kBlurbMargin,
          kBlurbTop + kBlurbTextTop + kBlurbTextHeight};
}

void LayOutColumns(const MainWindowControls& c, SIZE client) {
  const int height = std::max<int>(0, client.cy);
  MoveWindow(c.ResultMemo, c.leftWidth, 0, kResultMemoWidth, height, TRUE);
  const int detailLeft = c.leftWidth + kResultMemoWidth;
  MoveWindow(c.Memo1, detailLeft, 0, std::max<int>(0, client.cx - detailLeft), height, TRUE);
}

}  // namespace station::win32
