#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace sdk {

// An operation an SDK finishes later: an error code (0: none) and a result.
template <class T>
class AsyncOperation {
 public:
  using Completed = std::function<void(const AsyncOperation&)>;

  // `completed` runs once: at once on the caller's thread when the operation is already done,
  // else on the thread that finishes it.
  void OnCompleted(Completed completed) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_done) {
      _completed = std::move(completed);
      return;
    }
    lock.unlock();
    if (completed) completed(*this);
  }
  bool IsDone() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _done;
  }
  int Error() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _error;
  }
  // Meaningful once done without an error.
  T GetResult() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _result;
  }

  // SDK side; a second call is ignored.
  void Complete(int error, T result) {
    Completed completed;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_done) return;
      _done = true;
      _error = error;
      _result = std::move(result);
      completed = std::move(_completed);
    }
    if (completed) completed(*this);
  }

 private:
  mutable std::mutex _mutex;
  bool _done = false;
  int _error = 0;
  T _result{};
  Completed _completed;
};

}  // namespace sdk
