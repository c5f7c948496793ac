#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "records/server/socket_wait.h"

namespace station::records {

SocketWait WaitForSocket(int socket, SocketDirection direction,
                         std::chrono::steady_clock::time_point until) {
  short events = 0;
  if (direction != SocketDirection::Write) events |= POLLIN;
  if (direction != SocketDirection::Read) events |= POLLOUT;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return SocketWait::TimedOut;
    pollfd watched{socket, events, 0};
    const int ready =
        poll(&watched, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60000)));
    if (ready > 0)
      return (watched.revents & POLLNVAL) != 0 ? SocketWait::Failed : SocketWait::Ready;
    if (ready < 0 && errno != EINTR) return SocketWait::Failed;
  }
}

}  // namespace station::records
