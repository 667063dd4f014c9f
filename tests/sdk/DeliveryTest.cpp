/*
 * Checks the order and the thread in which two delivery queues run posted completions.
 * ThreadDelivery runs them on its own worker, so the tests wait with a time limit and share state
 * through atomics and a mutex. MainLoopDelivery runs them only inside Pump, so its test steps it
 * by hand without waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/core/MainLoopDelivery.h"
#include "sdk/core/ThreadDelivery.h"

namespace {

using namespace std::chrono_literals;

// Waits (bounded) until `done` holds.
template <class F>
bool WaitFor(F done) {
  // At most 400 sleeps of 5 ms, about 2 seconds, so a stuck worker fails the test instead of
  // hanging it. The last call gives the answer even if `done` came true during the final sleep.
  for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(5ms);
  return done();
}

TEST(ThreadDelivery, RunsOnItsWorkerInDueOrderAndWakesTheLoopAfterEach) {
  std::atomic<int> wakes{0};
  std::mutex m;
  std::vector<std::string> ran;
  std::atomic<bool> offCaller{true};
  const auto caller = std::this_thread::get_id();
  {
    sdk::ThreadDelivery d([&wakes] { ++wakes; });
    auto note = [&](const char* what) {
      // `what` is copied because the parameter is gone by the time the worker runs the task.
      return [&, what] {
        std::lock_guard<std::mutex> lock(m);
        ran.push_back(what);
        if (std::this_thread::get_id() == caller) offCaller = false;
      };
    };
    // Posted first but due last, so a queue that kept mere posting order would fail.
    d.Post(0.06, note("late"));
    d.Post(0, note("first"));
    d.Post(0, note("second"));  // same time: posting order
    d.Post(-5, note("third"));  // a negative delay is none
    ASSERT_TRUE(WaitFor([&] { return d.Pending() == 0; }));
  }
  // Read without the lock, since `d` and its worker ended with the block.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "late"}));
  EXPECT_TRUE(offCaller);
  EXPECT_EQ(wakes, 4);
}

TEST(ThreadDelivery, StoppingDropsWhatIsStillWaiting) {
  std::atomic<int> ran{0};
  {
    sdk::ThreadDelivery d;
    // Due in 30 seconds, so it still waits when `d` is destroyed, which must drop it and not wait
    // for it.
    d.Post(30, [&ran] { ++ran; });
    d.Post(0, [&ran] { ++ran; });
    ASSERT_TRUE(WaitFor([&] { return ran == 1; }));
  }
  EXPECT_EQ(ran, 1);
}

TEST(MainLoopDelivery, RunsDueCompletionsInThePumpAndTheirFollowUpsInALaterOne) {
  sdk::MainLoopDelivery d;
  std::vector<std::string> ran;
  d.Post(0, [&] {
    ran.push_back("a");
    // Due at once, yet left for the next Pump; otherwise completions that keep posting others
    // could hold one Pump forever.
    d.Post(0, [&] { ran.push_back("follow-up"); });
  });
  d.Post(60, [&] { ran.push_back("much later"); });
  EXPECT_TRUE(ran.empty()) << "never inside the call";
  d.Pump();
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
  d.Pump();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "follow-up"}));
  EXPECT_EQ(d.Pending(), 1u);
}

}  // namespace
