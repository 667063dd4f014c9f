#pragma once

// The ad service: consent, the start of the ads SDK, the interstitial, banner and rewarded
// ads, and the store-review request that may follow an end-of-game interstitial. One
// process-wide object, made by the title scene and kept across scene changes. Its
// definition is split by concern:
//   services/AdManager.cpp        creation, consent, the SDK's start
//   services/AdManagerAds.cpp     interstitial, rewarded and banner ads
//   services/AdManagerReview.cpp  the review request
//
// Threads: the SDKs call back on their own threads. Every completion and ad event is handed
// to the main-thread queue before it touches this object, and there runs the steps it stands
// for, in their order; so the fields below are the main thread's. The flags that other
// threads might read are atomic.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/review/ReviewManager.h"
#include "services/ActionEvent.h"
#include "services/MainThreadDispatcher.h"

class AdManager : public eng::Behaviour {
 public:
  static constexpr const char* kObjectName = "AdManager";
  using RewardHandler = std::function<void(const sdk::Reward&)>;

  // ---- Fields, in the order of the service's description ----
  static inline eng::Handle<AdManager> instance;
  // Raised when an interstitial flow ends (closed, failed to open, not ready).
  static inline ActionEvent OnAdClosed;
  std::atomic<bool> isAdMobInitialized{false};
  std::string adUnitID_interstitial;
  std::string adUnitID_banner;
  std::string adUnitID_reward;
  std::shared_ptr<sdk::BannerView> _bannerView;
  std::shared_ptr<sdk::RewardedAd> _rewardedAd;
  std::shared_ptr<sdk::InterstitialAd> interstitialAd;
  // Whether the current interstitial flow ends with the review request.
  static inline std::atomic<bool> openReviewRequestAfterAd{false};
  static inline std::atomic<bool> isReviewRequestPopupShown{false};
  std::string Pref_UserReviewCheck = "Pref_UserReviewCheck";

  // The unit ids come from the build's configuration.
  AdManager();

  // Makes the object "AdManager" with the service unless one exists; returns the service.
  static AdManager* CreateIfMissing();

  // ---- Start-up and consent ----
  void Awake() override;
  void Start() override;
  void setupUmpAndAds();
  void OnConsentInfoUpdated(const std::optional<sdk::FormError>& consentError);
  void StartMobileAds();
  void PrepareAllAds();
  // Runs `onInitialized` once the ads SDK has started: at once when it has, else on the main
  // thread after a start of its own. Only when the consent framework allows ad requests; when
  // it does not, the SDK is left alone and `onInitialized` runs at once.
  void EnsureMobileAdsInitialized(std::function<void()> onInitialized);
  // Shows the consent form again so that the player can change the choice (the settings'
  // "Privacy choices"). The new choice holds at once: allowed, the ads start as on first
  // consent (the SDK's start, or all three loads when it has started); refused, they stop
  // (WithdrawAds).
  void ShowPrivacyOptionsForm();
  // Whether the consent framework allows ad requests now. No ad is requested, loaded or
  // shown without it.
  static bool AdsAllowed();

  // ---- Interstitial, rewarded and banner ads ----
  void ShowFullBanner(float delay, bool gameOver);
  // True when the rewarded ad is now showing. `callback` runs on the SDK's thread when the
  // reward is earned. `onNoReward` (optional) runs on the main thread when the ad then closes
  // or fails without having granted the reward.
  bool ShowRewardAd(RewardHandler callback, std::function<void()> onNoReward = {});
  void ShowBannerAd();
  void HideBannerAd();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void LoadBannerAd();
  void CreateBannerView();
  void DestroyBannerAd();

  // ---- Review request ----
  // While the play scene has a board in play (set by it, on the main thread), a review
  // request that falls due waits: its dialog would take a tap meant for the board. The play
  // scene hands it on with ReleaseWaitingReview when that board ends or the scene goes.
  static inline bool boardInPlay = false;
  void ReleaseWaitingReview();
  bool reviewWaiting() const { return _reviewWaiting; }
  void RequestAppReview();
  void OnRequestReviewPositive(const std::string& message);
  void OnRequestReviewNegative(const std::string& message);

  // Observers of the game's calls, for the driver's events and for tests.
  static inline std::function<void(float delay, bool gameOver)> onShowFullBanner;
  static inline std::function<void()> onHideBannerAd;
  // Back to a fresh process: a new game in the same process (tests).
  static void ResetProcessState();

 private:
  bool _reviewWaiting = false;
  // Consent was withdrawn: the banner is hidden and destroyed, the loaded ads are freed and
  // loads still in flight are dropped when they complete; an ad on screen closes as usual
  // and is not followed by another.
  void WithdrawAds();
  void _showFullBanner();
  // Step two of the interstitial flow, once the SDK has started.
  void ShowInterstitialIfReady();
  // The end of an interstitial flow: OnAdClosed, then the review request if chosen.
  void EndInterstitialFlow();
  void RegisterReloadHandler(const std::shared_ptr<sdk::InterstitialAd>& ad);
  void RegisterRewardAdEventHandlers(const std::shared_ptr<sdk::RewardedAd>& ad);
  // The rewarded ad closed or failed: tells the caller of ShowRewardAd if no reward came.
  void EndRewardedShow(const sdk::RewardedAd* ad);
  bool IsNetworkAvailable() const;
  static sdk::AdRequest CreateAdRequest() { return {}; }

  // An SDK completion that runs `work` on the main thread, on this service if it still
  // exists. Made on the main thread; called on any.
  template <class Work>
  auto OnMain(Work work) {
    return [self = eng::Handle<AdManager>(this), work = std::move(work)](const auto&... args) {
      MainThreadDispatcher::Enqueue([self, work, args...] {
        if (AdManager* m = self.get()) work(*m, args...);
      });
    };
  }

  // The rewarded ad being shown for a ShowRewardAd call.
  struct RewardedShow {
    const sdk::RewardedAd* ad = nullptr;
    std::shared_ptr<std::atomic<bool>> earned;
    std::function<void()> onNoReward;
  };
  std::optional<RewardedShow> _rewardedShow;
  // Counts consent withdrawals: a load requested before the latest one is dropped.
  int _consentEpoch = 0;
  std::shared_ptr<sdk::ReviewManager> _reviewManager;
};
