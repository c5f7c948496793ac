// The main window's controls, built as the Qt window has them (names, places, sizes, captions,
// tab order), and how the three columns follow the window's size.
#pragma once

#include <windows.h>

#include "operator/window_layout.h"

namespace station::win32 {

inline constexpr int kBlurbTop = kDetectGroupHeight + kBannerHeight;
// The lowest control on the panel ends here (panel coordinates).
inline constexpr int kPanelControlsBottom = 401;

struct Fonts {
  HFONT window = nullptr;
  HFONT banner = nullptr;
  HFONT pane = nullptr;
};

// Made once for the window's life, freed by the window.
Fonts MakeFonts();
void FreeFonts(const Fonts& fonts);

struct MainWindowControls {
  HWND DetectGroup = nullptr;
  HWND Label1 = nullptr;
  HWND DetRefLabel = nullptr;
  HWND Label2 = nullptr;
  HWND DetTestLabel = nullptr;
  HWND PassFailLabel = nullptr;
  HWND Label6 = nullptr;
  HWND Label5 = nullptr;
  HWND TestsList = nullptr;
  HWND AddButton = nullptr;
  HWND SubButton = nullptr;
  HWND RunList = nullptr;
  HWND CheckFifoSize = nullptr;
  HWND CheckDioConfig = nullptr;
  HWND CheckSlowDio = nullptr;
  HWND VerboseLog = nullptr;
  HWND TestNewButton = nullptr;
  HWND TrackBar1 = nullptr;
  HWND Label4 = nullptr;
  HWND TestNumber = nullptr;
  HWND TestNumberSpin = nullptr;
  HWND Label3 = nullptr;
  HWND RunSingleTest = nullptr;
  HWND ClrRefHard = nullptr;
  HWND ClrUUTHard = nullptr;
  HWND ClearRefFIFO = nullptr;
  HWND ClearUutFIFO = nullptr;
  HWND ResultMemo = nullptr;
  HWND Memo1 = nullptr;
  // Production mode only: the serial field and, when the name is asked for, the operator's.
  HWND SerialLabel = nullptr;
  HWND SerialField = nullptr;
  HWND OperatorLabel = nullptr;
  HWND OperatorField = nullptr;
  HWND ChangeOperator = nullptr;
  // The left column: the design's width, or wider when a caption needs it in the window's font.
  int leftWidth = kLeftColumnWidth;
};

// Creates every control on `window` with its ID, place, caption and first state, each at least as
// wide as its caption in the window's font; the creation order is the tab order.
MainWindowControls BuildMainWindowControls(HWND window, const Fonts& fonts);

// Production mode's fields on the instruction panel, in the instruction text's place, first in the
// tab order after the result pane; the operator's only when `operatorAsked`.
void BuildProductionControls(HWND window, const Fonts& fonts, MainWindowControls& controls,
                             bool operatorAsked);

// The left column and the result pane keep their widths, the detail pane takes the rest; all
// three take the full height.
void LayOutColumns(const MainWindowControls& controls, SIZE client);

// The design's client area, wider by what the left column grew.
SIZE DesignClientSize(const MainWindowControls& controls);

// The smallest client area at which the left column stays whole and the detail pane keeps
// kMinDetailWidth.
SIZE MinimumClientSize(const MainWindowControls& controls);

// Where the instruction text is drawn.
RECT BlurbTextRect(const MainWindowControls& controls);

}  // namespace station::win32
