// Scenario files: a bench described in JSON, for demos and end-to-end tests.
//
//   {"timing": "ideal" | "realistic" (default),
//    "boards": [{"index": 0..31, "product_id": N, "eeprom": "01 D0 01 61"}, ...],
//    "cable": [a, b]            (default: the first two boards listed; none with one board),
//    "faults": [{"type": "input-stuck", "board": N, "mask": N, "level": 0|1}, ...]}
//
// Numbers are JSON numbers or "0x" hex strings. Anything else is refused with one line that
// names the file and the problem; board entries and faults are counted from 1. So is what no bench
// needs: a file above 1 MiB, nesting deeper than 64 levels, a key twice in one object, a product
// ID above 0xFFFF, an EEPROM empty or above 256 bytes, more than 256 faults.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sim/bench_config.h"

namespace station::sim {

struct ScenarioResult {
  std::optional<BenchConfig> config;
  std::string error;  // set when config is empty
};

ScenarioResult LoadScenarioFile(const std::filesystem::path& file);
ScenarioResult ParseScenario(std::string_view jsonText, const std::string& fileName);

}  // namespace station::sim
