#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Handle.h"

namespace sdk {

class CompletionPump;

// Completions of a platform stand-in, run on the main thread in a later frame, as a platform
// hands its results back: never inside the call that asked. Main thread only.
class CompletionQueue {
 public:
  CompletionQueue() = default;
  CompletionQueue(const CompletionQueue&) = delete;
  CompletionQueue& operator=(const CompletionQueue&) = delete;
  ~CompletionQueue();

  // Runs `action` in the first frame after this one that is at least `delay` seconds of
  // unscaled time later.
  void Post(double delay, std::function<void()> action);
  bool empty() const { return _pending.empty(); }

  // Runs what is due; called by the pump once per frame.
  void RunDue();

 private:
  struct Pending {
    double due;
    uint64_t afterFrame;
    std::function<void()> action;
  };
  std::vector<Pending> _pending;
  eng::Handle<CompletionPump> _pump;
};

}  // namespace sdk
