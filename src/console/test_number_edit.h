// The spin field for the single test's number. It holds a whole number 0..3, and what it shows is
// what runs: only digits and a leading sign can be typed (anything else beeps), and when the field
// loses the focus, or a run starts, a number out of range is pulled into range and text that is no
// whole number (a lone sign, nothing) becomes 0. The arrows never leave 0..3. The wheel steps it
// only while it has the focus.
#pragma once

#include <QAbstractSpinBox>
#include <optional>

namespace station {

class TestNumberEdit final : public QAbstractSpinBox {
  Q_OBJECT

 public:
  static constexpr int kMin = 0;
  static constexpr int kMax = 3;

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

// The whole number a text holds (blanks around it, an optional sign); nothing otherwise.
std::optional<int> ParseWholeNumber(const QString& text);

}  // namespace station
