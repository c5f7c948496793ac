// Reading single values of a scenario file. Each reader returns nothing and sets `problem` to a
// short phrase when the value is not what it should be.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace station::sim {

// A JSON number or "0x" hex string from `least` to `most`.
std::optional<std::uint64_t> ReadNumber(const nlohmann::json& value, std::uint64_t least,
                                        std::uint64_t most, std::string& problem);

// Bytes written as space-separated hex pairs, "01 D0 01 61".
std::optional<std::vector<std::uint8_t>> ReadHexBytes(const nlohmann::json& value,
                                                      std::string& problem);

// The value as the file wrote it, cut short, for messages.
std::string Quote(const nlohmann::json& value);

}  // namespace station::sim
