/*
 * Holds the process-wide delivery in one atomic pointer; while it is null, Get hands out a
 * delivery that discards completions. The release store pairs with the acquire load, so a thread
 * that sees the pointer also sees the object set up behind it.
 */
#include "sdk/core/Delivery.h"

#include <atomic>

namespace sdk {

namespace {

class DroppingDelivery : public Delivery {
 public:
  void Post(double, std::function<void()>) override {}
  size_t Pending() const override { return 0; }
};

std::atomic<Delivery*> gInstalled{nullptr};

}  // namespace

Delivery& Delivery::Get() {
  static DroppingDelivery none;
  Delivery* d = gInstalled.load(std::memory_order_acquire);
  return d ? *d : none;
}

void Delivery::Install(Delivery* delivery) {
  gInstalled.store(delivery, std::memory_order_release);
}

}  // namespace sdk
