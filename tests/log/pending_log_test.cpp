/*
 * Exercises the queue that carries log texts from worker threads to the thread that owns the
 * panes. A pushed text waits until a flush takes everything queued, and the notifier fires for the
 * first text after a flush, not for each text. The tests check that each thread's texts keep their
 * order in both panes, that the notifier is armed again only by a flush that took something, and
 * that a queue held by a shared pointer outlives its log and drops texts once closed.
 */
#include "log/pending_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "log/log.h"
#include "log/memory_pane.h"

namespace station {
namespace {

TEST(PendingLog, SeveralThreadsEachKeepTheirOwnOrder) {
  MemoryPane result;
  MemoryPane detail;
  Log log{result, detail};
  // Atomic because the notifier runs inside the push, so on whichever worker happens to queue the
  // first text after a flush.
  std::atomic<int> notifications{0};
  log.Queue()->SetNotifier([&] { ++notifications; });

  constexpr int kThreads = 4;
  constexpr int kTexts = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kTexts; ++i) {
        const std::string text = std::to_string(t) + ":" + std::to_string(i);
        if (i % 2 == 0) {
          log.LogFromThread(text);
        } else {
          log.LogDetailFromThread(text);
        }
      }
    });
  }
  // The window thread flushes while the workers queue.
  for (int i = 0; i < 50; ++i) log.FlushPendingLog();
  for (auto& thread : threads) thread.join();
  log.FlushPendingLog();

  // At most one notification between two flushes, however many texts came.
  EXPECT_GE(notifications.load(), 1);
  // One notification before the first flush and one after each of the 50 in the loop make 51; the
  // last flush adds one to spare, as nothing is pushed after it.
  EXPECT_LE(notifications.load(), 50 + 1 + 1);
  std::map<int, int> next;  // per thread: the next number expected
  for (const auto* pane : {static_cast<const Pane*>(&result), static_cast<const Pane*>(&detail)}) {
    next.clear();
    for (const auto& line : pane->Lines()) {
      const int thread = std::stoi(line.substr(0, line.find(':')));
      const int number = std::stoi(line.substr(line.find(':') + 1));
      // Even numbers go to the result pane and odd ones to the detail pane, so thread 2 shows up
      // as 2:0, 2:2, 2:4 in one and 2:1, 2:3 in the other.
      const int expected = next.count(thread) ? next[thread] : (pane == &result ? 0 : 1);
      EXPECT_EQ(number, expected) << line;
      next[thread] = number + 2;
    }
    // Catches texts lost at the end: the last even number is 498, so 500 would be next, and the
    // last odd one is 499, so 501.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kTexts + (pane == &result ? 0 : 1));
  }
}

TEST(PendingLog, OneNotificationUntilTheWindowHasFlushed) {
  PendingLog queue;
  int notifications = 0;
  queue.SetNotifier([&] { ++notifications; });
  for (int i = 0; i < 1000; ++i) queue.Push(LogPane::ResultPane, "empty frame");
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(queue.TakeAll().size(), 1000u);
  EXPECT_TRUE(queue.TakeAll().empty());
  EXPECT_EQ(notifications, 1);  // nothing new, nothing to flush
  queue.Push(LogPane::DetailPane, "next");
  queue.Push(LogPane::DetailPane, "and next");
  EXPECT_EQ(notifications, 2);
}

TEST(PendingLog, OutlivesTheWindowAndDropsLateTexts) {
  auto queue = std::make_shared<PendingLog>();
  int notifications = 0;
  {
    MemoryPane result;
    MemoryPane detail;
    Log log{result, detail, queue};
    queue->SetNotifier([&] { ++notifications; });
    log.LogFromThread("before close");
    queue->Close();  // the window is going
  }
  // A thread given up after a lock-up still holds the queue and may still hand in texts.
  std::thread late([queue] {
    for (int i = 0; i < 100; ++i) queue->Push(LogPane::ResultPane, "late");
  });
  late.join();
  EXPECT_TRUE(queue->IsClosed());
  // The text queued before the close is not handed out either; it only accounts for the single
  // notification below.
  EXPECT_TRUE(queue->TakeAll().empty());
  EXPECT_EQ(notifications, 1);
}

}  // namespace
}  // namespace station
