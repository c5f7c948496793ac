// The boards the station tests, by USB product ID: how big a FIFO each promises, which sides of a
// stream it can take, and how we call it. The one place that knows the product IDs; the checked
// calls, the detection scan and the simulated bench all read it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace station {

inline constexpr std::uint32_t kFifoBytes128K = 131072;
inline constexpr std::uint32_t kFifoBytes8K = 8192;

struct BoardModel {
  std::uint32_t productId = 0;
  std::uint32_t fifoBytes = 0;  // what the product promises
  bool canRead = false;         // may be the reading side of a stream test
  bool canWrite = false;        // may be the writing side
  const char* name = "";
};

inline constexpr std::array<BoardModel, 4> kBoardModels = {{
    {0x6A40, kFifoBytes128K, true, true, "0x6A40 (128 KiB FIFO)"},
    {0x6A41, kFifoBytes8K, true, false, "0x6A41 (reads only)"},
    {0x6A42, kFifoBytes8K, false, true, "0x6A42 (writes only)"},
    {0x6A43, kFifoBytes8K, true, true, "0x6A43"},
}};

// The model of a board under test; nothing for any other product ID.
inline std::optional<BoardModel> FindBoardModel(std::uint32_t productId) {
  const auto found =
      std::find_if(kBoardModels.begin(), kBoardModels.end(),
                   [&](const BoardModel& model) { return model.productId == productId; });
  if (found == kBoardModels.end()) return std::nullopt;
  return *found;
}

// The FIFO a board of this product ID promises; a board of no known model is taken as a small one.
inline std::uint32_t PromisedFifoBytes(std::uint32_t productId) {
  const auto model = FindBoardModel(productId);
  return model ? model->fifoBytes : kFifoBytes8K;
}

}  // namespace station
