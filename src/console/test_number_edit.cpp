/*
 * Keeps a small whole number as editable text: the line edit's text is the only state, and the
 * value is parsed from it on demand. Typing passes keyPressEvent, which beeps at unusable
 * characters, and then validate, which checks where a sign stands. Neither checks the range, so
 * the text may hold 7 until Commit or a step clamps it.
 */
#include "console/test_number_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>

namespace station {

// Empty text, a lone sign and a number too large for an int all give nullopt.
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

// Value() may be any int while the text is uncommitted, so the sum is made in long long to avoid
// overflow. Typed 7 with one step down gives 6, which clamps to 3.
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

// Looks at the character alone; validate rejects a sign that is not in front.
bool TestNumberEdit::IsTypeable(QChar ch) {
  return ch.isDigit() || ch == QChar('+') || ch == QChar('-');
}

QValidator::State TestNumberEdit::validate(QString& input, int&) const {
  // A sign only in front: what can be typed is always on its way to a whole number.
  for (qsizetype i = 0; i < input.size(); ++i) {
    const QChar ch = input.at(i);
    if (!ch.isDigit() && !(i == 0 && (ch == QChar('+') || ch == QChar('-')))) {
      return QValidator::Invalid;
    }
  }
  // Empty text or a lone sign is Intermediate, so the operator can clear the field and go on
  // typing.
  return ParseWholeNumber(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

void TestNumberEdit::Commit() {
  const std::optional<int> number = ParseWholeNumber(text());
  // Text that is no whole number (a lone sign, nothing) reads as 0, so it shows 0.
  const int value = number ? std::clamp(*number, kMin, kMax) : 0;
  // Compares text, not numbers, so "+2" or "02" is rewritten as "2", while text already in plain
  // form is left untouched.
  if (text() != QString::number(value)) SetValue(value);
}

void TestNumberEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Control and Alt combinations, and keys without printable text such as Backspace, go on to the
  // base class.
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
  // Settled before the base class handles the focus loss, so its editingFinished signal finds the
  // final number.
  Commit();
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
