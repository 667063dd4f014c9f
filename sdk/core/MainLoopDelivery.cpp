/*
 * Keeps completions in a map sorted by due time and runs the due ones when the main loop pumps.
 * The mutex guards the map alone, so other threads may post meanwhile.
 */
#include "sdk/core/MainLoopDelivery.h"

#include <cmath>
#include <utility>
#include <vector>

namespace sdk {

void MainLoopDelivery::Post(double delaySeconds, std::function<void()> completion) {
  if (!completion) return;
  // Written as a negation so that NaN fails it too; negative, NaN and infinite delays all become
  // zero, due at the next pump.
  if (!(delaySeconds > 0) || !std::isfinite(delaySeconds)) delaySeconds = 0;
  const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(delaySeconds));
  std::lock_guard<std::mutex> lock(_mutex);
  _waiting.emplace(due, std::move(completion));
}

void MainLoopDelivery::Pump() {
  // Taken out first: a completion may post the next one, which then waits for a later pump.
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto now = Clock::now();
    while (!_waiting.empty() && _waiting.begin()->first <= now) {
      due.push_back(std::move(_waiting.begin()->second));
      _waiting.erase(_waiting.begin());
    }
  }
  // Run with the mutex released, since a completion that calls Post or Pending locks it again.
  for (auto& completion : due) completion();
}

size_t MainLoopDelivery::Pending() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _waiting.size();
}

}  // namespace sdk
