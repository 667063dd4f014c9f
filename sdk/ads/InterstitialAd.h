#pragma once

#include <functional>
#include <mutex>

#include "sdk/ads/AdTypes.h"

namespace sdk {

// A loaded full-screen ad. Called on the main thread; its events come on the SDK's thread.
class InterstitialAd {
 public:
  struct Events {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToOpen;
  };

  virtual ~InterstitialAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  // Frees the ad; it can no longer be shown.
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;

  // Attaches the handlers (replacing earlier ones).
  void SetEvents(Events events) {
    std::lock_guard<std::mutex> lock(_eventsMutex);
    _events = std::move(events);
  }

 protected:
  Events events() const {
    std::lock_guard<std::mutex> lock(_eventsMutex);
    return _events;
  }

 private:
  mutable std::mutex _eventsMutex;
  Events _events;
};

}  // namespace sdk
