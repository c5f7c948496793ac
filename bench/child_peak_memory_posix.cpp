/*
 * Spawns the program, then takes its peak from the usage wait4 returns for that child, so this
 * process's other children don't count.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "child_peak_memory.h"

extern char** environ;

namespace station::bench {

std::int64_t ChildPeakBytes(std::vector<std::string> argv) {
  // These point into argv's own strings, which must stay unchanged until the spawn returns.
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // No PATH search: the program must be given as a path.
  const int spawned = posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // counted in kB
}

}  // namespace station::bench
