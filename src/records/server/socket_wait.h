// Waiting for a libpq connection's socket with a deadline, so that no server (hung, paused,
// silent, slow) holds the thread that talks to it longer than its caller allows.
#pragma once

#include <chrono>

namespace station::records {

enum class SocketDirection { Read, Write, ReadOrWrite };

enum class SocketWait {
  Ready,     // the socket can be read or written as asked (or has an error for libpq to read)
  TimedOut,  // `until` came first
  Failed,    // the wait itself failed (a closed socket)
};

// Waits until `socket` (PQsocket's number) is ready in `direction`, or until `until`.
SocketWait WaitForSocket(int socket, SocketDirection direction,
                         std::chrono::steady_clock::time_point until);

}  // namespace station::records
