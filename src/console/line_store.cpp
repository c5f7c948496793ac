/*
 * Keeps two sequences in step: the bytes, and the absolute end position of each line. A line
 * starts where the one before it ends, and subtracting base_ from a position gives its index in
 * bytes_. After each change the last end must equal base_ plus the number of bytes. Work at the
 * front moves base_ and leaves the other ends alone; edits further in go through ShiftEnds, which
 * touches each later line.
 */
#include "console/line_store.h"

#include <algorithm>

namespace station {

std::string LineStore::Line(int line) const {
  if (line < 0 || line >= Count()) return {};
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(Start(line)));
  return std::string(first, first + static_cast<std::ptrdiff_t>(Length(line)));
}

void LineStore::AppendText(std::string& out, int fromLine, std::size_t fromColumn, int toLine,
                           std::size_t toColumn, char lineBreak) const {
  fromLine = std::max(fromLine, 0);
  toLine = std::min(toLine, Count() - 1);
  if (fromLine > toLine) return;
  const std::uint64_t from = Start(fromLine) + std::min(fromColumn, Length(fromLine));
  // Never below `from`: an end column before the start column on one line copies nothing instead
  // of wrapping the unsigned difference.
  const std::uint64_t to = std::max(from, Start(toLine) + std::min(toColumn, Length(toLine)));
  // The selected bytes lie back to back: one pass copies them, with a break after each line.
  const std::size_t at = out.size();
  // Room for the bytes and one break between lines: "ab", "cde" from (0, 1) to (1, 2) needs 3 + 1,
  // giving "b", the break, "cd".
  out.resize(at + static_cast<std::size_t>(to - from) +
             static_cast<std::size_t>(toLine - fromLine));
  // Taken after the resize, which may move the string's buffer.
  char* target = out.data() + at;
  auto source = bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(from));
  std::uint64_t position = from;
  for (int line = fromLine; line <= toLine; ++line) {
    const std::uint64_t end = line == toLine ? to : End(line);
    const auto count = static_cast<std::ptrdiff_t>(end - position);
    target = std::copy(source, source + count, target);
    source += count;
    position = end;
    if (line != toLine) *target++ = lineBreak;
  }
}

void LineStore::Append(std::string_view line) {
  bytes_.insert(bytes_.end(), line.begin(), line.end());
  ends_.push_back(base_ + bytes_.size());
}

// The old base becomes the new line's end, so it is stored before base_ moves: with base 1000,
// "abc" gets end 1000 and base_ becomes 997.
void LineStore::Prepend(std::string_view line) {
  bytes_.insert(bytes_.begin(), line.begin(), line.end());
  ends_.push_front(base_);
  base_ -= line.size();
}

void LineStore::RemoveFront(int lines) {
  lines = std::clamp(lines, 0, Count());
  if (lines == 0) return;
  if (lines == Count()) {
    Clear();
    return;
  }
  // The last removed line's end becomes the base, so the remaining ends stay valid unchanged.
  const std::uint64_t newBase = End(lines - 1);
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(newBase)));
  ends_.erase(ends_.begin(), ends_.begin() + lines);
  base_ = newBase;
}

void LineStore::RemoveLines(int first, int count) {
  if (first < 0 || first >= Count()) return;
  count = std::clamp(count, 0, Count() - first);
  if (count == 0) return;
  if (first == 0) {
    RemoveFront(count);
    return;
  }
  // Both positions are read before anything is erased, since they come from ends_.
  const std::uint64_t from = Start(first);
  const std::uint64_t to = End(first + count - 1);
  bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(from)),
               bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(to)));
  ends_.erase(ends_.begin() + first, ends_.begin() + first + count);
  // After the erase, index `first` is the line that followed. Lengths 2, 3, 4 end at 2, 5, 9 past
  // the base; removing the middle one leaves 2, 9, shifted to 2, 6.
  ShiftEnds(first, -static_cast<std::int64_t>(to - from));
}

void LineStore::Clear() {
  // Swapped out, so that the memory is returned now, not kept as spare capacity.
  std::deque<char>().swap(bytes_);
  std::deque<std::uint64_t>().swap(ends_);
  base_ = kOrigin;
}

void LineStore::ShiftEnds(int fromLine, std::int64_t delta) {
  for (auto it = ends_.begin() + fromLine; it != ends_.end(); ++it) {
    *it = static_cast<std::uint64_t>(static_cast<std::int64_t>(*it) + delta);
  }
}

void LineStore::Insert(int line, std::size_t column, std::string_view text) {
  if (line < 0 || line >= Count() || text.empty()) return;
  column = std::min(column, Length(line));
  const auto at = bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(Start(line)) + column);
  bytes_.insert(at, text.begin(), text.end());
  // Starts at the edited line itself: its end moves, its start does not.
  ShiftEnds(line, static_cast<std::int64_t>(text.size()));
}

void LineStore::Erase(int line, std::size_t column, std::size_t count) {
  if (line < 0 || line >= Count()) return;
  column = std::min(column, Length(line));
  // Cut to the rest of the line, so the next line is never eaten: length 5, column 3, count 9
  // removes 2.
  count = std::min(count, Length(line) - column);
  if (count == 0) return;
  const auto at = bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(Start(line)) + column);
  bytes_.erase(at, at + static_cast<std::ptrdiff_t>(count));
  ShiftEnds(line, -static_cast<std::int64_t>(count));
}

void LineStore::Split(int line, std::size_t column) {
  if (line < 0 || line >= Count()) return;
  column = std::min(column, Length(line));
  // No bytes move: "abcd" split at 1 gains an end after "a", and the old end now closes "bcd".
  // Column 0 leaves an empty line in front.
  ends_.insert(ends_.begin() + line, Start(line) + column);
}

void LineStore::JoinWithNext(int line) {
  if (line < 0 || line + 1 >= Count()) return;
  // Dropping the end between them lets this line run on to the next one's end.
  ends_.erase(ends_.begin() + line);
}

}  // namespace station
