// Drives the window without an operator: applies the options through the controls, clicks a test
// button, prints the result pane after each click, and ends the event loop with the verdict.
#pragma once

#include <QObject>
#include <optional>
#include <ostream>
#include <string>

#include "console/command_line.h"

namespace station {

class TMainForm;

// Exit statuses of a headless run.
inline constexpr int kExitPass = 0;
inline constexpr int kExitFail = 1;
inline constexpr int kExitNoRun = 2;  // also: a bad scenario file
inline constexpr int kExitUsage = 64;

// Whether the detail pane can be written to `file` at the end, tried before the run so that a run
// is never spent for nothing: the file is opened for appending, which changes nothing in it, and
// removed again when the check made it. Returns the one-line refusal, or nothing.
std::optional<std::string> DetailFileProblem(const std::string& file);

class HeadlessRun final : public QObject {
  Q_OBJECT

 public:
  // Starts at the form's first detection tick; the event loop must be running.
  HeadlessRun(TMainForm& form, HeadlessActions actions, std::ostream& out, std::ostream& err);

 private:
  void OnDetectionTick();
  void Step();
  void ApplyActions();
  void ClickOnce();
  void Finish(int status);

  enum class Phase { WaitingForTick, Clicking, Done };

  TMainForm& form_;
  HeadlessActions actions_;
  std::ostream& out_;
  std::ostream& err_;
  Phase phase_ = Phase::WaitingForTick;
  bool actionsApplied_ = false;
  int runsDone_ = 0;
};

}  // namespace station
