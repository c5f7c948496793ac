// Enough of a PNG reader to check a browser's screenshot: 8-bit RGB or RGBA, not interlaced (what
// Chromium writes). Colours as 0xRRGGBB.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace station::testing {

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // row by row
};

// Empty (and `error` set) for a file that is no such PNG.
std::optional<PngPixels> ReadPng(const std::string& bytes, std::string& error);

// How many pixels are within `tolerance` of `colour` in each channel.
std::int64_t PixelsNear(const PngPixels& image, std::uint32_t colour, int tolerance);

// How many different colours the image holds.
std::size_t ColourCount(const PngPixels& image);

}  // namespace station::testing
