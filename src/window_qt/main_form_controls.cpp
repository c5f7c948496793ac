#include "window_qt/main_form_controls.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "operator/operator_model.h"
#include "window_qt/main_form_fonts.h"
#include "window_qt/test_number_edit.h"
#include "window_qt/text_pane/text_pane.h"
#include "window_qt/words.h"

namespace station {

namespace {

// Inside the group box: below its caption, within its frame.
constexpr int kGroupInnerLeft = 2;
constexpr int kGroupInnerTop = 12;

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect at,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
  auto* label = Named(new QLabel(caption, parent), name);
  label->setAlignment(alignment);
  label->setGeometry(at);
  return label;
}

// A label on the instruction panel: as designed, or wider to the right when its text needs it.
QLabel* MakePanelLabel(QWidget* parent, const char* name, const QString& caption, QRect at,
                       const QString& widestText) {
  QLabel* label = MakeLabel(parent, name, caption, at);
  label->resize(FittedLabelWidth(*label, widestText, at.width()), at.height());
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect at) {
  auto* button = Named(new QPushButton(caption, parent), name);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setGeometry(at);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, QRect at) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  box->setFocusPolicy(Qt::StrongFocus);
  // The boxes stand on the highlight-coloured panel with the button face behind them.
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::ButtonText));
  box->setPalette(palette);
  box->setAutoFillBackground(true);
  // The design's boxes are narrow: a tighter gap between box and caption keeps captions whole.
  // A style sheet's colour holds in every state unless a rule says otherwise: held during a run,
  // the caption greys as a disabled control's does.
  box->setStyleSheet(
      QStringLiteral("QCheckBox { spacing: 3px; background-color: palette(button); color: "
                     "palette(button-text); } QCheckBox:disabled { color: %1; }")
          .arg(palette.color(QPalette::Disabled, QPalette::ButtonText).name()));
  box->setGeometry(at);
  return box;
}

QListWidget* MakeList(QWidget* parent, const char* name, QRect at) {
  auto* list = Named(new QListWidget(parent), name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setFocusPolicy(Qt::StrongFocus);
  list->setGeometry(at);
  return list;
}

// The result pane: read-only, never longer than a run.
QPlainTextEdit* MakeResultPane(QWidget* parent, const char* name) {
  auto* pane = Named(new QPlainTextEdit(parent), name);
  pane->setFont(PaneFont());
  pane->setReadOnly(true);
  pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  pane->setFocusPolicy(Qt::StrongFocus);
  pane->setTabChangesFocus(true);
  return pane;
}

void BuildDetectGroup(MainFormControls& c) {
  c.DetectGroup =
      Named(new QGroupBox(Words(CaptionOf(Caption::DetectionGroup)), c.Panel1), "DetectGroup");
  c.DetectGroup->setGeometry(0, 0, kLeftColumnWidth, kDetectGroupHeight);
  const int width = kLeftColumnWidth - 2 * kGroupInnerLeft;
  // The style may draw the caption above the frame rather than on its line: the first label's
  // text (at its bottom edge) then starts below the line instead of running into it.
  const int lineHeight = QFontMetrics(c.DetectGroup->font()).height();
  int top = std::max(kGroupInnerTop, c.DetectGroup->contentsRect().top() + lineHeight - 17);
  const auto next = [&](int height) {
    const QRect at(kGroupInnerLeft, top, width, height);
    top += height;
    return at;
  };
  const Qt::Alignment bottomCentre = Qt::AlignHCenter | Qt::AlignBottom;
  const Qt::Alignment topCentre = Qt::AlignHCenter | Qt::AlignTop;
  c.Label1 = MakeLabel(c.DetectGroup, "Label1", Words(CaptionOf(Caption::ReferenceBoard)), next(17),
                       bottomCentre);
  c.DetRefLabel = MakeLabel(c.DetectGroup, "DetRefLabel", Words(CaptionOf(Caption::DetRefLabel)),
                            next(17), topCentre);
  c.Label2 = MakeLabel(c.DetectGroup, "Label2", Words(CaptionOf(Caption::TestBoard)), next(16),
                       bottomCentre);
  c.DetTestLabel = MakeLabel(c.DetectGroup, "DetTestLabel", Words(CaptionOf(Caption::DetTestLabel)),
                             next(17), topCentre);
}

void BuildBanner(MainFormControls& c) {
  c.PassFailLabel =
      MakeLabel(c.Panel1, "PassFailLabel", QString(), QRect(), Qt::AlignHCenter | Qt::AlignVCenter);
  QPalette palette = c.PassFailLabel->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::ButtonText));
  c.PassFailLabel->setPalette(palette);
  c.PassFailLabel->setAutoFillBackground(true);
}

