#include "window_qt/main_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "window_qt/main_form_fonts.h"
#include "window_qt/main_form_input.h"
#include "window_qt/test_number_edit.h"
#include "window_qt/text_codec.h"
#include "window_qt/text_pane/text_pane.h"
#include "window_qt/words.h"

namespace station {

TMainForm::TMainForm(FormSetup setup)
    : setup_(std::move(setup)),
      c_(BuildMainFormControls(*this)),
      resultPane_(*c_.ResultMemo),
      model_({.library = setup_.library,
              .boardLibraryProblem = setup_.boardLibraryProblem,
              .clock = setup_.clock,
              .production = setup_.production},
             resultPane_, *c_.Memo1) {
  setObjectName(QStringLiteral("MainForm"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  setAutoFillBackground(true);
  resize(kClientWidth, kClientHeight);
  setMinimumSize(MinimumClientSize(c_));
  focusMark_ = new FocusMark(*c_.BlurbPanel);
  // The mark alone, not the window: focus also moves while the window is being taken down.
  connect(qApp, &QApplication::focusChanged, focusMark_,
          [mark = focusMark_](QWidget*, QWidget* now) { mark->Follow(now); });

  CheckTime_ = new QTimer(this);
  CheckTime_->setObjectName(QStringLiteral("CheckTime"));
  CheckTime_->setInterval(kDetectionTickPeriod);
  if (setup_.production) {
    BuildProductionControls(c_, setup_.production->operatorName == OperatorNameRule::Asked);
  }
  ConnectHandlers();
  model_.Attach(this);
  FormCreate();
  // Its first tick comes once the event loop runs.
  model_.StartCheckTime();
}

TMainForm::~TMainForm() {
  FormDestroy();
}

void TMainForm::FormCreate() {
  setWindowTitle(QString::fromStdString(
      WindowCaption(GetVersionString(setup_.version), setup_.captionSuffix)));
  TrackBar1Change(c_.TrackBar1);
  Show(ModelChange::Lists);
  Show(ModelChange::DetectionLabels);
  if (setup_.production) {
    // The plan as the settings give it, held; the first key goes to the name or the serial.
    Show(ModelChange::Options);
    ShowEnabled();
    QLineEdit* first = c_.OperatorField != nullptr ? c_.OperatorField : c_.SerialField;
    first->setFocus(Qt::OtherFocusReason);
  }
  // The queue's notification: one queued flush at a time, run on this window's thread.
  Log& log = model_.station().log;
  flushNotifier_ = std::make_shared<FlushNotifier>(this, [&log] { log.FlushPendingLog(); });
  log.Queue()->SetNotifier([notifier = flushNotifier_] { notifier->Notify(); });
  QGuiApplication::setApplicationDisplayName(windowTitle());
  c_.DetectGroup->move(0, 0);  // stays above the banner
  c_.BlurbLabel->setText(Words(CaptionOf(Caption::Blurb)));
  c_.PassFailLabel->setFont(WindowFontAt(2 * kWindowFontPixels));
  LayOutColumns(c_, size());
}

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // First the queue (it forgets its notifier under its lock), then the window's end of the
  // notification, for a thread that was already inside it.
  model_.Close();
  if (flushNotifier_) flushNotifier_->Detach();
}

void TMainForm::CheckTimeTimerTick() {
  model_.DetectionTick();
  emit DetectionTicked();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutColumns(c_, size());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The run holds the engine's state on this thread's stack: let it end, then close.
  const CloseAnswer answer = model_.AskClose();
  if (answer == CloseAnswer::AfterRun) {
    // The wait can last up to the watchdog's 32 s: say so at once. The application's name is set
    // first: a platform that appends it to a caption which differs from it would repeat the whole
    // title after the notice.
    const QString notice = QString::fromStdString(ClosingCaption(windowTitle().toStdString()));
    QGuiApplication::setApplicationDisplayName(notice);
    setWindowTitle(notice);
  }
  if (answer == CloseAnswer::Now) {
    event->accept();
  } else {
    event->ignore();
  }
}

// OperatorView ----------------------------------------------------------------------------------

namespace {

// The detection tick writes the labels ten times a second: an unchanged text is neither laid out
// nor drawn again.
void SetChangedText(QLabel& label, const std::string& text) {
  const QString shown = FromWindows1252(text);
  if (label.text() != shown) label.setText(shown);
}

}  // namespace

void TMainForm::Show(ModelChange change) {
  switch (change) {
    case ModelChange::DetectionLabels:
      SetChangedText(*c_.DetRefLabel, model_.DetRefLabel());
      SetChangedText(*c_.DetTestLabel, model_.DetTestLabel());
      break;
    case ModelChange::SequenceButton:
      ShowSequenceButton(model_.Enabled(Control::SequenceButton));
      break;
    case ModelChange::Banner:
      ShowBanner(model_.Banner());
      break;
    case ModelChange::Clock: {
      const QSignalBlocker quiet(c_.TrackBar1);
      c_.TrackBar1->setValue(model_.SliderPosition());
      c_.Label4->setText(Words(ClockReadout(model_.SliderPosition())));
      break;
    }
    case ModelChange::Lists:
      ShowLists();
      break;
    case ModelChange::Options:
      ShowOptions();
      break;
    case ModelChange::RunHold:
      ShowRunHold();
      break;
    case ModelChange::Verdict:
      if (const auto lines = model_.LastVerdictLines()) {
        resultPane_.ShowLines(lines->top, lines->firstFail);
      }
      break;
    case ModelChange::TestNumber:
      // The field shows what the operator typed and corrects itself when it loses the focus.
      break;
    case ModelChange::Serial:
      ShowSerial();
      break;
    case ModelChange::OperatorName:
      ShowOperatorName();
      break;
  }
}

void TMainForm::ShowSequenceButton(bool enabled) {
  QPushButton& button = *c_.TestNewButton;
  if (button.isEnabled() == enabled) return;
  if (!enabled && button.hasFocus()) {
    // Qt would hand the focus on to the next control, the slider, where an arrow key re-clocks
    // the plan and clears the result pane. No control takes it; the button gets it back when the
    // next board is found, so that Enter starts the next run.
    button.clearFocus();
    sequenceButtonLostFocus_ = true;
  }
  button.setEnabled(enabled);
  if (enabled && sequenceButtonLostFocus_) {
    sequenceButtonLostFocus_ = false;
    if (focusWidget() == nullptr) button.setFocus(Qt::OtherFocusReason);
  }
}

void TMainForm::SetDetectionTimer(DetectionTimerState state) {
  if (state == DetectionTimerState::Stopped) {
    CheckTime_->stop();
  } else if (!destroyed_ && setup_.detectionTimer == DetectionTimer::Runs) {
    CheckTime_->start();
  }
}

void TMainForm::ShowBanner(StatusCode state) {
  const QPalette system = QGuiApplication::palette();
  const QString text = Words(BannerText(state));
  QColor background = system.color(QPalette::Button);
  QColor foreground = system.color(QPalette::ButtonText);
  if (const auto colours = BannerColoursOf(state)) {
    const auto qt = [](Rgb c) { return QColor(c.red, c.green, c.blue); };
    background = qt(colours->background);
    foreground = qt(colours->text);
  }
  QPalette palette = c_.PassFailLabel->palette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::WindowText, foreground);
  c_.PassFailLabel->setPalette(palette);
  SetBannerText(text);
}

void TMainForm::SetBannerText(const QString& text) {
  // Centred by its ink, not by the font's line: a 16-point line is taller than the banner, and
  // the "g" of "Testing..." would touch its bottom edge.
  const QFontMetrics metrics(c_.PassFailLabel->font());
  const QRect ink = metrics.tightBoundingRect(text);
  const int height = c_.PassFailLabel->height();
  const int inkCentredBaseline = (height - (ink.top() + ink.bottom() + 1)) / 2;
  const int lineCentredBaseline = (height - metrics.height()) / 2 + metrics.ascent();
  const int shift = text.isEmpty() ? 0 : lineCentredBaseline - inkCentredBaseline;
  c_.PassFailLabel->setContentsMargins(0, std::max(0, -2 * shift), 0, std::max(0, 2 * shift));
  c_.PassFailLabel->setText(text);
}

void TMainForm::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace station
