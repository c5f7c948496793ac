// The window as designed: controls, columns, fonts, caption, banner and focus order.
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <optional>

#include "engine/set_status.h"
#include "form_fixture.h"
#include "window_qt/main_form_controls.h"
#include "window_qt/test_number_edit.h"
#include "window_qt/text_pane/text_pane.h"
#include "window_qt/words.h"

namespace station::testing {
namespace {

// Compares a freshly made main window with its design: positions, sizes, captions, fonts, title,
// status banner and Tab order. Each test gets its own form on a library that finds no boards,
// looks widgets up by object name and checks them against literal tables, with SCOPED_TRACE to
// point at a failing row. KindOf and CaptionOf turn the different widget classes into plain
// strings, so that one table can describe them all. The banner test drives the form through
// SetStatus, and the column test resizes it.
class MainFormTest : public ::testing::Test {
 protected:
  std::unique_ptr<TMainForm> form = MakeForm(std::make_shared<RecordingLibrary>());
};

// One row of the design table. The size is exact but for a label's width, which goes through
// FittedLabelWidth; checked stays empty for what is not a check box, and its state is then not
// looked at.
struct ControlCase {
  const char* name;
  const char* kind;
  QRect at;  // relative to BlurbPanel
  QString caption;
  bool enabled = true;
  std::optional<bool> checked = std::nullopt;
};

// The first cast that fits decides, and a cast also accepts subclasses. A class not listed gives
// "other", which no row expects, so a control of the wrong class fails.
QString KindOf(QWidget* w) {
  if (qobject_cast<QLabel*>(w)) return "label";
  if (qobject_cast<QCheckBox*>(w)) return "check box";
  if (qobject_cast<QPushButton*>(w)) return "button";
  if (qobject_cast<QListWidget*>(w)) return "list box";
  if (qobject_cast<QSlider*>(w)) return "slider";
  if (qobject_cast<TestNumberEdit*>(w)) return "spin field";
  return "other";
}

// Sums up what a control shows in one string. QAbstractButton covers push buttons and check boxes
// alike. A list with a selected item gets " (selection)" at its end, so a row with bare items also
// demands that nothing is selected.
QString CaptionOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items.join(',') + (list->selectedItems().isEmpty() ? "" : " (selection)");
  }
  if (auto* slider = qobject_cast<QSlider*>(w)) {
    return QString("%1..%2 at %3, ticks %4 below")
        .arg(slider->minimum())
        .arg(slider->maximum())
        .arg(slider->value())
        .arg(slider->tickPosition() == QSlider::TicksBelow ? slider->tickInterval() : 0);
  }
  if (auto* spin = qobject_cast<TestNumberEdit*>(w)) return spin->text();
  return {};
}

