#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "sdk/core/Delivery.h"

namespace sdk {

// Completions run on one worker thread, each when its delay has passed on the wall clock.
class ThreadDelivery : public Delivery {
 public:
  // `wake` runs on the worker after each completion: the main loop may be asleep waiting for
  // input, and what the completion handed to it should not wait for the next event.
  explicit ThreadDelivery(std::function<void()> wake = {});
  // Stops the worker; completions still waiting are dropped.
  ~ThreadDelivery() override;
  ThreadDelivery(const ThreadDelivery&) = delete;
  ThreadDelivery& operator=(const ThreadDelivery&) = delete;

  void Post(double delaySeconds, std::function<void()> completion) override;
  size_t Pending() const override;

 private:
  using Clock = std::chrono::steady_clock;
  void Run();

  mutable std::mutex _mutex;
  std::condition_variable _changed;
  // Equal keys keep their insertion order, so simultaneous completions stay in order.
  std::multimap<Clock::time_point, std::function<void()>> _waiting;
  size_t _running = 0;
  bool _stop = false;
  std::function<void()> _wake;
  std::thread _worker;  // last: starts once everything above exists
};

}  // namespace sdk
