// The one spelling of each outcome value, as the database stores it and the tool prints it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/run_outcome.h"

namespace station::records {

std::string_view Name(RunVerdict value);     // PASS, FAIL
std::string_view Name(StageVerdict value);   // PASS, FAIL, WARNING
std::string_view Name(RunEnding value);      // completed, disconnection, abort, lock-up
std::string_view Name(LockedThreads value);  // none, writer, reader, both
std::string_view Name(FifoVerdict value);    // match, mismatch, measurement failed
std::string_view Name(TestSelection value);  // listed, single

// The value a name stands for; empty for a name no value has.
template <typename Enum>
std::optional<Enum> FromName(std::string_view name);

}  // namespace station::records
