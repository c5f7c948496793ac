// Drives the window without an operator: applies the options through the controls, clicks a test
// button, prints the result pane after each click, and ends the event loop with the verdict.
#pragma once

#include <QObject>
#include <ostream>

#include "console/command_line.h"

namespace station {

class TMainForm;

// Exit statuses of a headless run.
inline constexpr int kExitPass = 0;
inline constexpr int kExitFail = 1;
inline constexpr int kExitNoRun = 2;  // also: a bad scenario file
inline constexpr int kExitUsage = 64;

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
