// Every word the operator reads on the station's controls, banner and caption, decided here once:
// a view shows them as they are and keeps only geometry, fonts and painting. The texts are ASCII
// except where noted; the window's caption is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "engine/status_code.h"

namespace station {

// The operator's controls, as a view has them.
enum class Control {
  Slider,
  AvailableList,
  RunOrderList,
  AddButton,
  SubButton,
  CheckFifoSize,
  CheckDioConfig,
  CheckSlowDio,
  VerboseLog,
  SequenceButton,
  TestNumber,
  SingleButton,
  ClearRefHard,
  ClearUutHard,
  ClearRefFifo,
  ClearUutFifo,
};
inline constexpr Control kControls[] = {
    Control::Slider,       Control::AvailableList,  Control::RunOrderList,   Control::AddButton,
    Control::SubButton,    Control::CheckFifoSize,  Control::CheckDioConfig, Control::CheckSlowDio,
    Control::VerboseLog,   Control::SequenceButton, Control::TestNumber,     Control::SingleButton,
    Control::ClearRefHard, Control::ClearUutHard,   Control::ClearRefFifo,   Control::ClearUutFifo};

// The fixed words beside the controls.
enum class Caption {
  DetectionGroup,
  ReferenceBoard,
  TestBoard,
  DetRefLabel,  // the detection label's text before the first scan
  DetTestLabel,
  AvailableTests,
  ExecuteOrder,
  ClockUnit,  // the slider's read-out before it shows a clock
  TestNumber,
  Blurb,        // what the operator does, on the instruction panel
  DetailPane,   // the detail pane's one line at the start
  Application,  // the application's name
};

// Production mode's words beside its fields.
inline constexpr std::string_view kSerialCaption = "Serial number (scan; Enter starts the test):";
inline constexpr std::string_view kOperatorCaption = "Operator (type the name, then Enter):";
inline constexpr std::string_view kChangeOperatorCaption = "Change operator";

// A button's or check box's caption; empty for a control that has none (a list, the slider).
std::string_view CaptionOf(Control control);
std::string_view CaptionOf(Caption caption);
// The banner's words for a status; none when idle.
std::string_view BannerText(StatusCode status);
// The slider's read-out for a clock, e.g. "40 MHz".
std::string ClockReadout(int mhz);
// The window's caption: the design's words, the version and what the program adds (UTF-8).
std::string WindowCaption(std::string_view version, std::string_view suffix);
// The caption while a close waits for the run to end: the notice first, so that a window manager
// that shortens a long caption in the middle never hides it (UTF-8).
std::string ClosingCaption(std::string_view caption);

}  // namespace station
