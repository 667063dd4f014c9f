#pragma once

#include <functional>
#include <mutex>

#include "sdk/ads/AdTypes.h"

namespace sdk {

// A loaded rewarded ad. Called on the main thread; its events and the reward come on the
// SDK's thread.
class RewardedAd {
 public:
  using RewardCallback = std::function<void(const Reward&)>;
  struct Events {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToOpen;
  };

  virtual ~RewardedAd() = default;
  virtual bool CanShowAd() const = 0;
  // `earned` runs when the player has earned the reward; nothing runs when the ad closes
  // early or fails.
  virtual void Show(RewardCallback earned) = 0;
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;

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
