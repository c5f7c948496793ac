/*
 * Builds the two-board default bench, with realistic timing unless the caller names another.
 */
#include "sim/default_bench.h"

namespace station::sim {

BenchConfig DefaultBenchConfig() {
  return DefaultBenchConfig(Timing::Realistic);
}

BenchConfig DefaultBenchConfig(Timing timing) {
  BenchConfig config;
  config.timing = timing;
  // The second board lists no EEPROM bytes, so its EepromByte gives 0xFF.
  config.boards = {
      BoardSpec{0, kReferenceProductId, {0x01, 0xD0, 0x01, 0x61}},
      BoardSpec{1, kUnderTestProductId, {}},
  };
  config.cable = std::pair<DeviceIndex, DeviceIndex>{0, 1};
  return config;
}

}  // namespace station::sim
