#include <time.h>

#include "thread_cpu_time.h"

namespace station::bench {

double ThreadCpuMs() {
  timespec now{};
  static_cast<void>(clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now));  // cannot fail for this clock
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace station::bench
