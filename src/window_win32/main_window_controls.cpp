#include "window_win32/main_window_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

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
  // A label on the panel: as designed, or wider to the right when its widest text needs it.
  HWND PanelLabel(std::string_view caption, int id, RECT at, std::string_view widest) const {
    HDC dc = GetDC(parent);
    const HGDIOBJ old = SelectObject(dc, font);
    const std::wstring text = FromUtf8(widest);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(parent, dc);
    at.right = std::max<LONG>(at.right, at.left + size.cx);
    return Label(caption, id, at);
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
  const int width = kLeftColumnWidth - 2 * kGroupInnerLeft;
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
                            kIdDetectGroup, {0, 0, kLeftColumnWidth, kDetectGroupHeight});
}

void BuildPanel(const Maker& make, MainWindowControls& c) {
  const auto at = &Maker::OnPanel;
  c.Label6 = make.PanelLabel(CaptionOf(Caption::AvailableTests), kIdLabel6, at(0, 0, 67, 13),
                             CaptionOf(Caption::AvailableTests));
  c.Label5 = make.PanelLabel(CaptionOf(Caption::ExecuteOrder), kIdLabel5, at(112, 0, 65, 13),
                             CaptionOf(Caption::ExecuteOrder));
  // The tab order follows the order of creation: the lists and their arrows column by column, the
  // check boxes, then down the panel row by row, left to right.
  c.TestsList = make.List(kIdTestsList, at(0, 16, 65, 65));
  c.AddButton = make.Button(Control::AddButton, kIdAddButton, at(72, 16, 33, 25));
  c.SubButton = make.Button(Control::SubButton, kIdSubButton, at(72, 48, 33, 25));
  c.RunList = make.List(kIdRunList, at(112, 16, 65, 65));
  c.CheckFifoSize = make.CheckBox(Control::CheckFifoSize, kIdCheckFifoSize, at(192, 15, 97, 17));
  c.CheckDioConfig = make.CheckBox(Control::CheckDioConfig, kIdCheckDioConfig, at(192, 31, 97, 17));
  c.CheckSlowDio = make.CheckBox(Control::CheckSlowDio, kIdCheckSlowDio, at(192, 47, 97, 17));
  c.VerboseLog = make.CheckBox(Control::VerboseLog, kIdVerboseLog, at(192, 80, 97, 17));
  c.TestNewButton = make.Button(Control::SequenceButton, kIdTestNewButton, at(0, 87, 177, 17));
  c.TrackBar1 = make.Make(TRACKBAR_CLASSW, "", TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP,
                          kIdTrackBar1, at(0, 104, 145, 25));
  SendMessageW(c.TrackBar1, TBM_SETRANGE, FALSE, MAKELPARAM(kSliderMinMHz, kSliderMaxMHz));
  SendMessageW(c.TrackBar1, TBM_SETPOS, TRUE, kSliderMinMHz);
  SendMessageW(c.TrackBar1, TBM_SETLINESIZE, 0, 1);
  SendMessageW(c.TrackBar1, TBM_SETTICFREQ, 1, 0);
  // The read-out shows up to "40 MHz".
  const std::string widestReadout = ClockReadout(kSliderMaxMHz);
  c.Label4 = make.PanelLabel(CaptionOf(Caption::ClockUnit), kIdLabel4, at(152, 112, 22, 13),
                             widestReadout);

  c.TestNumber = make.Make(WC_EDITW, "0", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, kIdTestNumber,
                           at(8, 279, 49, 22), WS_EX_CLIENTEDGE);
  c.TestNumberSpin =
      make.Make(UPDOWN_CLASSW, "",
                UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_HOTTRACK,
                kIdTestNumberSpin, {0, 0, 0, 0});
  SendMessageW(c.TestNumberSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(c.TestNumber), 0);
  SendMessageW(c.TestNumberSpin, UDM_SETRANGE32, kTestNumberMin, kTestNumberMax);
  SendMessageW(c.TestNumberSpin, UDM_SETPOS32, 0, 0);
  c.Label3 = make.PanelLabel(CaptionOf(Caption::TestNumber), kIdLabel3, at(64, 280, 100, 13),
                             CaptionOf(Caption::TestNumber));
  c.RunSingleTest = make.Button(Control::SingleButton, kIdRunSingleTest, at(8, 311, 177, 25));
  c.ClrRefHard = make.Button(Control::ClearRefHard, kIdClrRefHard, at(8, 344, 75, 25));
  c.ClrUUTHard = make.Button(Control::ClearUutHard, kIdClrUUTHard, at(88, 344, 97, 25));
  c.ClearRefFIFO = make.Button(Control::ClearRefFifo, kIdClearRefFIFO, at(8, 376, 75, 25));
  c.ClearUutFIFO = make.Button(Control::ClearUutFifo, kIdClearUutFIFO, at(88, 376, 97, 25));
}

}  // namespace

Fonts MakeFonts() {
  const auto font = [](int pixels, const wchar_t* face, DWORD pitch) {
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch, face);
  };
  return {.window = font(kWindowFontPixels, L"MS Sans Serif", DEFAULT_PITCH | FF_SWISS),
          .banner = font(2 * kWindowFontPixels, L"MS Sans Serif", DEFAULT_PITCH | FF_SWISS),
          .pane = font(kWindowFontPixels, L"Consolas", FIXED_PITCH | FF_MODERN)};
}

void FreeFonts(const Fonts& fonts) {
  for (HFONT font : {fonts.window, fonts.banner, fonts.pane}) {
    if (font != nullptr) DeleteObject(font);
  }
}

MainWindowControls BuildMainWindowControls(HWND window, const Fonts& fonts) {
  MainWindowControls c;
  const Maker make{window, fonts.window};
  const Maker paneMaker{window, fonts.pane};
  // The result pane comes first in the tab order, the detail pane last.
  c.ResultMemo = paneMaker.Make(
      WC_EDITW, "",
      ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP | ES_NOHIDESEL,
      kIdResultMemo, {0, 0, 0, 0}, WS_EX_CLIENTEDGE);
  BuildDetectGroup(make, c);
  c.PassFailLabel = Maker{window, fonts.banner}.Label(
      "", kIdPassFailLabel, {0, kDetectGroupHeight, kLeftColumnWidth, kBlurbTop},
      SS_CENTER | SS_CENTERIMAGE);
  BuildPanel(make, c);
  c.Memo1 = paneMaker.Make(kLinePaneClass, "", WS_VSCROLL | WS_TABSTOP, kIdMemo1, {0, 0, 0, 0},
                           WS_EX_CLIENTEDGE);
  LayOutColumns(c, {kClientWidth, kClientHeight});
  return c;
}

SIZE MinimumClientSize() {
  return {kLeftColumnWidth + kResultMemoWidth + kMinDetailWidth,
          kBlurbTop + kPanelControlsBottom + kBlurbMargin};
}

RECT BlurbTextRect() {
  return {kBlurbMargin, kBlurbTop + kBlurbTextTop, kLeftColumnWidth - kBlurbMargin,
          kBlurbTop + kBlurbTextTop + kBlurbTextHeight};
}

void LayOutColumns(const MainWindowControls& c, SIZE client) {
  const int height = std::max<int>(0, client.cy);
  MoveWindow(c.ResultMemo, kLeftColumnWidth, 0, kResultMemoWidth, height, TRUE);
  const int detailLeft = kLeftColumnWidth + kResultMemoWidth;
  MoveWindow(c.Memo1, detailLeft, 0, std::max<int>(0, client.cx - detailLeft), height, TRUE);
}

}  // namespace station::win32
