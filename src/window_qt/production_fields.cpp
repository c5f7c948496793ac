// Production mode's fields: the serial a scanner types (its Enter starts the run), and the
// operator's name, given once and changed only with its button.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "window_qt/main_form.h"

namespace station {

void TMainForm::ConnectProductionFields() {
  connect(c_.SerialField, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.TypeSerial(text.toStdString()); });
  connect(c_.SerialField, &QLineEdit::returnPressed, this, &TMainForm::SerialFieldEnter);
  if (c_.OperatorField != nullptr) {
    connect(c_.OperatorField, &QLineEdit::returnPressed, this, &TMainForm::OperatorFieldEnter);
    connect(c_.ChangeOperator, &QPushButton::clicked, this, &TMainForm::ChangeOperatorClick);
  }
}

void TMainForm::SerialFieldEnter() {
  // The field's own text, in case a scanner's keys came faster than their notifications.
  if (!model_.RunInProgress()) model_.TypeSerial(c_.SerialField->text().toStdString());
  ClickFinished(model_.EnterSerial());
}

void TMainForm::OperatorFieldEnter() {
  model_.GiveOperatorName(c_.OperatorField->text().toStdString());
  // Straight on to the first scan.
  if (model_.OperatorName()) c_.SerialField->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ChangeOperatorClick() {
  model_.ChangeOperator();
  c_.OperatorField->selectAll();
  c_.OperatorField->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ShowSerial() {
  if (c_.SerialField == nullptr) return;
  const QString shown = QString::fromStdString(model_.Serial());
  if (c_.SerialField->text() == shown) return;
  const QSignalBlocker quiet(c_.SerialField);
  c_.SerialField->setText(shown);
}

void TMainForm::ShowOperatorName() {
  if (c_.OperatorField == nullptr) return;
  if (const auto& name = model_.OperatorName()) {
    const QSignalBlocker quiet(c_.OperatorField);
    c_.OperatorField->setText(QString::fromStdString(*name));
  }
  ShowProductionEnabled();
}

void TMainForm::ShowProductionEnabled() {
  c_.SerialField->setEnabled(model_.Enabled(ProductionControl::SerialField));
  if (c_.OperatorField == nullptr) return;
  // The name stays in view, read-only, once given.
  c_.OperatorField->setReadOnly(!model_.Enabled(ProductionControl::OperatorField));
  c_.OperatorField->setEnabled(!model_.ControlsHeld());
  c_.ChangeOperator->setEnabled(model_.Enabled(ProductionControl::ChangeOperator));
}

}  // namespace station
