// The operator's edits of a text pane, kept to be undone and redone: as deep as a Windows edit
// box's history and bounded in memory, however large the pane.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "log/line_store.h"

namespace station {

// One edit: at `at`, `removed` was replaced by `inserted`.
struct TextEdit {
  TextPosition at;
  TextSpan removed;
  TextSpan inserted;
};

enum class EditKind {
  Typing,  // a run of typed characters goes as one step
  Other,
};

class TextPaneHistory {
 public:
  // Beyond these the oldest steps go; a single edit heavier than the weight is not kept, and
  // ends the history, since the steps before it could no longer be undone in order.
  static constexpr std::size_t kMaxSteps = 100;
  // Copying an edit's text costs the window thread about 10 ms a MiB: the weight keeps the
  // longest stall of a huge deletion short.
  static constexpr std::size_t kMaxWeight = std::size_t{1} << 20;

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  void Record(TextEdit edit, EditKind kind);
  // An edit too heavy to keep.
  void Unrecordable() { Forget(); }
  // The next typed character starts a step of its own.
  void CloseStep() { typingOpen_ = false; }
  // The edit that undoes the last step, or redoes the last undone one, to be applied as it is.
  std::optional<TextEdit> TakeUndo() { return Reverse(undo_, redo_); }
  std::optional<TextEdit> TakeRedo() { return Reverse(redo_, undo_); }
  // `lines` lines went from the front of the pane: every step moves up with its text, and a step
  // whose text went with them ends the history.
  void LinesRemovedFromFront(int lines);
  void Forget();

 private:
  void Trim();
  std::optional<TextEdit> Reverse(std::deque<TextEdit>& from, std::deque<TextEdit>& to);
  static std::size_t WeightOf(const TextEdit& edit);

  std::deque<TextEdit> undo_;  // the most recent last
  std::deque<TextEdit> redo_;
  std::size_t weight_ = 0;
  bool typingOpen_ = false;
};

}  // namespace station
