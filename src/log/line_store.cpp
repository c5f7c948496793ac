/*
 * Holds the text as one run of bytes with an end position for each line, and turns lines and
 * columns into offsets in that run. Positions are absolute and base_ is that of the first byte, so
 * adding or removing lines at the front leaves the other ends as they are. An edit inside changes
 * the bytes, then shifts every end from the edited line on. The ends must never decrease, and the
 * last must equal base_ plus the byte count.
 */
#include "log/line_store.h"

#include <algorithm>

namespace station {

// With breaks {2} and 5 bytes, a span put at {3, 7} ends at {4, 3}; without breaks the same bytes
// end at {3, 12}.
TextPosition EndOf(TextPosition at, const TextSpan& span) {
  if (span.breaks.empty()) return {at.line, at.column + static_cast<int>(span.bytes.size())};
  return {at.line + static_cast<int>(span.breaks.size()),
          static_cast<int>(span.bytes.size() - span.breaks.back())};
}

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
  // Never below from, so a backward range copies nothing instead of wrapping the unsigned
  // difference.
  const std::uint64_t to = std::max(from, Start(toLine) + std::min(toColumn, Length(toLine)));
  // The selected bytes lie back to back: one pass copies them, with a break after each line.
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(to - from) +
             static_cast<std::size_t>(toLine - fromLine));
  // Taken after the resize, which may move the string's storage.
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
  // Read after the bytes went in; an empty line repeats the previous end.
  ends_.push_back(base_ + bytes_.size());
}

void LineStore::Prepend(std::string_view line) {
  bytes_.insert(bytes_.begin(), line.begin(), line.end());
  // The new line ends where the text used to begin, so this needs base_ before it is lowered. With
  // base_ at 1000, "abc" gets end 1000 and base_ becomes 997.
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
  // Must be read before the ends are erased; it becomes the position of the first byte left.
  const std::uint64_t newBase = End(lines - 1);
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(newBase)));
  ends_.erase(ends_.begin(), ends_.begin() + lines);
  base_ = newBase;
}

void LineStore::Clear() {
  // Swapped out, so that the memory is returned now, not kept as spare capacity.
  std::deque<char>().swap(bytes_);
  std::deque<std::uint64_t>().swap(ends_);
  // Gives back the full room below for lines put in front.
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
  ShiftEnds(line, static_cast<std::int64_t>(text.size()));
}

TextPosition LineStore::Clamped(TextPosition p) const {
  if (Empty() || p.line < 0) return {};
  // A line past the last gives the end of the text, not the same column on the last line.
  if (p.line >= Count()) return EndPosition();
  p.column = std::clamp(p.column, 0, static_cast<int>(Length(p.line)));
  return p;
}

TextPosition LineStore::EndPosition() const {
  return Empty() ? TextPosition{}
                 : TextPosition{Count() - 1, static_cast<int>(Length(Count() - 1))};
}

std::size_t LineStore::BytesBetween(TextPosition from, TextPosition to) const {
  from = Clamped(from);
  to = Clamped(to);
  // The order is checked first because the positions are unsigned.
  return Empty() || to <= from ? 0 : static_cast<std::size_t>(At(to) - At(from));
}

TextSpan LineStore::Span(TextPosition from, TextPosition to) const {
  TextSpan span;
  from = Clamped(from);
  to = Clamped(to);
  if (Empty() || to <= from) return span;
  // The bytes lie back to back: one copy, then the breaks from the line ends.
  const std::uint64_t first = At(from);
  span.bytes.resize(static_cast<std::size_t>(At(to) - first));
  const auto source = bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(first));
  std::copy(source, source + static_cast<std::ptrdiff_t>(span.bytes.size()), span.bytes.data());
  span.breaks.reserve(static_cast<std::size_t>(to.line - from.line));
  for (int line = from.line; line < to.line; ++line) {
    // Breaks count from the span's first byte: for lines "ab" and "cde", {0, 1} to {1, 2} gives
    // "bcd" with a break at 1.
    span.breaks.push_back(static_cast<std::size_t>(End(line) - first));
  }
  return span;
}

TextPosition LineStore::Insert(TextPosition at, const TextSpan& span) {
  if (Empty()) Append({});
  at = Clamped(at);
  const std::uint64_t start = At(at);
  bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(start)), span.bytes.begin(),
                span.bytes.end());
  // Must come before the new ends go in, or they would be shifted too. Putting "XY" with a break
  // at 1 into "abcd" at column 2 moves end 4 to 6 and adds end 3: "abX" and "Ycd".
  ShiftEnds(at.line, static_cast<std::int64_t>(span.bytes.size()));
  // Each break ends a line inside the span; the last piece joins the rest of the line.
  std::vector<std::uint64_t> newEnds;
  newEnds.reserve(span.breaks.size());
  for (const std::size_t offset : span.breaks) newEnds.push_back(start + offset);
  ends_.insert(ends_.begin() + at.line, newEnds.begin(), newEnds.end());
  return EndOf(at, span);
}

void LineStore::Remove(TextPosition from, TextPosition to) {
  from = Clamped(from);
  to = Clamped(to);
  if (Empty() || to <= from) return;
  // This case leaves no lines at all, while any other removal leaves at least one.
  if (from == TextPosition{} && to == EndPosition()) {
    Clear();  // everything: at once, whatever the size
    return;
  }
  const std::uint64_t first = At(from);
  const std::uint64_t last = At(to);
  bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(first)),
               bytes_.begin() + static_cast<std::ptrdiff_t>(Offset(last)));
  // The end of to.line stays and closes the joined line, now at index from.line. Removing {0, 1}
  // to {1, 2} from "ab" and "cde" turns ends 2 and 5 into 5, then 2, leaving "ae".
  ends_.erase(ends_.begin() + from.line, ends_.begin() + to.line);
  ShiftEnds(from.line, -static_cast<std::int64_t>(last - first));
}

}  // namespace station
