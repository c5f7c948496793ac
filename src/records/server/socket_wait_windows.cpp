#include <winsock2.h>

#include <algorithm>
#include <cstdint>

#include "records/server/socket_wait.h"

namespace station::records {

SocketWait WaitForSocket(int socket, SocketDirection direction,
                         std::chrono::steady_clock::time_point until) {
  SHORT events = 0;
  if (direction != SocketDirection::Write) events |= POLLRDNORM;
  if (direction != SocketDirection::Read) events |= POLLWRNORM;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return SocketWait::TimedOut;
    WSAPOLLFD watched{static_cast<SOCKET>(socket), events, 0};
    const int ready =
        WSAPoll(&watched, 1, static_cast<INT>(std::min<std::int64_t>(left.count(), 60000)));
    if (ready > 0)
      return (watched.revents & POLLNVAL) != 0 ? SocketWait::Failed : SocketWait::Ready;
    if (ready == SOCKET_ERROR) return SocketWait::Failed;
  }
}

}  // namespace station::records
