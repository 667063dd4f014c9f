#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

#include "sdk/core/Delivery.h"

namespace sdk {

// For a platform without threads (the browser): completions wait for their delay on the wall
// clock and run on the main thread, from the main loop's call of Pump.
class MainLoopDelivery : public Delivery {
 public:
  void Post(double delaySeconds, std::function<void()> completion) override;
  void Pump() override;
  size_t Pending() const override;

 private:
  using Clock = std::chrono::steady_clock;
  mutable std::mutex _mutex;
  std::multimap<Clock::time_point, std::function<void()>> _waiting;
};

}  // namespace sdk
