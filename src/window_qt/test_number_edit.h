// The spin field for the single test's number. What it shows is what runs; the operator model's
// rules decide what can be typed (anything else beeps) and what a committed text becomes. The
// field commits when it loses the focus or a run starts; the arrows never leave 0..3. The wheel
// steps it only while it has the focus.
#pragma once

#include <QAbstractSpinBox>

#include "operator/operator_model.h"

namespace station {

class TestNumberEdit final : public QAbstractSpinBox {
  Q_OBJECT

 public:
  static constexpr int kMin = kTestNumberMin;
  static constexpr int kMax = kTestNumberMax;

  explicit TestNumberEdit(QWidget* parent = nullptr);

  // The number the text holds; 0 when it is not a whole number.
  int Value() const;
  void SetValue(int value);
  // The text as if typed; it is corrected only when the field loses the focus.
  void SetText(const QString& text);
  // Settles the text on the number that runs, as losing the focus does.
  void Commit();

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 signals:
  void Beeped();

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  static bool IsTypeable(QChar ch);
};

}  // namespace station
