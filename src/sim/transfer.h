// One stream frame in progress: the caller's words, and how far they have got. The frame's own
// thread owns it; while the frame waits, its board's queue points at it under the bench's lock.
#pragma once

#include <cstdint>
#include <optional>

#include "device/tervex_api.h"

namespace station::sim {

struct Transfer {
  std::uint16_t* data = nullptr;
  std::uint32_t words = 0;
  std::uint32_t done = 0;
  std::optional<ResultCode> abortedWith;

  std::uint32_t Remaining() const { return words - done; }
  bool Finished() const { return done == words || abortedWith.has_value(); }
};

}  // namespace station::sim
