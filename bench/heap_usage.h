// Bytes of the process heap in use, to weigh a pane against the text it holds.
#pragma once

#include <cstddef>

namespace station::bench {

std::size_t HeapInUse();

}  // namespace station::bench
