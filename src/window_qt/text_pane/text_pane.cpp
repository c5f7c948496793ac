/*
 * Passes appends, clearing and selection on to the editor, which holds the lines, and then brings
 * the view into step with it. New content is followed by a new scroll range and a repaint, a new
 * selection by SelectionChanged. The top line in view is stored only as the vertical scroll bar's
 * value, which counts logical lines and not screen rows.
 */
#include "window_qt/text_pane/text_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "window_qt/text_codec.h"

namespace station {

TextPane::TextPane(QWidget* parent, Options options)
    : QAbstractScrollArea(parent),
      editor_({.readOnly = options.readOnly, .maxLines = options.maxLines}) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Always shown, so the width at which lines wrap does not change when the text outgrows the
  // view.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalScrollBar()->setSingleStep(1);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setAttribute(Qt::WA_InputMethodEnabled, !options.readOnly);
  textOption_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  dragScroll_ = new QTimer(this);
  dragScroll_->setObjectName(QStringLiteral("dragScroll"));
  dragScroll_->setInterval(50);
  connect(dragScroll_, &QTimer::timeout, this, [this] { DragScrollStep(); });
}

std::string TextPane::Line(int index) const {
  return editor_.Store().Line(index);
}

int TextPane::TopLine() const {
  return verticalScrollBar()->value();
}

void TextPane::DoAppendLines(std::span<const std::string_view> lines) {
  const EditResult result = editor_.AppendLines(lines);
  if (result == EditResult::Nothing) return;
  // Past the limit every line moved up: a line index taken before no longer names its line.
  if (result == EditResult::Renumbered) Renumbered();
  // The range comes first: ScrollToEnd goes to the bar's maximum, which would otherwise still be
  // the old one.
  UpdateScrollRange();
  ScrollToEnd();
  viewport()->update();
}

void TextPane::DoAppendToLine(int index, const std::string& text) {
  if (index < 0 || index >= LineCount()) return;
  editor_.AppendToLine(index, text);
  // The line may now wrap onto more rows, which moves the last top line; the view itself is not
  // scrolled.
  UpdateScrollRange();
  viewport()->update();
}

void TextPane::DoClear() {
  editor_.Clear();
  columnX_.reset();
  UpdateScrollRange();
  viewport()->update();
  SelectionChanged();
}

QString TextPane::SelectedText() const {
  // The clipboard gives each platform its own line breaks.
  return HasSelection() ? FromWindows1252(editor_.SelectedText('\n')) : QString();
}

void TextPane::SelectAll() {
  editor_.SelectAll();
  viewport()->update();
  SelectionChanged();
}

void TextPane::Copy() const {
  if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

}  // namespace station
