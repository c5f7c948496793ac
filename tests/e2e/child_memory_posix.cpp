/*
 * Asks getrusage for the waited-for children's peak; a failed call gives nullopt, not zero.
 */
#include <sys/resource.h>

#include "child_memory.h"

namespace station::e2e {

std::optional<std::int64_t> PeakChildMemoryKiB() {
  rusage usage{};
  if (::getrusage(RUSAGE_CHILDREN, &usage) != 0) return std::nullopt;
  return static_cast<std::int64_t>(usage.ru_maxrss);  // KiB on Linux
}

}  // namespace station::e2e
