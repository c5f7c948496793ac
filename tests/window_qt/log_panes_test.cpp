// The Qt panes keep one block per logical line, and lines queued by other threads reach them.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <thread>

#include "form_fixture.h"
#include "log/memory_pane.h"
#include "window_qt/qt_pane.h"

namespace station::testing {
namespace {

// Checks the log panes against real Qt widgets: how text becomes lines, and how lines queued by
// worker threads arrive. The fixture puts a QtPane over a QPlainTextEdit and joins it with an
// in-memory detail pane in one Log, so tests can write through the Log and read back the pane and
// its document. The members build on each other and rely on their declaration order. The
// PendingLogTest cases make a whole form instead, because queued texts are delivered when the main
// thread processes events.
class QtPaneTest : public ::testing::Test {
 protected:
  QPlainTextEdit edit;
  QtPane pane{edit};
  MemoryPane detail;
  Log log{pane, detail};
};

TEST_F(QtPaneTest, BlocksAreExactlyTheLogicalLines) {
  EXPECT_EQ(pane.LineCount(), 0);
  EXPECT_EQ(log.LogLine("").index, 0);
  // A Qt document has at least one block even when empty, so the pane itself must tell no lines
  // (0) from one empty line (1).
  EXPECT_EQ(pane.Lines(), std::vector<std::string>{""});
  EXPECT_EQ(log.LogLine("\r\nhead ").index, 1);
  EXPECT_EQ(log.LogLine("one\r\n").index, 3);
  EXPECT_EQ(log.LogLine("next").index, 5);
  const LineIndex head{1, pane.Generation()};
  log.MarkLine(head, false);
  log.MarkLine(LineIndex{2, pane.Generation()}, true);
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{"", "PASS", "head FAIL", "one", "", "next"}));
  EXPECT_EQ(edit.document()->blockCount(), 6);
  EXPECT_EQ(edit.document()->findBlockByNumber(2).text(), "head FAIL");

  pane.Clear();
  EXPECT_EQ(pane.LineCount(), 0);
  log.MarkLine(head, true);  // from before the clear: changes nothing
  EXPECT_EQ(pane.LineCount(), 0);
  // Numbering restarts at 0 after a clear, so an index needs its generation to name one line.
  EXPECT_EQ(log.LogLine("after").index, 0);
  EXPECT_EQ(pane.Lines(), std::vector<std::string>{"after"});
}

TEST_F(QtPaneTest, LinesKeepTheirBytesAndLongLinesWrapOnlyOnScreen) {
  const std::string wide(2000, 'x');
  const std::string odd = std::string("tab\there, dash \x97, lone \n and \r, high \x81\xFF");
  log.LogLine(wide + "\r\n" + odd);
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{wide, odd}));
  EXPECT_EQ(edit.document()->blockCount(), 2);
  EXPECT_TRUE(edit.document()->findBlockByNumber(1).text().contains(QChar(0x2014)));
  EXPECT_EQ(edit.lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(edit.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(QtPaneTest, AppendingKeepsTheLastLineInView) {
  edit.resize(300, 100);
  edit.show();
  for (int i = 0; i < 200; ++i) log.LogLine("line " + std::to_string(i));
  QScrollBar* bar = edit.verticalScrollBar();
  // Without this overflow the next check would hold trivially, at 0.
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(QtPaneTest, AnEditablePaneEmptiedByHandHoldsNoLines) {
  QPlainTextEdit memo;
  QtPane memoPane(memo, {"Memo1"});
  EXPECT_EQ(memoPane.Lines(), std::vector<std::string>{"Memo1"});
  // This edit goes through the widget, past the pane, so the line count has to follow the
  // document.
  memo.selectAll();
  memo.textCursor().removeSelectedText();
  EXPECT_EQ(memoPane.LineCount(), 0);
  memo.insertPlainText("typed");
  EXPECT_EQ(memoPane.Lines(), std::vector<std::string>{"typed"});
}

// Lines of each thread, in the order that thread queued them.
std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& tag) {
  std::vector<std::string> mine;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(mine),
               [&](const std::string& line) { return line.rfind(tag, 0) == 0; });
  return mine;
}

TEST(PendingLogTest, LinesFromWorkerThreadsReachBothPanesInOrder) {
  auto form = MakeForm(std::make_shared<RecordingLibrary>());
  Log& log = form->station().log;
  constexpr int kLines = 200;
  const auto worker = [&log](const std::string& tag) {
    for (int i = 0; i < kLines; ++i) {
      log.LogFromThread(tag + std::to_string(i));
      log.LogDetailFromThread(tag + "detail " + std::to_string(i));
    }
  };
  std::thread a(worker, "a:");
  std::thread b(worker, "b:");
  a.join();
  b.join();
  log.LogLine("direct");              // a direct line stands before texts queued earlier
  QCoreApplication::processEvents();  // the queued notifications

  const auto result = log.ResultPane().Lines();
  const auto detail = log.DetailPane().Lines();
  // 401 lines: one direct or initial line, and 200 from each thread.
  ASSERT_EQ(result.size(), 1u + 2 * kLines);
  ASSERT_EQ(detail.size(), 1u + 2 * kLines);
  EXPECT_EQ(result.front(), "direct");
  EXPECT_EQ(detail.front(), "Memo1");
  for (const std::string tag : {"a:", "b:"}) {
    std::vector<std::string> expectedResult, expectedDetail;
    for (int i = 0; i < kLines; ++i) {
      expectedResult.push_back(tag + std::to_string(i));
      expectedDetail.push_back(tag + "detail " + std::to_string(i));
    }
    // How the two threads interleave is left open; only the order within each is fixed.
    EXPECT_EQ(LinesOf(result, tag), expectedResult);
    EXPECT_EQ(LinesOf(detail, tag + "detail"), expectedDetail);
  }
}

TEST(PendingLogTest, TextsQueuedAfterTheWindowIsGoneAreDropped) {
  auto form = MakeForm(std::make_shared<RecordingLibrary>());
  // Held separately, since it is used after the form is destroyed.
  const PendingLogPtr queue = form->station().log.Queue();
  std::atomic<bool> go{false};
  std::thread late([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) queue->Push(LogPane::ResultPane, "late");
  });
  // Released just before the teardown, so the pushes may fall before, during or after it.
  go = true;
  form->FormDestroy();
  form.reset();
  late.join();
  QCoreApplication::processEvents();  // nothing may be delivered to the destroyed window
  EXPECT_TRUE(queue->IsClosed());
  EXPECT_TRUE(queue->TakeAll().empty());
}

}  // namespace
}  // namespace station::testing
