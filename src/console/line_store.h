// The lines of a large text pane, stored compactly: the bytes of all lines back to back, and one
// end offset per line. Removing lines from the front and clearing free their memory; an edit
// inside moves only the bytes and offsets after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace station {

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
  // Bytes of text held (no line breaks).
  std::size_t Bytes() const { return bytes_.size(); }

  void Append(std::string_view line);
  void Prepend(std::string_view line);
  void RemoveFront(int lines);
  // Removes `count` whole lines from `first` on.
  void RemoveLines(int first, int count);
  void Clear();

  // Inserts text without line breaks into a line; `column` is clamped to the line's length.
  void Insert(int line, std::size_t column, std::string_view text);
  // Removes `count` bytes of a line from `column` on (clamped to the line).
  void Erase(int line, std::size_t column, std::size_t count);
  // Splits a line in two at `column`: the rest becomes the next line.
  void Split(int line, std::size_t column);
  // Joins a line with the next one.
  void JoinWithNext(int line);

 private:
  std::uint64_t Start(int line) const { return line == 0 ? base_ : ends_[line - 1]; }
  std::uint64_t End(int line) const { return ends_[static_cast<std::size_t>(line)]; }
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
