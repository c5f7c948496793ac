// CPU time of the calling thread: on a machine shared with other work, the window thread's own
// cost is steadier than the wall clock.
#pragma once

namespace station::bench {

double ThreadCpuMs();

}  // namespace station::bench
