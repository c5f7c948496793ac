// The bench used when no scenario file is given: a reference board (EEPROM 01 D0 01 61,
// product ID 0x6A43) at index 0 and a board under test (product ID 0x6A40) at index 1, on a good
// cable.
#pragma once

#include "device/board_models.h"
#include "sim/bench_config.h"

namespace station::sim {

// A small-FIFO board as the reference, the big-FIFO one under test.
inline constexpr std::uint32_t kReferenceProductId = kBoardModels[3].productId;
inline constexpr std::uint32_t kUnderTestProductId = kBoardModels[0].productId;

// Realistic timing, as the station meets it.
BenchConfig DefaultBenchConfig();

// The same boards and cable at the timing asked for (tests take ideal timing).
BenchConfig DefaultBenchConfig(Timing timing);

}  // namespace station::sim
