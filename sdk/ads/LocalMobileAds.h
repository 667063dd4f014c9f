#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "sdk/ads/MobileAds.h"

namespace sdk {

// The ads SDK of the desktop and web builds: house ads for sibling games drawn in the window.
// An interstitial covers the window and can be closed after 2 s; a rewarded ad counts down
// 5 s and then grants its reward (closing it earlier grants nothing); the banner is a
// standard-size strip at the bottom. Starting and loading take a short while, as a real
// network would; completions and ad events come through the installed delivery.
class LocalMobileAds : public MobileAds {
 public:
  struct HouseAd {
    std::string title;
    std::string tagline;
    eng::Color bottom, top;
  };
  static constexpr float kInterstitialCloseAfter = 2.0f;
  static constexpr float kRewardAfter = 5.0f;

  LocalMobileAds();

  void SetiOSAppPauseOnBackground(bool pause) override;
  void Initialize(InitDone done) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          InterstitialLoaded done) override;
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                      RewardedLoaded done) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                               AdPosition position) override;
  bool IsNetworkReachable() const override;

  // The network as the player's machine has it (the desktop's is always up; tests cut it).
  void SetNetworkReachable(bool reachable) { _network = reachable; }

 private:
  HouseAd NextHouseAd();
  std::vector<HouseAd> _houseAds;
  std::atomic<unsigned> _next{0};
  std::atomic<bool> _network{true};
};

}  // namespace sdk
