/*
 * Decodes a PNG held in memory into one packed colour per pixel and answers simple questions about
 * those colours. ReadPng walks the chunks, gathers the image data, inflates it as one stream and
 * undoes the row filters from top to bottom. PixelsNear and ColourCount then work on the decoded
 * colours alone. Transparency is dropped on the way, so pixels that differ only in alpha count as
 * the same colour.
 */
#include "png_pixels.h"

#include <zlib.h>

#include <cstdlib>
#include <unordered_set>

namespace station::testing {

namespace {

// The casts to unsigned char matter where char is signed: a byte of 0x89 would otherwise widen to
// 0xFFFFFF89 and spoil the higher bytes. The caller makes sure that four bytes are there.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Picks the neighbour closest to left + up - upLeft. With 10, 20 and 12 the estimate is 18, the
// distances are 8, 2 and 6, and up wins. Ties go to left, then up; another order would restore
// wrong bytes.
int Paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

}  // namespace

std::optional<PngPixels> ReadPng(const std::string& bytes, std::string& error) {
  static const std::string kSignature = "\x89PNG\r\n\x1A\n";
  if (bytes.compare(0, kSignature.size(), kSignature) != 0) {
    error = "not a PNG";
    return std::nullopt;
  }
  PngPixels image;
  int channels = 0;
  std::string compressed;
  // Each chunk has 12 bytes around its data: length, type and a checksum, which is skipped
  // unchecked.
  for (std::size_t at = kSignature.size(); at + 12 <= bytes.size();) {
    const std::uint32_t length = BigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) break;
    const std::size_t data = at + 8;
    if (type == "IHDR") {
      image.width = static_cast<int>(BigEndian(bytes, data));
      image.height = static_cast<int>(BigEndian(bytes, data + 4));
      const int depth = bytes[data + 8];
      const int colourType = bytes[data + 9];
      const int interlace = bytes[data + 12];
      // Stays 0 for a colour type other than RGB (2) or RGBA (6).
      channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 0;
      if (depth != 8 || channels == 0 || interlace != 0) {
        error = "not an 8-bit RGB or RGBA PNG without interlacing";
        return std::nullopt;
      }
    } else if (type == "IDAT") {
      // The compressed stream may be split over several chunks, so the pieces are joined in file
      // order before inflating.
      compressed.append(bytes, data, length);
    }
    at += 12 + length;
  }
  if (channels == 0 || image.width <= 0 || image.height <= 0) {
    error = "no image header";
    return std::nullopt;
  }
  const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
  // Every row has one filter byte in front: an RGB row 10 pixels wide takes 31 bytes.
  std::vector<unsigned char> raw((stride + 1) * static_cast<std::size_t>(image.height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // rawSize goes in as the room available and comes back as the bytes written, so the second test
  // catches data that inflates well but is too short.
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      rawSize != raw.size()) {
    error = "the image data does not inflate to its size";
    return std::nullopt;
  }
  // Undo each row's filter in place, against the row above as already restored.
  std::vector<unsigned char> above(stride, 0);
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    unsigned char* row = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    const int filter = row[0];
    unsigned char* pixels = row + 1;
    for (std::size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel of the previous pixel, hence a step of 3 or 4
      // bytes; the first pixel has zeros there.
      const int left = i >= static_cast<std::size_t>(channels) ? pixels[i - channels] : 0;
      const int up = above[i];
      const int upLeft = i >= static_cast<std::size_t>(channels) ? above[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = Paeth(left, up, upLeft);
          break;
        default:
          error = "an unknown row filter";
          return std::nullopt;
      }
      // The sum wraps at 256, as the filters require: 200 + 100 gives 44.
      pixels[i] = static_cast<unsigned char>(pixels[i] + predicted);
    }
    // Replaced only once the row is finished, since up and upLeft need the old row throughout.
    above.assign(pixels, pixels + stride);
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* pixel = pixels + static_cast<std::size_t>(x) * channels;
      image.rgb.push_back((static_cast<std::uint32_t>(pixel[0]) << 16) |
                          (static_cast<std::uint32_t>(pixel[1]) << 8) | pixel[2]);
    }
  }
  return image;
}

// The limit is inclusive and holds per channel, not for the sum: at tolerance 2, 0x121E32 counts
// as near 0x102030, but 0x132030 does not.
std::int64_t PixelsNear(const PngPixels& image, std::uint32_t colour, int tolerance) {
  std::int64_t count = 0;
  for (const std::uint32_t pixel : image.rgb) {
    bool near = true;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>((pixel >> shift) & 0xFF);
      const int b = static_cast<int>((colour >> shift) & 0xFF);
      near = near && std::abs(a - b) <= tolerance;
    }
    count += near ? 1 : 0;
  }
  return count;
}

std::size_t ColourCount(const PngPixels& image) {
  return std::unordered_set<std::uint32_t>(image.rgb.begin(), image.rgb.end()).size();
}

}  // namespace station::testing
