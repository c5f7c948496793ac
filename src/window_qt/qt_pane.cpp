#include "window_qt/qt_pane.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "window_qt/text_codec.h"

namespace station {

namespace {

// Qt would break a block at a lone CR or LF; no logged text holds one, but should one come, it is
// shown as its control picture so that the blocks still match the lines.
constexpr char16_t kLinefeedPicture = 0x240A;
constexpr char16_t kReturnPicture = 0x240D;

QString ToBlockText(std::string_view line) {
  QString text = FromWindows1252(line);
  text.replace(QChar('\n'), QChar(kLinefeedPicture));
  text.replace(QChar('\r'), QChar(kReturnPicture));
  return text;
}

std::string FromBlockText(QString text) {
  text.replace(QChar(kLinefeedPicture), QChar('\n'));
  text.replace(QChar(kReturnPicture), QChar('\r'));
  return ToWindows1252(text);
}

}  // namespace

QtPane::QtPane(QPlainTextEdit& edit, const std::vector<std::string>& initialLines) : edit_(edit) {
  edit_.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit_.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The panes can grow large; an undo history of every logged line would double that.
  edit_.setUndoRedoEnabled(false);
  edit_.clear();
  if (!initialLines.empty()) AppendLines(initialLines);
  // The operator may type into an editable pane: a pane emptied by hand holds no lines.
  operatorEdits_ =
      QObject::connect(edit_.document(), &QTextDocument::contentsChanged, &edit_, [this] {
        if (!editing_) empty_ = edit_.document()->isEmpty();
      });
}

QtPane::~QtPane() {
  QObject::disconnect(operatorEdits_);
}

int QtPane::LineCount() const {
  return empty_ ? 0 : edit_.document()->blockCount();
}

std::string QtPane::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return FromBlockText(edit_.document()->findBlockByNumber(index).text());
}

void QtPane::DoAppendLines(std::span<const std::string_view> lines) {
  if (lines.empty()) return;
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 || !empty_) text.append(QChar('\n'));  // a new block
    text.append(ToBlockText(lines[i]));
  }
  editing_ = true;
  QTextCursor cursor(edit_.document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  editing_ = false;
  empty_ = false;
  if (followEnd_) ShowLastLine();
}

void QtPane::DoAppendToLine(int index, const std::string& text) {
  if (index < 0 || index >= LineCount()) return;
  const QTextBlock block = edit_.document()->findBlockByNumber(index);
  editing_ = true;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(ToBlockText(text));
  editing_ = false;
}

void QtPane::DoClear() {
  editing_ = true;
  edit_.clear();
  editing_ = false;
  empty_ = true;
  followEnd_ = true;
}

void QtPane::ShowLines(int top, std::optional<int> shown) {
  if (top < 0 || top >= LineCount()) return;
  QTextDocument& document = *edit_.document();
  // The scroll bar counts laid-out rows: a wrapped line takes several.
  int row = document.findBlockByNumber(top).firstLineNumber();
  if (shown && *shown > top && *shown < LineCount()) {
    const QTextBlock block = document.findBlockByNumber(*shown);
    const int rowsInView =
        std::max(1, edit_.viewport()->height() / std::max(1, edit_.fontMetrics().lineSpacing()));
    const int lastRow = block.firstLineNumber() + std::max(1, block.lineCount()) - 1;
    row = std::max(row, lastRow - rowsInView + 1);
  }
  followEnd_ = false;
  edit_.verticalScrollBar()->setValue(row);
}

void QtPane::ShowLastLine() {
  QScrollBar* bar = edit_.verticalScrollBar();
  bar->setValue(bar->maximum());
}

}  // namespace station
