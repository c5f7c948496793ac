/*
 * Looks up the fixed words for controls, captions and statuses, and builds the few texts that
 * carry a value. The lookups return views of string literals, which stay valid for the whole
 * program, while the builders return strings that their callers own. A value that has no words
 * yields an empty view, not an error.
 */
#include "operator/operator_texts.h"

namespace station {

std::string_view CaptionOf(Control control) {
  switch (control) {
    case Control::AddButton:
      return ">";
    case Control::SubButton:
      return "<";
    case Control::CheckFifoSize:
      return "CheckFifoSize";
    case Control::CheckDioConfig:
      return "CheckDioConfig";
    case Control::CheckSlowDio:
      return "Check Slow DIO";
    case Control::VerboseLog:
      return "VerboseLog";
    case Control::SequenceButton:
      return "Run all steps in listed sequence";
    case Control::SingleButton:
      return "RunSingleTest";
    case Control::ClearRefHard:
      return "Clear Ref Hard";
    case Control::ClearUutHard:
      return "Clear UUT Hard";
    case Control::ClearRefFifo:
      return "Clear Ref FIFO";
    case Control::ClearUutFifo:
      return "Clear UUT FIFO";
    case Control::Slider:
    case Control::AvailableList:
    case Control::RunOrderList:
    case Control::TestNumber:
      break;
  }
  // Reached by the controls that break out above. The switch has no default, so a compiler that
  // checks enum switches can point out a control added without a case.
  return {};
}

std::string_view CaptionOf(Caption caption) {
  switch (caption) {
    case Caption::DetectionGroup:
      return "Detection";
    case Caption::ReferenceBoard:
      return "Reference Board";
    case Caption::TestBoard:
      return "Test Board";
    case Caption::DetRefLabel:
      return "DetRefLabel";
    case Caption::DetTestLabel:
      return "DetTestLabel";
    case Caption::AvailableTests:
      return "available tests";
    case Caption::ExecuteOrder:
      return "execute order";
    case Caption::ClockUnit:
      return "MHz";
    case Caption::TestNumber:
      return "Test Number To Run";
    case Caption::Blurb:
      return "Plug in the reference board and a board to test, connect them with a 1:1 cable, and "
             "click one of the Test buttons.";
    case Caption::DetailPane:
      return "Memo1";
    case Caption::Application:
      return "Velmar_Kestrel6";
  }
  return {};
}

std::string_view BannerText(StatusCode status) {
  switch (status) {
    case kTesting:
      return "Testing...";
    case kPass:
      return "PASS";
    case kFail:
      return "FAIL";
    case kIdle:
      break;
  }
  return {};
}

std::string ClockReadout(int mhz) {
  return std::to_string(mhz) + " MHz";
}

std::string WindowCaption(std::string_view version, std::string_view suffix) {
  // The escapes are the three UTF-8 bytes of an em dash. The space after them also ends the last
  // escape, which would otherwise take in a following hex digit.
  std::string caption = "Velmar-PX Fast Production Test, Kestrel5 \xE2\x80\x94 v";
  caption += version;
  // No separator is added, so a suffix must bring its own leading space.
  caption += suffix;
  return caption;
}

std::string ClosingCaption(std::string_view caption) {
  // The view is copied into a string because a string and a view have no common operator+ here.
  return "Closing when this run ends \xE2\x80\x94 " + std::string(caption);
}

}  // namespace station
