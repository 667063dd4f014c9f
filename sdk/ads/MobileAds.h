#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/AdTypes.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"

namespace sdk {

// The mobile ads SDK. Called on the main thread; completions come later, on the SDK's thread.
class MobileAds {
 public:
  using InitDone = std::function<void(const InitializationStatus&)>;
  using InterstitialLoaded =
      std::function<void(std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>& error)>;
  using RewardedLoaded =
      std::function<void(std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error)>;

  virtual ~MobileAds() = default;
  // iOS only: the app pauses while an ad covers it. Other platforms ignore it.
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  virtual void Initialize(InitDone done) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  // `done` gets the ad, or none and the error.
  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  InterstitialLoaded done) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                              RewardedLoaded done) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  // False when the platform reports that the network cannot be reached.
  virtual bool IsNetworkReachable() const = 0;

  // The installed SDK; until one is installed, one that never completes anything. The caller
  // keeps ownership; null removes it.
  static MobileAds& Get();
  static void Install(MobileAds* ads);
};

}  // namespace sdk
