/*
 * Keeps a spin field whose only state is its text. Value parses that text afresh, and stepBy,
 * stepEnabled and Commit start from it too, so no separate number can drift from what is shown.
 * Keys are filtered one by one in keyPressEvent, the whole text is judged in validate, and Commit
 * turns what is left into a settled number when the focus goes.
 */
#include "window_qt/test_number_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>

#include "operator/test_number.h"

namespace station {

namespace {

// The field's text as the model's rules read it: a character outside ASCII is never a digit.
std::string Typed(const QString& text) {
  std::string typed;
  typed.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar ch : text)
    typed.push_back(ch.unicode() < 0x80 ? static_cast<char>(ch.unicode()) : '?');
  return typed;
}

}  // namespace

TestNumberEdit::TestNumberEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  lineEdit()->setText(QStringLiteral("0"));
}

int TestNumberEdit::Value() const {
  return WholeNumber(Typed(text())).value_or(0);
}

void TestNumberEdit::SetValue(int value) {
  lineEdit()->setText(QString::number(std::clamp(value, kMin, kMax)));
}

void TestNumberEdit::SetText(const QString& text) {
  lineEdit()->setText(text);
}

void TestNumberEdit::stepBy(int steps) {
  // Added in 64 bits, since a large step count could overflow int; the clamp brings the sum into
  // range before it is narrowed.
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

bool TestNumberEdit::IsTypeable(QChar ch) {
  // A sign alone is typeable; validate() refuses one after the first place.
  return TestNumberTypeable(Typed(QString(ch)));
}

QValidator::State TestNumberEdit::validate(QString& input, int&) const {
  const std::string typed = Typed(input);
  if (!TestNumberTypeable(typed)) return QValidator::Invalid;
  // A typeable text that is not yet a whole number stays Intermediate, so the operator can go on
  // typing.
  return WholeNumber(typed) ? QValidator::Acceptable : QValidator::Intermediate;
}

void TestNumberEdit::Commit() {
  const int value = CommittedTestNumber(Typed(text()));
  if (text() != QString::number(value)) SetValue(value);
}

void TestNumberEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Keys without printable text, such as Backspace, and Ctrl or Alt combinations skip the check
  // and reach the base class.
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
  // Settled first, so the base class handles the lost focus with the final text in place.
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
