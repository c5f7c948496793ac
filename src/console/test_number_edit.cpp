#include "console/test_number_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>
#include <algorithm>

namespace station {

std::optional<int> ParseWholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

TestNumberEdit::TestNumberEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  lineEdit()->setText(QStringLiteral("0"));
}

int TestNumberEdit::Value() const {
  return ParseWholeNumber(text()).value_or(0);
}

void TestNumberEdit::SetValue(int value) {
  lineEdit()->setText(QString::number(std::clamp(value, kMin, kMax)));
}

void TestNumberEdit::SetText(const QString& text) {
  lineEdit()->setText(text);
}

void TestNumberEdit::stepBy(int steps) {
  const long long next = static_cast<long long>(Value()) + steps;
  SetValue(static_cast<int>(std::clamp<long long>(next, kMin, kMax)));
  selectAll();
}

QAbstractSpinBox::StepEnabled TestNumberEdit::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (Value() < kMax) enabled |= StepUpEnabled;
  if (Value() > kMin) enabled |= StepDownEnabled;
  return enabled;
}

bool TestNumberEdit::IsTypeable(QChar ch) const {
  return ch.isDigit() || ch == QChar('+') || ch == QChar('-') ||
         QLocale().decimalPoint() == QString(ch);
}

QValidator::State TestNumberEdit::validate(QString& input, int&) const {
  for (const QChar ch : input) {
    if (!IsTypeable(ch)) return QValidator::Invalid;
  }
  return QValidator::Acceptable;
}

void TestNumberEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable && !IsTypeable(typed.at(0))) {
    QApplication::beep();
    emit Beeped();
    event->accept();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

void TestNumberEdit::focusOutEvent(QFocusEvent* event) {
  // Only a whole number out of range is corrected; other text stays as typed and reads 0.
  if (const auto number = ParseWholeNumber(text()); number && (*number < kMin || *number > kMax)) {
    SetValue(*number);
  }
  QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace station

namespace station {

void TestNumberEdit::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->accept();  // used up here: neither the field nor the panel behind it acts
    return;
  }
  QAbstractSpinBox::wheelEvent(event);
}

}  // namespace station
