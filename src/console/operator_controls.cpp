// The operator's controls on the instruction panel: the clock slider, the two lists with their
// arrow buttons, the FIFO clear buttons and the two test buttons.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "console/main_form.h"
#include "console/main_form_input.h"
#include "console/run_controls_hold.h"
#include "console/test_number_edit.h"
#include "console/text_codec.h"
#include "engine/test_sequence.h"

namespace station {

namespace {

bool IsEnterKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;  // keypad Enter included
}

bool IsSliderKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

// Moves the selected entry of `from` to `to`; `to` places it (at its end, or sorted).
void MoveSelectedEntry(QListWidget& from, QListWidget& to) {
  const QList<QListWidgetItem*> selected = from.selectedItems();
  if (selected.isEmpty()) return;
  QListWidgetItem* item = from.takeItem(from.row(selected.first()));
  to.addItem(item->text());
  delete item;
  if (from.count() > 0) from.setCurrentRow(0);
}

}  // namespace

void TMainForm::ConnectHandlers() {
  connect(CheckTime_, &QTimer::timeout, this, &TMainForm::CheckTimeTimerTick);

  // Every change notification runs the handler: each step, and the end of a drag or of a key
  // press even when the position did not change.
  connect(c_.TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(c_.TrackBar1); });
  connect(c_.TrackBar1, &QSlider::sliderReleased, this, [this] { TrackBar1Change(c_.TrackBar1); });
  c_.TrackBar1->installEventFilter(this);

  connect(c_.AddButton, &QPushButton::clicked, this, &TMainForm::AddButtonClick);
  connect(c_.SubButton, &QPushButton::clicked, this, &TMainForm::SubButtonClick);
  for (QPushButton* button : {c_.ClearRefFIFO, c_.ClearUutFIFO}) {
    connect(button, &QPushButton::clicked, this, [this, button] { ClearRefFIFOClick(button); });
  }
  for (QPushButton* button : {c_.ClrRefHard, c_.ClrUUTHard}) {
    connect(button, &QPushButton::clicked, this, [this, button] { ClrRefHardClick(button); });
  }
  for (QPushButton* button : {c_.TestNewButton, c_.RunSingleTest}) {
    connect(button, &QPushButton::clicked, this, [this, button] { TestButtonClick(button); });
  }
  for (QPushButton* button : c_.BlurbPanel->findChildren<QPushButton*>()) {
    button->installEventFilter(this);
  }
  // The stream reader reads this one option itself, from its own thread.
  connect(c_.VerboseLog, &QCheckBox::toggled, this,
          [this](bool checked) { station_.verboseLog->store(checked); });
}

bool TMainForm::OperatorKeyOrWheel(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && watched == c_.TrackBar1 && !c_.TrackBar1->hasFocus()) {
    // The wheel moves the slider only when it has the focus; it goes to nothing else either.
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* button = qobject_cast<QPushButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (button != nullptr && IsEnterKey(*key)) {
      // Enter clicks the focused button, once per press.
      if (!key->isAutoRepeat() && button->isEnabled()) button->click();
      return true;
    }
  }
  return false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (OperatorKeyOrWheel(watched, event)) return true;
  if (watched == c_.TrackBar1) {
    if (event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat() && IsSliderKey(key->key())) TrackBar1Change(c_.TrackBar1);
    } else if (event->type() == QEvent::MouseButtonRelease && !c_.TrackBar1->isSliderDown()) {
      // A click beside the handle; a drag's end comes as sliderReleased.
      TrackBar1Change(c_.TrackBar1);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The handlers below change nothing while a run holds the window: their controls are disabled
// then, and a change that reaches them anyway (a queued signal) must not touch the run's plan,
// panes or boards.

void TMainForm::TrackBar1Change(QSlider* sender) {
  if (station_.runInProgress) return;
  c_.Label4->setText(QString::number(sender->value()) + QStringLiteral(" MHz"));
  const auto mhz = static_cast<std::uint32_t>(c_.TrackBar1->value());
  for (auto& row : station_.plan) ApplySliderClock(row, mhz);
  station_.log.ClearResult();
  station_.PlanAnnounced = false;
}

void TMainForm::AddButtonClick() {
  if (station_.runInProgress) return;
  MoveSelectedEntry(*c_.TestsList, *c_.RunList);
}

void TMainForm::SubButtonClick() {
  if (station_.runInProgress) return;
  MoveSelectedEntry(*c_.RunList, *c_.TestsList);
}

void TMainForm::ClearRefFIFOClick(QObject* sender) {
  ClearFifo(sender, c_.ClearRefFIFO, false);
}

void TMainForm::ClrRefHardClick(QObject* sender) {
  ClearFifo(sender, c_.ClrRefHard, true);
}

void TMainForm::ClearFifo(QObject* sender, QAbstractButton* refButton, bool hard) {
  if (station_.runInProgress) return;
  const bool reference = sender == refButton;
  const DeviceIndex board =
      reference ? station_.roles.RefBoard.load() : station_.roles.UutBoard.load();
  if (board >= static_cast<DeviceIndex>(kMaxDevices)) return;  // no board of that role
  station_.log.LogDetail(
      std::string(reference ? "Clearing Reference Board (" : "Clearing Board Under Test (") +
      std::to_string(board) + (hard ? ") FIFO HARD" : ") FIFO"));
  // A maintenance action outside any run: the operator sees its effect in the next run.
  static_cast<void>(
      station_.library->TERVEX_ClearFIFO(board, hard ? kClearFifoHard : kClearFifoSoft));
}

void TMainForm::TestButtonClick(QObject* sender) {
  const bool single = sender == c_.RunSingleTest;
  // A click during a run (the run handles events while it waits) starts nothing; the engine
  // refuses it, and the click in progress keeps its own bookkeeping.
  if (station_.runInProgress) {
    // Refused: it starts no run, so it has no outcome to keep.
    static_cast<void>(::station::TestButtonClick(station_, *this, *setup_.clock, single));
    return;
  }
  runShownTesting_ = false;
  recordSaver_.BeforeClick(station_.log);
  // What the field shows is what runs: text typed but not yet committed is settled first.
  c_.TestNumber->Commit();
  std::optional<RunOutcome> outcome;
  {
    const RunControlsHold hold(RunSetupControls(c_));
    outcome = ::station::TestButtonClick(station_, *this, *setup_.clock, single);
  }
  // After the verdict is shown, and before queued lines of given-up threads are flushed; a
  // record that cannot be saved changes nothing here.
  recordSaver_.AfterClick(std::move(outcome), station_.log);
  // What the operator did while the run held the window is dropped, not replayed.
  if (runShownTesting_) DiscardQueuedInput(*this);
  emit TestClickFinished(runShownTesting_);
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    close();
  }
}

}  // namespace station
