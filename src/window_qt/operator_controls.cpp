// The operator's controls on the instruction panel: the clock slider, the two lists with their
// arrow buttons, the FIFO clear buttons and the two test buttons.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include "operator/operator_texts.h"
#include "window_qt/main_form.h"
#include "window_qt/main_form_input.h"
#include "window_qt/run_controls_hold.h"
#include "window_qt/test_number_edit.h"
#include "window_qt/text_codec.h"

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

std::optional<std::string> SelectedEntry(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return ToWindows1252(selected.first()->text());
}

// The list as the model holds it; its signals stay quiet, since nothing here is the operator's.
void ShowList(QListWidget& list, const std::vector<std::string>& entries,
              const std::optional<std::string>& selected) {
  const QSignalBlocker quiet(&list);
  QStringList shown;
  for (const std::string& entry : entries) shown << FromWindows1252(entry);
  QStringList current;
  for (int i = 0; i < list.count(); ++i) current << list.item(i)->text();
  if (current != shown) {
    list.clear();
    list.addItems(shown);
  }
  const auto found = selected ? list.findItems(FromWindows1252(*selected), Qt::MatchExactly)
                              : QList<QListWidgetItem*>();
  if (found.isEmpty()) {
    list.clearSelection();
    list.setCurrentRow(-1);
  } else if (list.currentItem() != found.first() || !found.first()->isSelected()) {
    list.setCurrentItem(found.first());
  }
}

}  // namespace

void TMainForm::ConnectHandlers() {
  connect(CheckTime_, &QTimer::timeout, this, &TMainForm::CheckTimeTimerTick);

  // Every change notification runs the handler: each step, and the end of a drag or of a key
  // press even when the position did not change.
  connect(c_.TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(c_.TrackBar1); });
  connect(c_.TrackBar1, &QSlider::sliderReleased, this, [this] { TrackBar1Change(c_.TrackBar1); });
  c_.TrackBar1->installEventFilter(this);

  for (const auto& [list, which] :
       {std::pair{c_.TestsList, TestList::Available}, std::pair{c_.RunList, TestList::RunOrder}}) {
    connect(list, &QListWidget::itemSelectionChanged, this,
            [this, list, which] { model_.Select(which, SelectedEntry(*list)); });
  }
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
  for (const auto& [box, option] : {std::pair{c_.CheckDioConfig, OperatorOption::CheckDioConfig},
                                    std::pair{c_.CheckSlowDio, OperatorOption::CheckSlowDio},
                                    std::pair{c_.CheckFifoSize, OperatorOption::CheckFifoSize},
                                    std::pair{c_.VerboseLog, OperatorOption::VerboseLog}}) {
    connect(box, &QCheckBox::toggled, this,
            [this, option](bool checked) { model_.SetOption(option, checked); });
  }
  // What the operator types; the field corrects its text itself when it commits.
  if (auto* typed = c_.TestNumber->findChild<QLineEdit*>()) {
    connect(typed, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.TypeTestNumber(text.toStdString()); });
  }
  if (c_.SerialField != nullptr) ConnectProductionFields();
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

// The handlers hand what the operator did to the model, which refuses it while a run holds the
// station; its controls are shown disabled then.

void TMainForm::TrackBar1Change(QSlider* sender) {
  model_.MoveSlider(sender->value());
}

void TMainForm::AddButtonClick() {
  model_.MoveSelected(TestList::Available);
}

void TMainForm::SubButtonClick() {
  model_.MoveSelected(TestList::RunOrder);
}

void TMainForm::ClearRefFIFOClick(QObject* sender) {
  ClearFifo(sender, c_.ClearRefFIFO, FifoClear::Soft);
}

void TMainForm::ClrRefHardClick(QObject* sender) {
  ClearFifo(sender, c_.ClrRefHard, FifoClear::Hard);
}

void TMainForm::ClearFifo(QObject* sender, QAbstractButton* refButton, FifoClear kind) {
  model_.ClearFifo(sender == refButton ? BoardRole::Reference : BoardRole::UnderTest, kind);
}

void TMainForm::ShowLists() {
  ShowList(*c_.TestsList, model_.Entries(TestList::Available),
           model_.Selected(TestList::Available));
  ShowList(*c_.RunList, model_.Entries(TestList::RunOrder), model_.Selected(TestList::RunOrder));
}

void TMainForm::ShowRunHold() {
  // The focus leaves before the controls are held, and comes back once they are given back.
  if (model_.ControlsHeld()) {
    runHold_.emplace();
    ShowEnabled();
  } else {
    ShowEnabled();
    runHold_.reset();
  }
}

void TMainForm::ShowEnabled() {
  for (const Control control : kControls) {
    if (control == Control::SequenceButton) {
      ShowSequenceButton(model_.Enabled(control));
    } else {
      ControlWidget(c_, control)->setEnabled(model_.Enabled(control));
    }
  }
  if (c_.SerialField != nullptr) ShowProductionEnabled();
}

void TMainForm::ShowOptions() {
  for (const auto& [box, option] : {std::pair{c_.CheckDioConfig, OperatorOption::CheckDioConfig},
                                    std::pair{c_.CheckSlowDio, OperatorOption::CheckSlowDio},
                                    std::pair{c_.CheckFifoSize, OperatorOption::CheckFifoSize},
                                    std::pair{c_.VerboseLog, OperatorOption::VerboseLog}}) {
    const QSignalBlocker quiet(box);
    box->setChecked(model_.Option(option));
  }
}

void TMainForm::TestButtonClick(QObject* sender) {
  // What the field shows is what runs: text typed but not yet committed is settled first.
  if (!model_.RunInProgress()) c_.TestNumber->Commit();
  ClickFinished(
      model_.ClickTest(sender == c_.RunSingleTest ? TestButton::Single : TestButton::Sequence));
}

void TMainForm::ClickFinished(ClickResult result) {
  if (result == ClickResult::Refused) return;  // the click in progress keeps its bookkeeping
  if (model_.DropsInput()) {
    DiscardQueuedInput(*this);
    model_.InputDropped();
  }
  emit TestClickFinished(result == ClickResult::RunHeld);
  if (model_.TakeCloseAfterRun()) close();
}

}  // namespace station
