#include "child_memory.h"

namespace station::e2e {

// Windows keeps no figure for processes that have ended and been waited for.
std::optional<std::int64_t> PeakChildMemoryKiB() {
  return std::nullopt;
}

}  // namespace station::e2e
