#pragma once

#include <cstddef>
#include <functional>

namespace sdk {

// Where the SDK stand-ins send their completions: later, and never inside the call that asked,
// the way platform SDKs call back. The desktop delivers from a worker thread, the browser
// (no threads) from the main loop, tests and the driver at the frame the script says.
//
// SDK operations are called on the main thread; completions arrive on whatever thread the
// delivery runs them on, so receivers hand their work to the main thread themselves.
class Delivery {
 public:
  virtual ~Delivery() = default;

  // Runs `completion` once, about `delaySeconds` from now. Completions due at the same time
  // run in the order they were posted. Callable from any thread.
  virtual void Post(double delaySeconds, std::function<void()> completion) = 0;
  // Called by the main loop every frame: runs what is due, for deliveries that have no thread
  // of their own.
  virtual void Pump() {}
  // Completions posted and not yet run.
  virtual size_t Pending() const = 0;

  // The process-wide delivery; until one is installed, one that drops everything (an SDK
  // without its platform never answers). The caller keeps ownership; null removes it.
  static Delivery& Get();
  static void Install(Delivery* delivery);
};

}  // namespace sdk
