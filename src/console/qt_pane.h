// A pane drawn by a QPlainTextEdit: one text block per logical line. Long lines wrap on screen
// only; indices always count logical lines.
#pragma once

#include <QMetaObject>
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

 protected:
  void DoAppendLines(const std::vector<std::string>& lines) override;
  void DoAppendToLine(int index, const std::string& text) override;
  void DoClear() override;

 private:
  void ShowLastLine();

  QPlainTextEdit& edit_;
  // An empty document still holds one empty block; this tells "no lines" from "one empty line".
  bool empty_ = true;
  bool editing_ = false;  // our own change, not the operator's typing
  QMetaObject::Connection operatorEdits_;
};

}  // namespace station