void BuildBlurbPanel(MainFormControls& c) {
  c.BlurbPanel = Named(new QWidget(c.Panel1), "BlurbPanel");
  QPalette palette = c.BlurbPanel->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
  c.BlurbPanel->setPalette(palette);
  c.BlurbPanel->setAutoFillBackground(true);

  QWidget* p = c.BlurbPanel;
  // The instruction text lies under the controls, in a band of its own between them.
  c.BlurbLabel = MakeLabel(p, "BlurbLabel", QString(), QRect(), Qt::AlignCenter);
  c.BlurbLabel->setWordWrap(true);

  c.Label6 = MakePanelLabel(p, "Label6", Words(CaptionOf(Caption::AvailableTests)),
                            QRect(0, 0, 67, 13), Words(CaptionOf(Caption::AvailableTests)));
  c.Label5 = MakePanelLabel(p, "Label5", Words(CaptionOf(Caption::ExecuteOrder)),
                            QRect(112, 0, 65, 13), Words(CaptionOf(Caption::ExecuteOrder)));
  c.TestsList = MakeList(p, "TestsList", QRect(0, 16, 65, 65));
  c.TestsList->setSortingEnabled(true);
  // Its entries are the model's, shown once the window has a model.
  c.AddButton =
      MakeButton(p, "AddButton", Words(CaptionOf(Control::AddButton)), QRect(72, 16, 33, 25));
  c.SubButton =
      MakeButton(p, "SubButton", Words(CaptionOf(Control::SubButton)), QRect(72, 48, 33, 25));
  c.RunList = MakeList(p, "RunList", QRect(112, 16, 65, 65));
  c.CheckFifoSize = MakeCheckBox(p, "CheckFifoSize", Words(CaptionOf(Control::CheckFifoSize)),
                                 QRect(192, 15, 97, 17));
  c.CheckDioConfig = MakeCheckBox(p, "CheckDioConfig", Words(CaptionOf(Control::CheckDioConfig)),
                                  QRect(192, 31, 97, 17));
  c.CheckSlowDio = MakeCheckBox(p, "CheckSlowDio", Words(CaptionOf(Control::CheckSlowDio)),
                                QRect(192, 47, 97, 17));
  c.VerboseLog =
      MakeCheckBox(p, "VerboseLog", Words(CaptionOf(Control::VerboseLog)), QRect(192, 80, 97, 17));
  c.TestNewButton = MakeButton(p, "TestNewButton", Words(CaptionOf(Control::SequenceButton)),
                               QRect(0, 87, 177, 17));

  c.TrackBar1 = Named(new QSlider(Qt::Horizontal, p), "TrackBar1");
  c.TrackBar1->setRange(kSliderMinMHz, kSliderMaxMHz);
  c.TrackBar1->setValue(kSliderMinMHz);
  c.TrackBar1->setSingleStep(1);
  c.TrackBar1->setTickInterval(1);
  c.TrackBar1->setTickPosition(QSlider::TicksBelow);
  c.TrackBar1->setFocusPolicy(Qt::StrongFocus);
  c.TrackBar1->setGeometry(0, 104, 145, 25);
  {
    // Some styles draw a disabled slider exactly as an enabled one: held during a run, its
    // outline, ticks and handle take the lighter colours of a disabled control.
    QPalette palette = c.TrackBar1->palette();
    const QColor faint = palette.color(QPalette::Disabled, QPalette::Window).lighter(104);
    palette.setColor(QPalette::Disabled, QPalette::Window, faint);
    palette.setColor(QPalette::Disabled, QPalette::Button, faint);
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     palette.color(QPalette::Disabled, QPalette::Mid));
    c.TrackBar1->setPalette(palette);
  }
  // The read-out shows up to "40 MHz".
  c.Label4 = MakePanelLabel(p, "Label4", Words(CaptionOf(Caption::ClockUnit)),
                            QRect(152, 112, 22, 13), Words(ClockReadout(kSliderMaxMHz)));

  c.TestNumber = Named(new TestNumberEdit(p), "TestNumber");
  c.TestNumber->setFocusPolicy(Qt::StrongFocus);
  c.TestNumber->setGeometry(8, 279, 49, 22);
  c.Label3 = MakePanelLabel(p, "Label3", Words(CaptionOf(Caption::TestNumber)),
                            QRect(64, 280, 100, 13), Words(CaptionOf(Caption::TestNumber)));
  c.RunSingleTest = MakeButton(p, "RunSingleTest", Words(CaptionOf(Control::SingleButton)),
                               QRect(8, 311, 177, 25));
  c.ClrRefHard =
      MakeButton(p, "ClrRefHard", Words(CaptionOf(Control::ClearRefHard)), QRect(8, 344, 75, 25));
  c.ClrUUTHard =
      MakeButton(p, "ClrUUTHard", Words(CaptionOf(Control::ClearUutHard)), QRect(88, 344, 97, 25));
  c.ClearRefFIFO =
      MakeButton(p, "ClearRefFIFO", Words(CaptionOf(Control::ClearRefFifo)), QRect(8, 376, 75, 25));
  c.ClearUutFIFO = MakeButton(p, "ClearUutFIFO", Words(CaptionOf(Control::ClearUutFifo)),
                              QRect(88, 376, 97, 25));
}

