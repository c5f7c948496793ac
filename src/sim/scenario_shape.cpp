/*
 * Checks JSON structure event by event while the parser runs, with a stack that holds one level
 * per open object or array. Keep maintains the stack and looks for repeated keys and excess depth;
 * Refuse stores the message behind the place that Where derives from the two outermost levels. The
 * first problem sticks.
 */
#include "sim/scenario_shape.h"

#include <array>
#include <string_view>

#include "sim/scenario_values.h"

namespace station::sim {
namespace {

using Event = nlohmann::json::parse_event_t;

constexpr std::array<std::string_view, 4> kTopKeys = {"timing", "boards", "cable", "faults"};

bool IsTopKey(const std::string& key) {
  for (const std::string_view top : kTopKeys) {
    if (key == top) return true;
  }
  return false;
}

}  // namespace

bool ShapeCheck::Keep(Event event, const nlohmann::json& parsed) {
  if (!problem_.empty()) return false;
  switch (event) {
    case Event::object_start:
    case Event::array_start:
      // Checked before the push, so 64 open levels pass and the 65th is refused.
      if (levels_.size() >= kMaxNesting) {
        Refuse("nested deeper than " + std::to_string(kMaxNesting) + " levels");
        return false;
      }
      levels_.push_back(Level{event == Event::object_start, {}, 0, {}});
      return true;
    case Event::key: {
      Level& object = levels_.back();
      const auto& key = parsed.get_ref<const std::string&>();
      if (!object.keys.insert(key).second) {
        Refuse("key " + Quote(parsed) + " is given twice");
        return false;
      }
      object.key = key;
      return true;
    }
    case Event::object_end:
    case Event::array_end:
      levels_.pop_back();
      [[fallthrough]];
    case Event::value:
      // A closed object or array counts as one element of the array around it, so the pop has to
      // come first.
      if (!levels_.empty() && !levels_.back().object) ++levels_.back().done;
      return true;
  }
  return true;
}

// Named as the messages about the parts name them: "board entry 2", "fault 1", "timing".
std::string ShapeCheck::Where() const {
  if (levels_.size() < 2 || !levels_[0].object) return {};
  const std::string& key = levels_[0].key;
  // If the second board repeats a key, one element is done by then, which gives "board entry 2".
  const std::string element = std::to_string(levels_[1].done + 1);
  if (key == "boards" && !levels_[1].object) return "board entry " + element + ": ";
  if (key == "faults" && !levels_[1].object) return "fault " + element + ": ";
  return (IsTopKey(key) ? key : Quote(nlohmann::json(key))) + ": ";
}

void ShapeCheck::Refuse(const std::string& what) {
  problem_ = Where() + what;
}

}  // namespace station::sim
