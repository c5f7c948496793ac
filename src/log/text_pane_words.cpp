/*
 * Finds word edges by sorting each byte into one of three classes and walking to where the class
 * changes. The public functions clamp the column first, then use RunEnd to walk right and RunStart
 * to walk left.
 */
#include "log/text_pane_words.h"

#include <algorithm>

namespace station {

namespace {

enum class CharClass { Space, Word, Mark };

CharClass ClassOf(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte == ' ' || byte == '\t' || byte == 0xA0) return CharClass::Space;
  // Windows-1252 letters lie above 0x80 (the accented ones from 0xC0).
  if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
      (byte >= 'a' && byte <= 'z') || byte == '_' || byte >= 0xC0 || byte == 0x8A || byte == 0x8C ||
      byte == 0x8E || byte == 0x9A || byte == 0x9C || byte == 0x9E || byte == 0x9F) {
    return CharClass::Word;
  }
  return CharClass::Mark;
}

int Length(std::string_view line) {
  return static_cast<int>(line.size());
}

// Reads the byte at column, so column must be below the line's length.
int RunEnd(std::string_view line, int column) {
  const CharClass kind = ClassOf(line[static_cast<std::size_t>(column)]);
  while (column < Length(line) && ClassOf(line[static_cast<std::size_t>(column)]) == kind) ++column;
  return column;
}

// Looks at the byte before column, so column must be above 0.
int RunStart(std::string_view line, int column) {
  const CharClass kind = ClassOf(line[static_cast<std::size_t>(column - 1)]);
  while (column > 0 && ClassOf(line[static_cast<std::size_t>(column - 1)]) == kind) --column;
  return column;
}

}  // namespace

// In "ab, cd" the steps from 0 go to 2, where the comma begins a run of marks, then past the space
// to 4.
int NextWordStart(std::string_view line, int column) {
  column = std::clamp(column, 0, Length(line));
  if (column == Length(line)) return column;
  if (ClassOf(line[static_cast<std::size_t>(column)]) != CharClass::Space) {
    column = RunEnd(line, column);
  }
  if (column < Length(line) &&
      ClassOf(line[static_cast<std::size_t>(column)]) == CharClass::Space) {
    column = RunEnd(line, column);
  }
  return column;
}

int PreviousWordStart(std::string_view line, int column) {
  column = std::clamp(column, 0, Length(line));
  if (column > 0 && ClassOf(line[static_cast<std::size_t>(column - 1)]) == CharClass::Space) {
    column = RunStart(line, column);
  }
  return column > 0 ? RunStart(line, column) : 0;
}

std::pair<int, int> WordAround(std::string_view line, int column) {
  column = std::clamp(column, 0, Length(line));
  // Without this, the column below would be -1 for an empty line.
  if (line.empty()) return {0, 0};
  // At the end of a word the click still means that word.
  const int in = column == Length(line) ? column - 1 : column;
  // RunStart classes the byte before its column, hence in + 1 to start from the same byte as
  // RunEnd.
  return {RunStart(line, in + 1), RunEnd(line, in)};
}

}  // namespace station
