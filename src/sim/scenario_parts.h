// The parts of a scenario file, read one at a time. Each returns nothing and sets `problem` to
// "where: what" when its part is wrong.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/bench_config.h"

namespace station::sim {

std::optional<std::vector<Fault>> ReadFaults(const nlohmann::json& faults,
                                             const std::vector<BoardSpec>& boards,
                                             std::string& problem);

bool OnBench(const std::vector<BoardSpec>& boards, DeviceIndex index);

}  // namespace station::sim
