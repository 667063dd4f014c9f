/*
 * Returns the installed medium from an atomic pointer, or the platform's own while that is null;
 * release and acquire make an installed medium's setup visible to other threads.
 */
#include "engine/prefs/StoreMedium.h"

#include <atomic>

namespace eng {
namespace {

std::atomic<StoreMedium*> gInstalled{nullptr};

}  // namespace

StoreMedium& StoreMedium::Get() {
  StoreMedium* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : Platform();
}

void StoreMedium::Install(StoreMedium* medium) {
  gInstalled.store(medium, std::memory_order_release);
}

}  // namespace eng
