#include <malloc.h>

#include "heap_usage.h"

namespace station::bench {

std::size_t HeapInUse() {
  // Small blocks from the arenas plus the large ones that malloc maps on their own.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace station::bench
