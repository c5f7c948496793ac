// The two stream buffers of a run. Held by shared_ptr: a worker thread given up after a lock-up
// keeps the buffers it uses alive until it ends, whatever the run has released meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/stream_plan.h"

namespace station {

using StreamBuffer = std::vector<std::uint16_t>;
using StreamBufferPtr = std::shared_ptr<StreamBuffer>;

// Frames the reader asks for: four of them make up the buffer.
inline constexpr std::uint32_t kReadFrameWords = 8192;

struct StreamBuffers {
  StreamBufferPtr WriteBuffer;
  StreamBufferPtr ReadBuffer;
};

// Both buffers of StreamWords zero words, WriteBuffer first.
inline StreamBuffers AllocateStreamBuffers() {
  StreamBuffers buffers;
  buffers.WriteBuffer = std::make_shared<StreamBuffer>(StreamWords, 0);
  buffers.ReadBuffer = std::make_shared<StreamBuffer>(StreamWords, 0);
  return buffers;
}

// Lets go of both, WriteBuffer first.
inline void ReleaseStreamBuffers(StreamBuffers& buffers) {
  buffers.WriteBuffer.reset();
  buffers.ReadBuffer.reset();
}

}  // namespace station
