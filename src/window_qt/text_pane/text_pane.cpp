#include "window_qt/text_pane/text_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "window_qt/text_codec.h"

namespace station {

std::string EarlierLinesRemovedNotice(std::uint64_t removed) {
  return "(earlier lines removed: " + std::to_string(removed) + ")";
}

TextPane::TextPane(QWidget* parent, Options options)
    : QAbstractScrollArea(parent), options_(options) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalScrollBar()->setSingleStep(1);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setAttribute(Qt::WA_InputMethodEnabled, !options_.readOnly);
  textOption_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  dragScroll_ = new QTimer(this);
  dragScroll_->setObjectName(QStringLiteral("dragScroll"));
  dragScroll_->setInterval(50);
  connect(dragScroll_, &QTimer::timeout, this, [this] { DragScrollStep(); });
}

std::string TextPane::Line(int index) const {
  return store_.Line(index);
}

int TextPane::TopLine() const {
  return verticalScrollBar()->value();
}

void TextPane::DoAppendLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  for (const std::string& line : lines) store_.Append(line);
  DropOldestLines();
  UpdateScrollRange();
  ScrollToEnd();
  viewport()->update();
}

void TextPane::DoAppendToLine(int index, const std::string& text) {
  if (index < 0 || index >= LineCount()) return;
  store_.Insert(index, store_.Length(index), text);
  UpdateScrollRange();
  viewport()->update();
}

void TextPane::DoClear() {
  store_.Clear();
  removedLines_ = 0;
  noticeShown_ = false;
  cursor_ = anchor_ = TextPosition{};
  history_.Forget();
  columnX_.reset();
  UpdateScrollRange();
  viewport()->update();
  SelectionChanged();
}

void TextPane::DropOldestLines() {
  if (options_.maxLines <= 0 || LineCount() <= options_.maxLines) return;
  const int before = LineCount();
  // The notice takes one line of the limit; an earlier notice is replaced, not counted.
  if (noticeShown_) store_.RemoveFront(1);
  const int excess = LineCount() - (options_.maxLines - 1);
  store_.RemoveFront(excess);
  removedLines_ += static_cast<std::uint64_t>(excess);
  store_.Prepend(EarlierLinesRemovedNotice(removedLines_));
  noticeShown_ = true;
  // Every line moved up: a line index taken before no longer names its line.
  Renumbered();
  ShiftPositions(before - LineCount());
}

void TextPane::ShiftPositions(int removedFront) {
  for (TextPosition* p : {&cursor_, &anchor_}) {
    p->line -= removedFront;
    if (p->line < 1) *p = TextPosition{};  // its line is gone
  }
  history_.LinesRemovedFromFront(removedFront);
}

QString TextPane::SelectedText() const {
  if (!HasSelection()) return {};
  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  std::string text;
  // The clipboard gives each platform its own line breaks.
  store_.AppendText(text, from.line, static_cast<std::size_t>(from.column), to.line,
                    static_cast<std::size_t>(to.column), '\n');
  return FromWindows1252(text);
}

void TextPane::SelectAll() {
  anchor_ = TextPosition{};
  cursor_ = store_.EndPosition();
  history_.CloseStep();
  viewport()->update();
  SelectionChanged();
}

void TextPane::Copy() const {
  if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

}  // namespace station
