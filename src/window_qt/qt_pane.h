// A pane drawn by a QPlainTextEdit: one text block per logical line. Long lines wrap on screen
// only; indices always count logical lines.
#pragma once

#include <QMetaObject>
#include <optional>
#include <string>
#include <vector>

#include "log/pane.h"

class QPlainTextEdit;

namespace station {

class QtPane final : public Pane {
 public:
  explicit QtPane(QPlainTextEdit& edit, const std::vector<std::string>& initialLines = {});
  ~QtPane() override;
  QtPane(const QtPane&) = delete;
  QtPane& operator=(const QtPane&) = delete;

  int LineCount() const override;
  std::string Line(int index) const override;

  // Scrolls line `top` to the top of the view, or as near as keeps `shown` in view too. Lines
  // appended afterwards no longer scroll the view to the end, until the pane is cleared.
  void ShowLines(int top, std::optional<int> shown);

 protected:
  void DoAppendLines(std::span<const std::string_view> lines) override;
  void DoAppendToLine(int index, const std::string& text) override;
  void DoClear() override;

 private:
  void ShowLastLine();

  QPlainTextEdit& edit_;
  // An empty document still holds one empty block; this tells "no lines" from "one empty line".
  bool empty_ = true;
  bool editing_ = false;   // our own change, not the operator's typing
  bool followEnd_ = true;  // an append scrolls to the last line
  QMetaObject::Connection operatorEdits_;
};

}  // namespace station
