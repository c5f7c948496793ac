// Production mode's fields in the native window: the serial a scanner types (its Enter starts the
// run), and the operator's name, given once and changed only with its button.
#include "window_win32/control_ids.h"
#include "window_win32/main_window.h"
#include "window_win32/wide_text.h"

namespace station::win32 {

bool MainWindow::ProductionCommand(int id, int code) {
  if (c_.SerialField == nullptr) return false;
  if (id == IDOK) {
    // Enter in a field: the scan, or the name given.
    const HWND focus = GetFocus();
    if (focus == c_.SerialField) {
      SerialFieldEnter();
      return true;
    }
    if (focus != nullptr && focus == c_.OperatorField) {
      OperatorFieldEnter();
      return true;
    }
    return false;
  }
  if (id == kIdSerialField && code == EN_CHANGE) {
    if (!settingSerial_) model_->TypeSerial(ToUtf8(WindowText(c_.SerialField)));
    return true;
  }
  if (id == kIdChangeOperator && code == BN_CLICKED) {
    ChangeOperatorClick();
    return true;
  }
  return false;
}

void MainWindow::SerialFieldEnter() {
  if (!model_->RunInProgress()) model_->TypeSerial(ToUtf8(WindowText(c_.SerialField)));
  ClickFinished(model_->EnterSerial());
}

void MainWindow::OperatorFieldEnter() {
  model_->GiveOperatorName(ToUtf8(WindowText(c_.OperatorField)));
  // Straight on to the first scan.
  if (model_->OperatorName()) SetFocus(c_.SerialField);
}

void MainWindow::ChangeOperatorClick() {
  model_->ChangeOperator();
  SetFocus(c_.OperatorField);
  SendMessageW(c_.OperatorField, EM_SETSEL, 0, -1);
}

void MainWindow::ShowSerial() {
  if (c_.SerialField == nullptr) return;
  const std::wstring shown = FromUtf8(model_->Serial());
  if (WindowText(c_.SerialField) == shown) return;
  settingSerial_ = true;
  SetWindowTextW(c_.SerialField, shown.c_str());
  settingSerial_ = false;
}

void MainWindow::ShowOperatorName() {
  if (c_.OperatorField == nullptr) return;
  if (const auto& name = model_->OperatorName()) {
    SetWindowTextW(c_.OperatorField, FromUtf8(*name).c_str());
  }
  ShowProductionEnabled();
}

void MainWindow::ShowProductionEnabled() {
  EnableWindow(c_.SerialField, model_->Enabled(ProductionControl::SerialField) ? TRUE : FALSE);
  if (c_.OperatorField == nullptr) return;
  // The name stays in view, read-only, once given.
  const bool open = model_->Enabled(ProductionControl::OperatorField);
  SendMessageW(c_.OperatorField, EM_SETREADONLY, open ? FALSE : TRUE, 0);
  EnableWindow(c_.OperatorField, model_->ControlsHeld() ? FALSE : TRUE);
  EnableWindow(c_.ChangeOperator,
               model_->Enabled(ProductionControl::ChangeOperator) ? TRUE : FALSE);
}

}  // namespace station::win32
