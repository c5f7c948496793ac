/*
 * Generates a fixed text, the same on each call, and sums its size.
 */
#include "verbose_run.h"

#include <cstdio>

namespace station::bench {

std::vector<std::string> VerboseRunFrames() {
  std::vector<std::string> frames;
  char word[64];
  for (int f = 0; f < kFramesPerRun; ++f) {
    std::string text = "    StreamFrame read 16384 from REFERENCE board\r\n";
    for (int w = 0; w < kWordsPerFrame; ++w) {
      // Indexes start over every fourth frame: frame 5, word 3 gives 1 * 8192 + 3 = 8195, printed
      // as @2003.
      const int index = (f % 4) * kWordsPerFrame + w;
      std::snprintf(word, sizeof word, "@%04X got %04X expected %04X\r\n", index, index & 0xFFFF,
                    index & 0xFFFF);
      text += word;
    }
    frames.push_back(std::move(text));
  }
  return frames;
}

std::size_t TextBytes(const std::vector<std::string>& frames) {
  std::size_t bytes = 0;
  // Two more bytes per frame, beyond the breaks already in its text.
  for (const std::string& frame : frames) bytes += frame.size() + 2;
  return bytes;
}

}  // namespace station::bench
