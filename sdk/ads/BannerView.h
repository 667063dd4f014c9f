#pragma once

#include "sdk/ads/AdTypes.h"

namespace sdk {

// A banner strip at a fixed place on the screen. Main thread only. A loaded banner shows
// unless it has been hidden.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

}  // namespace sdk
