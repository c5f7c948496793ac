// The line model of a text pane. Indices count logical lines, whatever the display wraps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace station {

// The detail pane keeps at most this many lines, in a window or headless; the oldest go first.
inline constexpr int kDetailPaneMaxLines = 1'000'000;

// A line of a pane as it stood when it was logged: the pane's generation travels with the index, so
// that a mark meant for a line that has since been cleared away or moved never lands on another.
struct LineIndex {
  std::int32_t index = -1;  // -1: no line
  std::uint64_t generation = 0;
};

class Pane {
 public:
  virtual ~Pane() = default;

  virtual int LineCount() const = 0;
  virtual std::string Line(int index) const = 0;

  // Appends whole lines at the end and keeps the last line in view. The pane copies what it keeps:
  // the views need only live for the call.
  void AppendLines(std::span<const std::string_view> lines) { DoAppendLines(lines); }
  void AppendLines(const std::vector<std::string>& lines);
  void AppendToLine(int index, const std::string& text) { DoAppendToLine(index, text); }
  void Clear() {
    ++generation_;
    DoClear();
  }
  // Changes on a clear, and in a pane that calls Renumbered whenever its lines take other
  // indices. A pane whose lines move otherwise (an editable QPlainTextEdit's) must not take marks.
  std::uint64_t Generation() const { return generation_; }

  std::vector<std::string> Lines() const;

 protected:
  virtual void DoAppendLines(std::span<const std::string_view> lines) = 0;
  virtual void DoAppendToLine(int index, const std::string& text) = 0;
  virtual void DoClear() = 0;
  // For a pane whose lines take other indices without a clear: its oldest dropped at a limit,
  // or lines split or joined by the operator.
  void Renumbered() { ++generation_; }

 private:
  std::uint64_t generation_ = 0;
};

}  // namespace station