TEST_F(MainFormTest, ControlsStandOnTheInstructionPanelAsDesigned) {
  const ControlCase cases[] = {
      {"Label6", "label", {0, 0, 67, 13}, "available tests"},
      {"Label5", "label", {112, 0, 65, 13}, "execute order"},
      {"TestsList", "list box", {0, 16, 65, 65}, "Test 0,Test 1,Test 2,Test 3"},
      {"AddButton", "button", {72, 16, 33, 25}, ">"},
      {"SubButton", "button", {72, 48, 33, 25}, "<"},
      {"RunList", "list box", {112, 16, 65, 65}, ""},
      {"CheckFifoSize", "check box", {192, 15, 97, 17}, "CheckFifoSize", true, false},
      {"CheckDioConfig", "check box", {192, 31, 97, 17}, "CheckDioConfig", true, false},
      {"CheckSlowDio", "check box", {192, 47, 97, 17}, "Check Slow DIO", true, false},
      {"VerboseLog", "check box", {192, 80, 97, 17}, "VerboseLog", true, false},
      {"TestNewButton", "button", {0, 87, 177, 17}, "Run all steps in listed sequence"},
      {"TrackBar1", "slider", {0, 104, 145, 25}, "1..40 at 1, ticks 1 below"},
      {"Label4", "label", {152, 112, 22, 13}, "1 MHz"},
      {"TestNumber", "spin field", {8, 279, 49, 22}, "0"},
      {"Label3", "label", {64, 280, 100, 13}, "Test Number To Run"},
      {"RunSingleTest", "button", {8, 311, 177, 25}, "RunSingleTest"},
      {"ClrRefHard", "button", {8, 344, 75, 25}, "Clear Ref Hard"},
      {"ClrUUTHard", "button", {88, 344, 97, 25}, "Clear UUT Hard"},
      {"ClearRefFIFO", "button", {8, 376, 75, 25}, "Clear Ref FIFO"},
      {"ClearUutFIFO", "button", {88, 376, 97, 25}, "Clear UUT FIFO"},
  };
  auto* panel = Control<QWidget>(*form, "BlurbPanel");
  for (const ControlCase& expected : cases) {
    SCOPED_TRACE(expected.name);
    auto* w = Control<QWidget>(*form, expected.name);
    // Control reports a missing widget but still returns null, so stop before it is dereferenced.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(KindOf(w), expected.kind);
    EXPECT_EQ(w->mapTo(panel, QPoint(0, 0)), expected.at.topLeft());
    EXPECT_EQ(w->height(), expected.at.height());
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // A label grows to the right only as far as its widest text needs.
      const QString widest = QString(expected.name) == "Label4" ? "40 MHz" : expected.caption;
      // Label4 shows "1 MHz" at start, but the slider goes to 40, so the label must have room for
      // "40 MHz" from the beginning.
      EXPECT_EQ(w->width(), FittedLabelWidth(*label, widest, expected.at.width()));
      EXPECT_GE(w->width(), QFontMetrics(w->font()).horizontalAdvance(widest));
    } else {
      EXPECT_EQ(w->width(), expected.at.width());
    }
    EXPECT_EQ(CaptionOf(w), expected.caption);
    EXPECT_EQ(w->isEnabled(), expected.enabled);
    if (expected.checked) {
      EXPECT_EQ(qobject_cast<QCheckBox*>(w)->isChecked(), *expected.checked);
    }
  }
}

