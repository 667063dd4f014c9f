#pragma once

#include <memory>
#include <string>

#include "sdk/ads/MobileAds.h"
#include "sdk/platform/ScriptedState.h"

namespace sdk {

// The ads SDK as the script sets it (`network`, `ads.interstitial`, `ads.rewarded`). Loads and
// the start complete through the installed delivery; a shown ad stays on screen until the
// script closes or fails it (or grants the reward of a rewarded one).
class ScriptedMobileAds : public MobileAds {
 public:
  explicit ScriptedMobileAds(std::shared_ptr<ScriptedState> state) : _state(std::move(state)) {}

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

 private:
  std::shared_ptr<ScriptedState> _state;
};

}  // namespace sdk
