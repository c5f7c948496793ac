// The scenario loader on any bytes: a bench, or one short line that names the problem; never a
// crash, a hang, or a message that repeats the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sim/scenario.h"

namespace {

constexpr std::size_t kLongestMessage = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const station::sim::ScenarioResult result = station::sim::ParseScenario(text, "fuzz.json");
  const bool oneOutcome = result.config.has_value() == result.error.empty();
  const bool oneShortLine =
      result.error.find('\n') == std::string::npos && result.error.size() <= kLongestMessage;
  if (!oneOutcome || !oneShortLine) std::abort();
  return 0;
}
