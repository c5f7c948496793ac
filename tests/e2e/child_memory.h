// The peak memory of the programs a test has run and waited for, where the system tells it.
#pragma once

#include <cstdint>
#include <optional>

namespace station::e2e {

// The largest resident set of any child process waited for so far, in KiB; nullopt where the
// system keeps no such figure.
std::optional<std::int64_t> PeakChildMemoryKiB();

}  // namespace station::e2e
