#include <windows.h>

#include "thread_cpu_time.h"

namespace station::bench {

double ThreadCpuMs() {
  FILETIME created{}, exited{}, kernel{}, user{};
  // Cannot fail for the calling thread's own pseudo handle.
  static_cast<void>(GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user));
  const auto ticks = [](FILETIME t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e4;  // 100 ns ticks
}

}  // namespace station::bench
