/*
 * Holds the one process-wide pointer through which the game reaches its ads SDK. While none is
 * installed, `Get` hands out a fallback that accepts each call and drops completions without
 * running them, so callers must not wait on one to go on.
 */
#include "sdk/ads/MobileAds.h"

#include <atomic>

namespace sdk {

namespace {

class NoBanner : public BannerView {
 public:
  void LoadAd(const AdRequest&) override {}
  void Show() override {}
  void Hide() override {}
  void Destroy() override {}
};

// No ads SDK on this platform: nothing starts, nothing loads.
class NoAds : public MobileAds {
 public:
  void SetiOSAppPauseOnBackground(bool) override {}
  void Initialize(InitDone) override {}
  void SetRequestConfiguration(const RequestConfiguration&) override {}
  void LoadInterstitialAd(const std::string&, const AdRequest&, InterstitialLoaded) override {}
  void LoadRewardedAd(const std::string&, const AdRequest&, RewardedLoaded) override {}
  std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override {
    // A real object rather than null, so callers can use the banner without a check.
    return std::make_shared<NoBanner>();
  }
  bool IsNetworkReachable() const override { return false; }
};

std::atomic<MobileAds*> gAds{nullptr};

}  // namespace

MobileAds& MobileAds::Get() {
  static NoAds none;
  // Pairs with the release store in `Install`, so a thread that sees the pointer also sees the SDK
  // fully built.
  MobileAds* a = gAds.load(std::memory_order_acquire);
  return a ? *a : none;
}

void MobileAds::Install(MobileAds* ads) { gAds.store(ads, std::memory_order_release); }

}  // namespace sdk
