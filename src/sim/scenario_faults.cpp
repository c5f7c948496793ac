// The "faults" list of a scenario file: each type with the keys it takes.
#include <algorithm>
#include <array>
#include <string_view>

#include "sim/entry_points.h"
#include "sim/scenario_parts.h"
#include "sim/scenario_values.h"

namespace station::sim {
namespace {

using nlohmann::json;

constexpr std::uint64_t kAll32 = 0xFFFFFFFFu;
constexpr std::uint64_t kLastLine = 31;
constexpr std::size_t kMaxFaults = 256;           // more than a bench can use
constexpr std::uint64_t kFrameBytes = 512;        // a FIFO holds whole frames
constexpr std::uint64_t kMaxFifoBytes = 1 << 20;  // more than any board holds

// The keys one fault type takes besides type. Array slots that a type does not use hold empty
// names, so code that walks them has to skip those.
struct FaultForm {
  std::string_view name;
  FaultType type;
  std::array<std::string_view, 3> required;
  std::array<std::string_view, 2> optional;
};

// ReadFault accepts only the keys listed here for the entry's type. A key added to a row also
// needs a branch in ReadKey, which otherwise returns true without storing anything.
constexpr std::array<FaultForm, 9> kForms = {{
    {"input-stuck", FaultType::InputStuck, {"board", "mask", "level"}, {}},
    {"line-stuck", FaultType::LineStuck, {"mask", "level"}, {}},
    {"lines-crossed", FaultType::LinesCrossed, {"lines"}, {}},
    {"unplug", FaultType::Unplug, {"board", "after_calls"}, {}},
    {"call-error", FaultType::CallError, {"board", "function", "code"}, {"nth", "times"}},
    {"stream-stall", FaultType::StreamStall, {"board"}, {}},
    {"short-transfer", FaultType::ShortTransfer, {"board", "bytes"}, {"times"}},
    {"byte-count", FaultType::ByteCount, {"board", "bytes"}, {"times"}},
    {"fifo-bytes", FaultType::FifoBytes, {"board", "bytes"}, {}},
}};

// The test for an empty key matters because unused slots are empty too: without it, a JSON key of
// "" would pass as a known one.
bool Lists(const auto& keys, std::string_view key) {
  return !key.empty() && std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Names match exactly, case included. The result points into kForms, so it stays valid for the
// whole run; null covers both an unknown name and a value that is not a string.
const FaultForm* FormNamed(const json& type) {
  if (!type.is_string()) return nullptr;
  const auto& name = type.get_ref<const std::string&>();
  for (const FaultForm& form : kForms) {
    if (form.name == name) return &form;
  }
  return nullptr;
}

// Reads one key's value into the fault; sets `problem` ("key: what") when it is wrong.
bool ReadKey(std::string_view key, const json& value, const std::vector<BoardSpec>& boards,
             Fault& fault, std::string& problem) {
  std::string what;
  // Reads the value within an inclusive range and, on failure, puts the key in front of the
  // reader's phrase, as in "level 2 is outside 0..1".
  const auto number = [&](std::uint64_t least, std::uint64_t most) {
    const auto read = ReadNumber(value, least, most, what);
    if (!read) problem = std::string(key) + " " + what;
    return read;
  };
  if (key == "board") {
    const auto board = number(0, kLastLine);
    if (!board) return false;
    fault.board = static_cast<DeviceIndex>(*board);
    // An index can be in range and still name no board: with boards 0 and 1 listed, 5 passes the
    // range check and is refused here.
    if (!OnBench(boards, fault.board)) {
      problem = "board " + std::to_string(fault.board) + " is not on the bench";
      return false;
    }
  } else if (key == "mask") {
    const auto mask = number(0, kAll32);
    if (!mask) return false;
    fault.mask = static_cast<std::uint32_t>(*mask);
  } else if (key == "level") {
    const auto level = number(0, 1);
    if (!level) return false;
    fault.level = static_cast<int>(*level);
  } else if (key == "lines") {
    if (!value.is_array() || value.size() != 2) {
      problem = "lines " + Quote(value) + " is not a list of two lines";
      return false;
    }
    for (std::size_t n = 0; n < 2; ++n) {
      const auto line = ReadNumber(value[n], 0, kLastLine, what);
      if (!line) {
        problem = "line " + what;
        return false;
      }
      fault.lines[n] = static_cast<int>(*line);
    }
    if (fault.lines[0] == fault.lines[1]) {
      problem = "lines: both are line " + std::to_string(fault.lines[0]);
      return false;
    }
  } else if (key == "after_calls") {
    const auto calls = number(0, UINT64_MAX);
    if (!calls) return false;
    fault.afterCalls = *calls;
  } else if (key == "function") {
    // The string test comes first because get_ref throws on any other JSON type; a number such as
    // 7 therefore ends up as an unknown function.
    const auto call =
        value.is_string() ? EntryPointNamed(value.get_ref<const std::string&>()) : std::nullopt;
    if (!call) {
      problem = "unknown function " + Quote(value);
      return false;
    }
    if (!TakesBoard(*call)) {
      problem = "function " + Quote(value) + " names no board, so it cannot be made to fail";
      return false;
    }
    fault.function = value.get<std::string>();
  } else if (key == "code") {
    const auto code = number(0, kAll32);
    if (!code) return false;
    // Tested on the parsed number, so the string "0x0" is refused like a plain 0.
    if (*code == 0) {
      problem = "code 0 means success: a failing call needs another code";
      return false;
    }
    fault.code = static_cast<ResultCode>(*code);
  } else if (key == "nth") {
    const auto nth = number(1, kAll32);
    if (!nth) return false;
    fault.nth = static_cast<std::uint32_t>(*nth);
  } else if (key == "times") {
    const auto times = number(0, kAll32);
    if (!times) return false;
    fault.times = static_cast<std::uint32_t>(*times);
  } else if (key == "bytes" && fault.type == FaultType::FifoBytes) {
    // This branch has to precede the general bytes one and relies on fault.type, which ReadFault
    // sets before it reads any key. 1024 passes as two frames; 1000 is in range but leaves 488
    // over and is refused.
    const auto bytes = number(kFrameBytes, kMaxFifoBytes);
    if (!bytes) return false;
    if (*bytes % kFrameBytes != 0) {
      problem = "bytes " + Quote(value) + " is not a whole number of 512-byte frames";
      return false;
    }
    fault.bytes = static_cast<std::uint32_t>(*bytes);
  } else if (key == "bytes") {
    const auto bytes = number(0, kAll32);
    if (!bytes) return false;
    fault.bytes = static_cast<std::uint32_t>(*bytes);
  }
  return true;
}

// Checks the set of keys before any value: first unknown keys, then missing ones. A misspelled
// "bord" is thus reported as an unknown key, not as a missing board.
std::optional<Fault> ReadFault(const json& entry, const std::vector<BoardSpec>& boards,
                               std::string& problem) {
  if (!entry.is_object()) {
    problem = Quote(entry) + " is not an object";
    return std::nullopt;
  }
  if (!entry.contains("type")) {
    problem = "no type";
    return std::nullopt;
  }
  // The contains test above is needed: operator[] on a const json must not be given an absent key.
  const FaultForm* form = FormNamed(entry["type"]);
  if (form == nullptr) {
    problem = "unknown type " + Quote(entry["type"]);
    return std::nullopt;
  }
  for (const auto& [key, value] : entry.items()) {
    if (key != "type" && !Lists(form->required, key) && !Lists(form->optional, key)) {
      problem = "unknown key " + Quote(json(key)) + " for " + std::string(form->name);
      return std::nullopt;
    }
  }
  for (const std::string_view key : form->required) {
    if (!key.empty() && !entry.contains(key)) {
      problem = std::string(form->name) + " needs " + std::string(key);
      return std::nullopt;
    }
  }
  Fault fault{};
  fault.type = form->type;
  // The keys come in sorted order, not file order, so with several bad values the one reported is
  // the first by name.
  for (const auto& [key, value] : entry.items()) {
    if (key != "type" && !ReadKey(key, value, boards, fault, problem)) return std::nullopt;
  }
  return fault;
}

}  // namespace

// The boards must have been read already, as board keys are checked against them. One bad fault
// refuses the whole list; an empty list is accepted and gives an empty vector.
std::optional<std::vector<Fault>> ReadFaults(const json& faults,
                                             const std::vector<BoardSpec>& boards,
                                             std::string& problem) {
  if (!faults.is_array()) {
    problem = "faults: " + Quote(faults) + " is not a list";
    return std::nullopt;
  }
  if (faults.size() > kMaxFaults) {
    problem = "faults: " + std::to_string(faults.size()) + " faults, more than the " +
              std::to_string(kMaxFaults) + " a bench can use";
    return std::nullopt;
  }
  std::vector<Fault> read;
  for (std::size_t position = 0; position < faults.size(); ++position) {
    std::string what;
    auto fault = ReadFault(faults[position], boards, what);
    if (!fault) {
      problem = "fault " + std::to_string(position + 1) + ": " + what;
      return std::nullopt;
    }
    read.push_back(std::move(*fault));
  }
  return read;
}

}  // namespace station::sim
