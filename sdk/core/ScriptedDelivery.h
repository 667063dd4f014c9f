#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "sdk/core/Delivery.h"

namespace sdk {

// Tests and the driver: a completion posted in frame F arrives in frame F + 1 + latency,
// whatever delay it asked for. It still runs on another thread, as the desktop's do, but the
// main thread waits for it, so a run is exactly repeatable.
class ScriptedDelivery : public Delivery {
 public:
  void Post(double delaySeconds, std::function<void()> completion) override;
  void Pump() override;
  size_t Pending() const override;

  // Frames a completion waits beyond the next one (0: it arrives in the next frame).
  void SetLatency(int frames);
  int latency() const;

  // Runs `work` on a thread of its own and waits for it to end.
  static void RunOffThread(const std::function<void()>& work);

 private:
  struct Waiting {
    uint64_t dueFrame;
    std::function<void()> completion;
  };
  mutable std::mutex _mutex;
  std::vector<Waiting> _waiting;  // in posting order
  int _latency = 0;
};

}  // namespace sdk
