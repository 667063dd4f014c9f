/*
 * Checks that actions queued from the main or another thread run on the main thread, in queue
 * order, when a frame is stepped, and that an action queued while others run still gets its turn
 * in that frame. The queue tests call Instance() on the main thread first, then enqueue, step one
 * frame and look at what ran.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "services/MainThreadDispatcher.h"
#include "tests/engine/EngineFixture.h"

namespace {

class DispatcherTest : public EngineTest {
 protected:
  void TearDown() override {
    // Comes before the engine's own teardown, because the dispatcher sits on a game object of that
    // engine.
    MainThreadDispatcher::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(DispatcherTest, ActionsRunInOrderOnTheMainThreadAndTheirOwnAdditionsInTheSameFrame) {
  MainThreadDispatcher::Instance();
  std::vector<std::string> ran;
  const std::thread::id main = std::this_thread::get_id();
  std::thread other([&ran, main] {
    for (int i = 0; i < 3; ++i) {
      MainThreadDispatcher::Enqueue([&ran, i, main] {
        // The "!" marks an action that ran off the main thread, so comparing `ran` checks order
        // and thread at once.
        ran.push_back("t" + std::to_string(i) + (std::this_thread::get_id() == main ? "" : "!"));
      });
    }
  });
  // Joining here fixes the order: t0 to t2 are queued before "a" is.
  other.join();
  MainThreadDispatcher::Enqueue([&ran] {
    ran.push_back("a");
    MainThreadDispatcher::Enqueue([&ran] { ran.push_back("added by a"); });
  });
  // Even an action queued from the main thread waits for the frame.
  EXPECT_TRUE(ran.empty());
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"t0", "t1", "t2", "a", "added by a"}));
  EXPECT_EQ(MainThreadDispatcher::QueuedCount(), 0u);
}

TEST_F(DispatcherTest, AnActionAddedFromAnotherThreadDuringTheDrainRunsInThatFrame) {
  MainThreadDispatcher::Instance();
  std::atomic<bool> late{false};
  MainThreadDispatcher::Enqueue([&late] {
    // The lock is free while an action runs: another thread adds one and finishes first.
    std::thread t([&late] { MainThreadDispatcher::Enqueue([&late] { late = true; }); });
    t.join();
  });
  Frames(1);
  EXPECT_TRUE(late);
}

TEST_F(DispatcherTest, TheHolderIsOneKeptObject) {
  MainThreadDispatcher& a = MainThreadDispatcher::Instance();
  EXPECT_EQ(&MainThreadDispatcher::Instance(), &a);
  EXPECT_EQ(a.gameObject()->name, "MainThreadDispatcher");
  EXPECT_TRUE(a.gameObject()->kept());
  EXPECT_TRUE(MainThreadDispatcher::IsMainThread());
  bool offMain = true;
  std::thread t([&offMain] { offMain = !MainThreadDispatcher::IsMainThread(); });
  t.join();
  EXPECT_TRUE(offMain);
}

}  // namespace
