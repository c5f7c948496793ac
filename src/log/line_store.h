// The lines of a large text pane, stored compactly: the bytes of all lines back to back, and one
// end offset per line. Removing lines from the front and clearing free their memory; an edit
// inside moves only the bytes and offsets after it.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace station {

struct TextPosition {
  int line = 0;
  int column = 0;  // characters (one a byte) before the position
  friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

// Text that may run over several lines, as the store holds it: the bytes back to back, and the
// offset of each line break. A line may itself hold a CR or LF byte, so breaks are kept apart.
struct TextSpan {
  std::string bytes;
  std::vector<std::size_t> breaks;

  bool Empty() const { return bytes.empty() && breaks.empty(); }
  // What it costs to keep.
  std::size_t Weight() const { return bytes.size() + breaks.size() * sizeof(std::size_t); }
};

// Where a span put at `at` ends.
TextPosition EndOf(TextPosition at, const TextSpan& span);

class LineStore {
 public:
  int Count() const { return static_cast<int>(ends_.size()); }
  bool Empty() const { return ends_.empty(); }
  std::size_t Length(int line) const { return static_cast<std::size_t>(End(line) - Start(line)); }
  std::string Line(int line) const;
  // Appends the text from (fromLine, fromColumn) to (toLine, toColumn) to `out`, lines joined by
  // `lineBreak`.
  void AppendText(std::string& out, int fromLine, std::size_t fromColumn, int toLine,
                  std::size_t toColumn, char lineBreak) const;
  // The text from `from` to `to`, both clamped to the store.
  TextSpan Span(TextPosition from, TextPosition to) const;
  // Bytes of text from `from` to `to` (clamped), line breaks not counted.
  std::size_t BytesBetween(TextPosition from, TextPosition to) const;
  // Bytes of text held (no line breaks).
  std::size_t Bytes() const { return bytes_.size(); }

  void Append(std::string_view line);
  void Prepend(std::string_view line);
  void RemoveFront(int lines);
  void Clear();

  // Inserts text without line breaks into a line; `column` is clamped to the line's length.
  void Insert(int line, std::size_t column, std::string_view text);
  // Inserts a span at a position (clamped; an empty store gets a line first) and returns the
  // position just after it.
  TextPosition Insert(TextPosition at, const TextSpan& span);
  // Removes the text from `from` to `to` (clamped), line breaks included.
  void Remove(TextPosition from, TextPosition to);

  // The position clamped to the store: {0, 0} in an empty one.
  TextPosition Clamped(TextPosition p) const;
  TextPosition EndPosition() const;

 private:
  std::uint64_t Start(int line) const { return line == 0 ? base_ : ends_[line - 1]; }
  std::uint64_t End(int line) const { return ends_[static_cast<std::size_t>(line)]; }
  std::uint64_t At(TextPosition p) const {
    return Start(p.line) + static_cast<std::uint64_t>(p.column);
  }
  std::size_t Offset(std::uint64_t position) const {
    return static_cast<std::size_t>(position - base_);
  }
  void ShiftEnds(int fromLine, std::int64_t delta);

  // Positions are counted from an origin far from 0, so that lines can be put in front.
  static constexpr std::uint64_t kOrigin = std::uint64_t{1} << 48;
  std::deque<char> bytes_;
  std::deque<std::uint64_t> ends_;  // position just after each line's last byte
  std::uint64_t base_ = kOrigin;    // position of bytes_[0]
};

}  // namespace station
