/*
 * Counts frames instead of seconds. Post stamps each completion with the frame it is due in, and
 * Pump runs the due ones in posting order on a short-lived thread while its caller waits.
 */
#include "sdk/core/ScriptedDelivery.h"

#include <thread>
#include <utility>

#include "engine/core/Time.h"

namespace sdk {

void ScriptedDelivery::Post(double, std::function<void()> completion) {
  if (!completion) return;
  std::lock_guard<std::mutex> lock(_mutex);
  // Posted in frame 10 with latency 2, it is due in frame 13; a later SetLatency does not move it.
  const uint64_t due = eng::Time::frameCount() + 1 + static_cast<uint64_t>(_latency);
  _waiting.push_back({due, std::move(completion)});
}

void ScriptedDelivery::Pump() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    const uint64_t now = eng::Time::frameCount();
    // The whole list is scanned, because lowering the latency between posts can make a later entry
    // due before an earlier one.
    std::vector<Waiting> later;
    for (Waiting& w : _waiting) {
      if (w.dueFrame <= now) {
        due.push_back(std::move(w.completion));
      } else {
        later.push_back(std::move(w));
      }
    }
    _waiting.swap(later);
  }
  if (due.empty()) return;
  // Capturing by reference works because RunOffThread joins before `due` goes out of scope.
  RunOffThread([&due] {
    for (auto& completion : due) completion();
  });
}

size_t ScriptedDelivery::Pending() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _waiting.size();
}

void ScriptedDelivery::SetLatency(int frames) {
  std::lock_guard<std::mutex> lock(_mutex);
  _latency = frames < 0 ? 0 : frames;
}

int ScriptedDelivery::latency() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _latency;
}

void ScriptedDelivery::RunOffThread(const std::function<void()>& work) {
  std::thread worker(work);
  worker.join();
}

}  // namespace sdk