TEST_F(MainFormTest, DetectionPanelAndPanesStartAsDesigned) {
  EXPECT_EQ(Control<QGroupBox>(*form, "DetectGroup")->title(), "Detection");
  const struct {
    const char* name;
    int top;
    int height;
    const char* text;
    Qt::Alignment vertical;
  } labels[] = {{"Label1", 0, 17, "Reference Board", Qt::AlignBottom},
                {"DetRefLabel", 17, 17, "DetRefLabel", Qt::AlignTop},
                {"Label2", 34, 16, "Test Board", Qt::AlignBottom},
                {"DetTestLabel", 50, 17, "DetTestLabel", Qt::AlignTop}};
  // Stacked from the design's top of 12, or lower where the style draws the caption above the
  // frame: "Reference Board" (text at its bottom edge) never runs into the frame's top line.
  auto* group = Control<QGroupBox>(*form, "DetectGroup");
  // The first label's top is measured and the rest must follow without gaps: 0 + 17 = 17, 17 + 17
  // = 34, 34 + 16 = 50.
  const int top = Control<QLabel>(*form, "Label1")->y();
  EXPECT_GE(top, 12);
  // The text sits at the bottom of a label 17 high, so it begins one font height above top + 17.
  EXPECT_GE(top + 17 - QFontMetrics(group->font()).height(), group->contentsRect().top());
  // The last label starts 50 lower with its text at the top, so the text ends one font height
  // below that, still inside the group.
  EXPECT_LE(top + 50 + QFontMetrics(group->font()).height(), group->height());
  for (const auto& expected : labels) {
    SCOPED_TRACE(expected.name);
    auto* label = Control<QLabel>(*form, expected.name);
    EXPECT_EQ(label->geometry(), QRect(2, top + expected.top, 293, expected.height));
    EXPECT_EQ(label->text(), expected.text);
    EXPECT_EQ(label->alignment(), Qt::AlignHCenter | expected.vertical);
  }
  auto* result = Control<QPlainTextEdit>(*form, "ResultMemo");
  auto* detail = Control<TextPane>(*form, "Memo1");
  EXPECT_TRUE(result->isReadOnly());
  EXPECT_TRUE(result->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_FALSE(detail->IsReadOnly());
  EXPECT_EQ(detail->MaxLines(), 1'000'000);
  EXPECT_EQ(form->station().log.ResultPane().LineCount(), 0);
  EXPECT_EQ(form->station().log.DetailPane().Lines(), std::vector<std::string>{"Memo1"});
  EXPECT_EQ(Control<QLabel>(*form, "BlurbLabel")->text().toStdString(), CaptionOf(Caption::Blurb));
  EXPECT_EQ(Control<QLabel>(*form, "PassFailLabel")->text(), "");
  // The form starts with idle already recorded as shown, which the banner test relies on.
  EXPECT_EQ(form->station().StatusShown, kIdle);
}

TEST_F(MainFormTest, ColumnsFollowTheWindowSize) {
  struct Case {
    QSize client;
    int detailWidth;
  };
  form->show();  // a hidden window defers its resize events
  // Panel1 and ResultMemo keep 297 + 488 = 785 pixels, and Memo1 takes the rest: 1071 - 785 = 286,
  // 1171 - 785 = 386, 985 - 785 = 200. The third case changes the design size in height alone, so
  // the detail width stays 286.
  for (const Case& c : {Case{{1071, 525}, 286}, Case{{1171, 525}, 386}, Case{{1071, 575}, 286},
                        Case{{985, 514}, 200}}) {
    form->resize(c.client);
    const int h = c.client.height();
    SCOPED_TRACE(h);
    EXPECT_EQ(Control<QWidget>(*form, "Panel1")->geometry(), QRect(0, 0, 297, h));
    EXPECT_EQ(Control<QWidget>(*form, "DetectGroup")->geometry(), QRect(0, 0, 297, 81));
    EXPECT_EQ(Control<QWidget>(*form, "PassFailLabel")->geometry(), QRect(0, 81, 297, 24));
    // Group and banner take 81 + 24 = 105 pixels from the top; BlurbPanel gets what is left.
    EXPECT_EQ(Control<QWidget>(*form, "BlurbPanel")->geometry(), QRect(0, 105, 297, h - 105));
    // The instruction text keeps its place among the controls at every height.
    EXPECT_EQ(Control<QWidget>(*form, "BlurbLabel")->geometry(), QRect(8, 141, 281, 138));
    EXPECT_EQ(Control<QWidget>(*form, "ResultMemo")->geometry(), QRect(297, 0, 488, h));
    EXPECT_EQ(Control<QWidget>(*form, "Memo1")->geometry(), QRect(785, 0, c.detailWidth, h));
  }
  form->resize(kClientWidth, kClientHeight);
  // Centred where the design's panel centres it, clear of every control.
  const QRect text = Control<QWidget>(*form, "BlurbLabel")->geometry();
  // QRect::center rounds down: the text runs from 141 to 278, so (141 + 278) / 2 = 209, the same
  // as 8 + 202 - 1.
  EXPECT_EQ(text.center().y(), 8 + 404 / 2 - 1);
  auto* panel = Control<QWidget>(*form, "BlurbPanel");
  for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The text would intersect itself, and the focus mark is drawn around whichever control has
    // the focus, not at a fixed place.
    if (control->objectName() == "BlurbLabel" || control->objectName() == "FocusMark") continue;
    EXPECT_FALSE(text.intersects(control->geometry())) << control->objectName().toStdString();
  }
  EXPECT_EQ(Control<QLabel>(*form, "BlurbLabel")->alignment(), Qt::AlignCenter);
  EXPECT_TRUE(Control<QLabel>(*form, "BlurbLabel")->wordWrap());
}

TEST_F(MainFormTest, FontsAreSetInPixels) {
  const struct {
    const char* name;
    const char* family;
    int pixels;
  } cases[] = {{"Label3", "DejaVu Sans Condensed", 11},
               {"TestNewButton", "DejaVu Sans Condensed", 11},
               {"ResultMemo", "DejaVu Sans Mono", 11},
               {"Memo1", "DejaVu Sans Mono", 11},
               {"PassFailLabel", "DejaVu Sans Condensed", 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QFont font = Control<QWidget>(*form, c.name)->font();
    // family() is the name asked for, not the font the system found for it, so this checks the
    // request and not what is installed.
    EXPECT_EQ(font.family(), c.family);
    // pixelSize() is -1 for a font set in points, so this also proves the unit.
    EXPECT_EQ(font.pixelSize(), c.pixels);
  }
}

TEST_F(MainFormTest, CaptionCarriesTheVersionAndBecomesTheTitle) {
  // The project's version, from the build, as every program and record carries it.
  EXPECT_EQ(GetVersionString(BuildVersionRecord()), STATION_PROJECT_VERSION);
  EXPECT_EQ(GetVersionString(std::nullopt), "0.0.0.0");
  EXPECT_EQ(form->windowTitle(),
            QString::fromUtf8(
                "Velmar-PX Fast Production Test, Kestrel5 \u2014 v" STATION_PROJECT_VERSION));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), form->windowTitle());

  // The display name belongs to the whole process and still holds the first form's title, so it is
  // set back to the plain caption before a second form is made.
  QGuiApplication::setApplicationDisplayName(Words(CaptionOf(Caption::Application)));
  auto unversioned = MakeForm(std::make_shared<RecordingLibrary>(), std::nullopt);
  EXPECT_EQ(unversioned->windowTitle(),
            QString::fromUtf8("Velmar-PX Fast Production Test, Kestrel5 \u2014 v0.0.0.0"));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), unversioned->windowTitle());
  EXPECT_EQ(unversioned->size(), QSize(1071, 525));
}

