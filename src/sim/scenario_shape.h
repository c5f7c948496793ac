// The shape of a scenario file's JSON, checked while the parser reads it: no key twice in one
// object (else the later value would silently win), and no nesting deeper than any bench needs (so
// that nothing downstream walks a value 100,000 levels deep).
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace station::sim {

inline constexpr std::size_t kMaxNesting = 64;

class ShapeCheck {
 public:
  // The parser's callback: keeps each value while the shape is sound, and after the first problem
  // drops everything, so the parser only scans the rest.
  bool Keep(nlohmann::json::parse_event_t event, const nlohmann::json& parsed);

  // "where: what" of the first problem; empty while there is none.
  const std::string& Problem() const { return problem_; }

 private:
  struct Level {
    bool object = false;
    std::string key;             // an object's latest key
    std::size_t done = 0;        // an array's finished elements
    std::set<std::string> keys;  // an object's keys so far
  };

  std::string Where() const;
  void Refuse(const std::string& what);

  std::vector<Level> levels_;
  std::string problem_;
};

}  // namespace station::sim
