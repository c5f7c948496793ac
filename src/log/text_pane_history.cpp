/*
 * Keeps edits on an undo and a redo stack under one shared weight. Record drops the redo steps,
 * joins or pushes the edit and trims the oldest; Reverse moves a step across with its sides
 * swapped, which leaves the weight as it was.
 */
#include "log/text_pane_history.h"

#include <utility>

namespace station {

std::size_t TextPaneHistory::WeightOf(const TextEdit& edit) {
  return edit.removed.Weight() + edit.inserted.Weight() + sizeof(TextEdit);
}

void TextPaneHistory::Record(TextEdit edit, EditKind kind) {
  for (const TextEdit& step : redo_) weight_ -= WeightOf(step);
  redo_.clear();
  // A character typed at column 6 joins a step that inserted one at column 5, as that step ends at
  // 6. A line break, replaced text or a closed step starts a new one.
  const bool joins = kind == EditKind::Typing && typingOpen_ && !undo_.empty() &&
                     edit.removed.Empty() && edit.inserted.breaks.empty() &&
                     undo_.back().inserted.breaks.empty() &&
                     EndOf(undo_.back().at, undo_.back().inserted) == edit.at;
  typingOpen_ = kind == EditKind::Typing;
  if (joins) {
    weight_ += edit.inserted.bytes.size();
    undo_.back().inserted.bytes += edit.inserted.bytes;
  } else {
    weight_ += WeightOf(edit);
    undo_.push_back(std::move(edit));
  }
  Trim();
}

std::optional<TextEdit> TextPaneHistory::Reverse(std::deque<TextEdit>& from,
                                                 std::deque<TextEdit>& to) {
  typingOpen_ = false;
  if (from.empty()) return std::nullopt;
  TextEdit edit = std::move(from.back());
  from.pop_back();
  std::swap(edit.removed, edit.inserted);
  to.push_back(edit);
  return edit;
}

void TextPaneHistory::LinesRemovedFromFront(int lines) {
  if (lines <= 0) return;
  for (auto* steps : {&undo_, &redo_}) {
    for (TextEdit& step : *steps) {
      step.at.line -= lines;
      // Line 0 is the notice of the removed lines, rewritten on each removal.
      if (step.at.line < 1) {
        Forget();
        return;
      }
    }
  }
}

void TextPaneHistory::Forget() {
  undo_.clear();
  redo_.clear();
  weight_ = 0;
  typingOpen_ = false;
}

void TextPaneHistory::Trim() {
  // Runs right after Record has emptied redo_, so the whole weight lies in undo_.
  while (!undo_.empty() && (undo_.size() > kMaxSteps || weight_ > kMaxWeight)) {
    weight_ -= WeightOf(undo_.front());
    undo_.pop_front();
  }
}

}  // namespace station
