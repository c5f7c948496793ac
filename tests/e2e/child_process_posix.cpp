/*
 * Runs a program by fork and execve and catches its two outputs through pipes. RunChild first
 * builds the argument and environment arrays, then forks, closes its own copies of the write ends
 * and lets ReadBoth poll both pipes until they end or the deadline passes. After that it kills a
 * late child, reaps it with waitpid and turns the wait status into a ChildEnd.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "child_process.h"

extern char** environ;

namespace station::e2e {

namespace {

// Parent entries that the setup sets or unsets are left out before the set ones are appended, so a
// name in both lists ends up set.
std::vector<std::string> ChildEnvironment(const ChildSetup& setup) {
  std::vector<std::string> entries;
  const auto replaced = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('='));
    for (const auto& [set, value] : setup.setVariables) {
      if (set == name) return true;
    }
    for (const std::string& unset : setup.unsetVariables) {
      if (unset == name) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!replaced(*entry)) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : setup.setVariables) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers reach into the strings' own buffers, so the vector must outlive them unchanged.
// execve needs the closing nullptr.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads both pipes to their end, or until the deadline; true when both ended.
bool ReadBoth(int outFd, int errFd, std::string& out, std::string& err,
              std::chrono::steady_clock::time_point deadline) {
  std::array<pollfd, 2> fds{pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out, &err};
  int open = 2;
  while (open > 0) {
    // Worked out anew each round, so interrupted polls and trickling output cannot stretch the
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // An ended pipe may report POLLHUP without POLLIN, so any event leads to a read, which then
      // returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      std::array<char, 65536> buffer{};
      const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // poll skips negative descriptors, so an ended pipe no longer wakes the loop; RunChild
        // still closes the real one.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

}  // namespace

std::string_view PlatformLineEnd() {
  return "\n";
}

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const ChildSetup& setup) {
  ChildRun run;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> environment = ChildEnvironment(setup);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(environment);
  const std::string folder = setup.workingFolder ? setup.workingFolder->string() : std::string();

  int outPipe[2];
  int errPipe[2];
  // O_CLOEXEC keeps these descriptors out of the executed program; the copies dup2 makes on 1 and
  // 2 do not carry the flag.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    run.problem = std::strerror(errno);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    const int nullIn = ::open("/dev/null", O_RDONLY);
    if (nullIn < 0 || ::dup2(nullIn, 0) < 0 || ::dup2(outPipe[1], 1) < 0 ||
        ::dup2(errPipe[1], 2) < 0 || (!folder.empty() && ::chdir(folder.c_str()) != 0)) {
      ::_exit(127);
    }
    ::execve(program.c_str(), argvPointers.data(), envPointers.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (pid < 0) {
    run.problem = std::strerror(errno);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return run;
  }
  // The parent's write ends are closed by now; while they were open the pipes would never report
  // their end.
  const bool ended = ReadBoth(outPipe[0], errPipe[0], run.out, run.err,
                              std::chrono::steady_clock::now() + setup.limit);
  if (!ended) ::kill(pid, SIGKILL);
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Looked at before the status, because a child killed here would otherwise count as crashed by a
  // signal.
  if (!ended) {
    run.end = ChildEnd::TimedOut;
    run.problem = "did not finish in time";
  } else if (WIFEXITED(status)) {
    run.end = ChildEnd::Exited;
    run.exitCode = WEXITSTATUS(status);
  } else {
    run.end = ChildEnd::Crashed;
    run.problem = "ended by signal " + std::to_string(WTERMSIG(status));
  }
  return run;
}

}  // namespace station::e2e
