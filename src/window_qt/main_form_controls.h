// The main window's controls, built from the design, and how the three columns follow the window's
// size.
#pragma once

#include <QSize>

#include "operator/window_layout.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace station {

class TestNumberEdit;
class TextPane;

struct MainFormControls {
  QWidget* Panel1 = nullptr;
  QGroupBox* DetectGroup = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* DetRefLabel = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* DetTestLabel = nullptr;
  QLabel* PassFailLabel = nullptr;
  QWidget* BlurbPanel = nullptr;
  QLabel* BlurbLabel = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label5 = nullptr;
  QListWidget* TestsList = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* SubButton = nullptr;
  QListWidget* RunList = nullptr;
  QCheckBox* CheckFifoSize = nullptr;
  QCheckBox* CheckDioConfig = nullptr;
  QCheckBox* CheckSlowDio = nullptr;
  QCheckBox* VerboseLog = nullptr;
  QPushButton* TestNewButton = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* Label4 = nullptr;
  TestNumberEdit* TestNumber = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* RunSingleTest = nullptr;
  QPushButton* ClrRefHard = nullptr;
  QPushButton* ClrUUTHard = nullptr;
  QPushButton* ClearRefFIFO = nullptr;
  QPushButton* ClearUutFIFO = nullptr;
  QPlainTextEdit* ResultMemo = nullptr;
  TextPane* Memo1 = nullptr;
  // Production mode only: the serial field and, when the name is asked for, the operator's.
  QLabel* SerialLabel = nullptr;
  QLineEdit* SerialField = nullptr;
  QLabel* OperatorLabel = nullptr;
  QLineEdit* OperatorField = nullptr;
  QPushButton* ChangeOperator = nullptr;
};

// Creates every control on the form with its name, place, size, caption and first state, and the
// keyboard focus order.
MainFormControls BuildMainFormControls(QWidget& form);

// Production mode's fields on the instruction panel, in the instruction text's place; the
// operator's only when `operatorAsked`.
void BuildProductionControls(MainFormControls& controls, bool operatorAsked);

// Places the columns for a client area: the left column and the result pane keep their widths,
// the detail pane takes the rest; all three take the full height.
void LayOutColumns(const MainFormControls& controls, QSize client);

// The smallest client area at which every control of the left column stays whole (with the
// instruction panel's margin below the lowest) and the detail pane keeps kMinDetailWidth.
QSize MinimumClientSize(const MainFormControls& controls);

// Widens a label to the right just enough to show `widestText` whole, never narrower than `width`.
int FittedLabelWidth(const QLabel& label, const QString& widestText, int width);

}  // namespace station