// The panel in reading order, as a Windows dialog tabs: the lists and their arrows column by
// column, the check boxes, then down the panel row by row, left to right.
void SetFocusOrder(const MainFormControls& c) {
  QWidget* const order[] = {c.ResultMemo,    c.TestsList,     c.AddButton,      c.SubButton,
                            c.RunList,       c.CheckFifoSize, c.CheckDioConfig, c.CheckSlowDio,
                            c.VerboseLog,    c.TestNewButton, c.TrackBar1,      c.TestNumber,
                            c.RunSingleTest, c.ClrRefHard,    c.ClrUUTHard,     c.ClearRefFIFO,
                            c.ClearUutFIFO,  c.Memo1};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace

int FittedLabelWidth(const QLabel& label, const QString& widestText, int width) {
  return std::max(width, QFontMetrics(label.font()).horizontalAdvance(widestText));
}

MainFormControls BuildMainFormControls(QWidget& form) {
  MainFormControls c;
  form.setFont(WindowFont());
  c.Panel1 = Named(new QWidget(&form), "Panel1");
  BuildDetectGroup(c);
  BuildBanner(c);
  BuildBlurbPanel(c);
  c.ResultMemo = MakeResultPane(&form, "ResultMemo");
  // The operator may type into it; it starts with one line.
  c.Memo1 =
      Named(new TextPane(&form, {.readOnly = false, .maxLines = kDetailPaneMaxLines}), "Memo1");
  c.Memo1->setFont(PaneFont());
  c.Memo1->setFocusPolicy(Qt::StrongFocus);
  c.Memo1->AppendLines({std::string(CaptionOf(Caption::DetailPane))});
  SetFocusOrder(c);
  LayOutColumns(c, QSize(kClientWidth, kClientHeight));
  return c;
}

void BuildProductionControls(MainFormControls& c, bool operatorAsked) {
  QWidget* p = c.BlurbPanel;
  const int labelWidth = kLeftColumnWidth - 2 * kProductionLeft;
  const auto field = [p](const char* name, int top) {
    auto* edit = Named(new QLineEdit(p), name);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setGeometry(kProductionLeft, top, kProductionFieldWidth, kProductionFieldHeight);
    return edit;
  };
  c.BlurbLabel->hide();
  c.SerialLabel = MakePanelLabel(
      p, "SerialLabel", Words(kSerialCaption),
      QRect(kProductionLeft, kSerialLabelTop, labelWidth, kProductionLabelHeight), QString());
  c.SerialField = field("SerialField", kSerialFieldTop);
  c.SerialField->show();
  c.SerialLabel->show();
  if (operatorAsked) {
    c.OperatorLabel = MakePanelLabel(
        p, "OperatorLabel", Words(kOperatorCaption),
        QRect(kProductionLeft, kOperatorLabelTop, labelWidth, kProductionLabelHeight), QString());
    c.OperatorField = field("OperatorField", kOperatorFieldTop);
    c.ChangeOperator = MakeButton(p, "ChangeOperator", Words(kChangeOperatorCaption),
                                  QRect(kChangeOperatorLeft, kOperatorFieldTop,
                                        kChangeOperatorWidth, kProductionFieldHeight));
    c.OperatorLabel->show();
    c.OperatorField->show();
    c.ChangeOperator->show();
  }
  // The scan comes first: the operator (when asked) and then the serial, ahead of the panel.
  QWidget::setTabOrder(c.ResultMemo, c.OperatorField != nullptr ? c.OperatorField : c.SerialField);
  if (c.OperatorField != nullptr) {
    QWidget::setTabOrder(c.OperatorField, c.ChangeOperator);
    QWidget::setTabOrder(c.ChangeOperator, c.SerialField);
  }
  QWidget::setTabOrder(c.SerialField, c.TestsList);
}

QSize MinimumClientSize(const MainFormControls& c) {
  int lowest = 0;
  for (const QWidget* control : c.BlurbPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control != c.BlurbLabel) lowest = std::max(lowest, control->geometry().bottom() + 1);
  }
  return {kLeftColumnWidth + kResultMemoWidth + kMinDetailWidth,
          kDetectGroupHeight + kBannerHeight + lowest + kBlurbMargin};
}

void LayOutColumns(const MainFormControls& c, QSize client) {
  const int height = std::max(0, client.height());
  c.Panel1->setGeometry(0, 0, kLeftColumnWidth, height);
  c.DetectGroup->setGeometry(0, 0, kLeftColumnWidth, kDetectGroupHeight);
  c.PassFailLabel->setGeometry(0, kDetectGroupHeight, kLeftColumnWidth, kBannerHeight);
  const int blurbTop = kDetectGroupHeight + kBannerHeight;
  c.BlurbPanel->setGeometry(0, blurbTop, kLeftColumnWidth, std::max(0, height - blurbTop));
  // Where the design's window shows the instruction text, between the slider and the test number,
  // at every height: centred in the whole panel it ran into the controls.
  c.BlurbLabel->setGeometry(kBlurbMargin, kBlurbTextTop,
                            std::max(0, c.BlurbPanel->width() - 2 * kBlurbMargin),
                            kBlurbTextHeight);
  c.ResultMemo->setGeometry(kLeftColumnWidth, 0, kResultMemoWidth, height);
  const int detailLeft = kLeftColumnWidth + kResultMemoWidth;
  c.Memo1->setGeometry(detailLeft, 0, std::max(0, client.width() - detailLeft), height);
}

}  // namespace station
