// The production mode's settings: the plan the operator cannot change, what a valid serial looks
// like, and whether the operator's name is asked for. Read from a lookup of the [production]
// keys, wherever the platform keeps them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "operator/serial_pattern.h"

namespace station {

inline constexpr const char* kProductionSettingsGroup = "production";
inline constexpr const char* kPlanKey = "plan";
inline constexpr const char* kChecksKey = "checks";
inline constexpr const char* kClockKey = "clock";
inline constexpr const char* kSerialKey = "serial";
inline constexpr const char* kOperatorKey = "operator";

struct ProductionPlan {
  std::vector<int> order;  // the tests in the execute order
  bool checkDioConfig = false;
  bool checkSlowDio = false;
  bool checkFifoSize = false;
  int clockMHz = 1;

  bool operator==(const ProductionPlan&) const = default;
};

enum class OperatorNameRule { NotAsked, Asked };

struct ProductionSettings {
  ProductionPlan plan;
  std::optional<SerialPattern> serial;  // none: any serial that is not blank
  OperatorNameRule operatorName = OperatorNameRule::NotAsked;
  // The plan's identity in the records: its settings written one way, hashed.
  std::string planIdentity;
};

enum class ProductionMode { Off, On, Broken };

struct ProductionSettingsRead {
  ProductionMode mode = ProductionMode::Off;
  std::optional<ProductionSettings> settings;  // when On
  std::string problem;                         // one line, when Broken
};

// The value of a [production] key as written, or nothing when it is not there.
using SettingLookup = std::function<std::optional<std::string>(const char* key)>;

ProductionSettingsRead ReadProductionSettings(const SettingLookup& setting);

// 64-bit FNV-1a of `text`, in 16 hex digits.
std::string Fnv1aHex(const std::string& text);

}  // namespace station
