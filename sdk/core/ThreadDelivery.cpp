/*
 * One worker sleeps until the earliest entry of a time-sorted map is due, then runs it with the
 * mutex released, so a completion may itself post. Post and the destructor change the shared state
 * under the mutex and then notify; the worker looks at everything afresh after each wait.
 */
#include "sdk/core/ThreadDelivery.h"

#include <cmath>
#include <utility>

namespace sdk {

ThreadDelivery::ThreadDelivery(std::function<void()> wake)
    : _wake(std::move(wake)), _worker([this] { Run(); }) {}

ThreadDelivery::~ThreadDelivery() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stop = true;
    _waiting.clear();
  }
  _changed.notify_all();
  // Waits for a completion already running, so the destructor must not be called from the worker
  // itself.
  _worker.join();
}

void ThreadDelivery::Post(double delaySeconds, std::function<void()> completion) {
  if (!completion) return;
  if (!(delaySeconds > 0) || !std::isfinite(delaySeconds)) delaySeconds = 0;
  const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(delaySeconds));
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stop) return;
    _waiting.emplace(due, std::move(completion));
  }
  _changed.notify_all();
}

size_t ThreadDelivery::Pending() const {
  std::lock_guard<std::mutex> lock(_mutex);
  // _running covers a completion from its removal from the map until it and the wake call have
  // returned.
  return _waiting.size() + _running;
}

void ThreadDelivery::Run() {
  std::unique_lock<std::mutex> lock(_mutex);
  while (!_stop) {
    if (_waiting.empty()) {
      _changed.wait(lock);
      continue;
    }
    auto first = _waiting.begin();
    // A copy: the entry may be gone (stopped, cleared) by the time the wait ends.
    const Clock::time_point due = first->first;
    if (due > Clock::now()) {
      // Post cuts this wait short, so a completion that is due sooner becomes the first entry and
      // runs in time.
      _changed.wait_until(lock, due);
      continue;
    }
    std::function<void()> completion = std::move(first->second);
    _waiting.erase(first);
    ++_running;
    lock.unlock();
    completion();
    if (_wake) _wake();
    lock.lock();
    --_running;
  }
}

}  // namespace sdk
