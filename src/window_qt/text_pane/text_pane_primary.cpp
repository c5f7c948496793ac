// The primary selection of X11: what is selected in the pane is offered for a middle click
// anywhere, and a middle click in an editable pane pastes it. Where the platform has no such
// selection (Windows, macOS) these do nothing.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "window_qt/text_pane/text_pane.h"

namespace station {

namespace {

// Hands out the pane's selection only when another program asks for it: selecting all of a
// million lines costs nothing until then.
class PaneSelection final : public QMimeData {
 public:
  explicit PaneSelection(const TextPane& pane) : pane_(&pane) {}

  QStringList formats() const override { return {QStringLiteral("text/plain")}; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (pane_ == nullptr || mimeType != QStringLiteral("text/plain")) return {};
    return pane_->SelectedText();
  }

 private:
  QPointer<const TextPane> pane_;
};

}  // namespace

void TextPane::SelectionChanged() {
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard->supportsSelection()) return;
  const bool ours = primary_ != nullptr && clipboard->mimeData(QClipboard::Selection) == primary_;
  if (HasSelection() && !ours) {
    primary_ = new PaneSelection(*this);
    clipboard->setMimeData(primary_, QClipboard::Selection);  // the clipboard owns it
  } else if (!HasSelection() && ours) {
    clipboard->clear(QClipboard::Selection);  // nothing selected: nothing offered
  }
}

void TextPane::PastePrimary(QPoint at) {
  QClipboard* clipboard = QApplication::clipboard();
  if (IsReadOnly() || !clipboard->supportsSelection()) return;
  // Taken before the click moves the cursor: the text may be this pane's own selection.
  const QString text = clipboard->text(QClipboard::Selection);
  editor_.MoveCursor(PositionAt(at), false);
  if (!text.isEmpty()) InsertText(text, EditKind::Other);
}

}  // namespace station
