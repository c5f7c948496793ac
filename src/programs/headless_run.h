// Drives the operator model without an operator and without any window: applies the options as
// the controls would take them, clicks a test button, prints the result pane after each click, and
// gives the exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "operator/operator_model.h"
#include "programs/command_line.h"

namespace station {

// Whether the detail pane can be written to `file` at the end, tried before the run so that a run
// is never spent for nothing: the file is opened for appending, which changes nothing in it, and
// removed again when the check made it. Returns the one-line refusal, or nothing.
std::optional<std::string> DetailFileProblem(const std::string& file);

// Runs the first detection tick, the actions and the clicks; returns the exit status.
int RunHeadless(OperatorModel& model, const HeadlessActions& actions, std::ostream& out,
                std::ostream& err);

}  // namespace station
