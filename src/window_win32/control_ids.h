// The window's class name and its controls' IDs, for the window and for a program that drives it
// from outside with window messages (GetDlgItem on the main window finds each control).
#pragma once

namespace station::win32 {

inline constexpr wchar_t kMainWindowClass[] = L"VelmarFastProductionTest";
inline constexpr wchar_t kLinePaneClass[] = L"VelmarLinePane";

enum ControlId : int {
  kIdDetectGroup = 100,
  kIdLabel1,
  kIdDetRefLabel,
  kIdLabel2,
  kIdDetTestLabel,
  kIdPassFailLabel,
  kIdLabel6,
  kIdLabel5,
  kIdTestsList,
  kIdAddButton,
  kIdSubButton,
  kIdRunList,
  kIdCheckFifoSize,
  kIdCheckDioConfig,
  kIdCheckSlowDio,
  kIdVerboseLog,
  kIdTestNewButton,
  kIdTrackBar1,
  kIdLabel4,
  kIdTestNumber,
  kIdTestNumberSpin,
  kIdLabel3,
  kIdRunSingleTest,
  kIdClrRefHard,
  kIdClrUUTHard,
  kIdClearRefFIFO,
  kIdClearUutFIFO,
  kIdResultMemo,
  kIdMemo1,
  // Production mode only.
  kIdSerialLabel,
  kIdSerialField,
  kIdOperatorLabel,
  kIdOperatorField,
  kIdChangeOperator,
};

}  // namespace station::win32
