#include "engine/prefs/StoreMedium.h"

#include <atomic>

#include "engine/prefs/FileMedium.h"

namespace eng {
namespace {

std::atomic<StoreMedium*> gInstalled{nullptr};

}  // namespace

StoreMedium& StoreMedium::Get() {
  static FileMedium files;
  StoreMedium* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : files;
}

void StoreMedium::Install(StoreMedium* medium) {
  gInstalled.store(medium, std::memory_order_release);
}

}  // namespace eng