TEST_F(MainFormTest, BannerShowsEachStateOnceAndIgnoresAnUnchangedOne) {
  auto* banner = Control<QLabel>(*form, "PassFailLabel");
  // Idle has no colours of its own and uses those of the system's buttons, so they are read here
  // instead of written as numbers.
  const QPalette system = QGuiApplication::palette();
  const struct {
    StatusCode state;
    const char* text;
    QColor background;
    QColor foreground;
  } looks[] = {{kTesting, "Testing...", QColor(0, 0, 255), Qt::white},
               {kPass, "PASS", QColor(0, 255, 0), Qt::black},
               {kFail, "FAIL", QColor(255, 0, 0), Qt::white},
               {kIdle, "", system.color(QPalette::Button), system.color(QPalette::ButtonText)}};
  Station& station = form->station();
  // Right after start the banner is idle already: nothing changes.
  banner->setText("untouched");
  SetStatus(station, form->model(), kIdle);
  EXPECT_EQ(banner->text(), "untouched");
  // Each row differs from the state before it, which SetStatus needs to redraw at all. Idle comes
  // last because the banner is idle when the loop starts.
  for (const auto& look : looks) {
    SCOPED_TRACE(look.text);
    SetStatus(station, form->model(), look.state);
    EXPECT_EQ(banner->text(), look.text);
    // A label paints its Window colour only when it fills its background, so the palette alone
    // would not prove that the colour is seen.
    EXPECT_TRUE(banner->autoFillBackground());
    EXPECT_EQ(banner->palette().color(QPalette::Window), look.background);
    EXPECT_EQ(banner->palette().color(QPalette::WindowText), look.foreground);
    EXPECT_EQ(banner->alignment(), Qt::AlignCenter);
    // A redraw would replace this text, so finding it again after the same state proves that the
    // banner was left alone.
    banner->setText("untouched");
    SetStatus(station, form->model(), look.state);
    EXPECT_EQ(banner->text(), "untouched");
  }
}

// Through the panel top to bottom, left to right, as a Windows dialog tabs; once it went top,
// bottom, top five times.
TEST_F(MainFormTest, KeyboardFocusMovesInReadingOrder) {
  const char* order[] = {"ResultMemo",    "TestsList",     "AddButton",      "SubButton",
                         "RunList",       "CheckFifoSize", "CheckDioConfig", "CheckSlowDio",
                         "VerboseLog",    "TestNewButton", "TrackBar1",      "TestNumber",
                         "RunSingleTest", "ClrRefHard",    "ClrUUTHard",     "ClearRefFIFO",
                         "ClearUutFIFO",  "Memo1"};
  std::vector<QWidget*> controls;
  for (const char* name : order) controls.push_back(Control<QWidget>(*form, name));
  // Walk the focus chain once round; a control counts where it or its inner editor first appears.
  std::vector<QString> seen;
  QWidget* w = controls.front();
  // The chain is a ring through the window's widgets, so the walk ends where it began; the
  // condition comes last because w starts there.
  do {
    for (QWidget* control : controls) {
      // The chain also holds widgets that Tab passes over, hence the check of the focus policy.
      if ((control == w || control->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) &&
          std::find(seen.begin(), seen.end(), control->objectName()) == seen.end()) {
        seen.push_back(control->objectName());
      }
    }
    w = w->nextInFocusChain();
  } while (w != controls.front());
  std::vector<QString> expected(std::begin(order), std::end(order));
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace station::testing
