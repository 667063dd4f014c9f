/*
 * Loads, shows and replaces the three kinds of ad. An interstitial flow runs from ShowFullBanner
 * through a delay and the SDK's start to the show, and ends in EndInterstitialFlow whether or not
 * an ad appeared. Each full-screen ad gets its event handlers when its load completes; its closed
 * and failed events request the next ad and then finish the current show. The banner works
 * differently: one view is kept, loaded hidden, and shown or hidden on request.
 */
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/ConsentInformation.h"
#include "sdk/ads/MobileAds.h"
#include "services/AdManager.h"

void AdManager::ShowFullBanner(float delay, bool gameOver) {
  eng::Log::Info("Ad : ShowFullBanner");
  if (onShowFullBanner) onShowFullBanner(delay, gameOver);
  // A stored value above 0 rules the review request out; a missing one reads as 0 and leaves it
  // possible.
  const int reviewed = eng::Prefs::plain().GetInt(Pref_UserReviewCheck, 0);
  // In this order: the random value is drawn only when the first three hold.
  openReviewRequestAfterAd =
      gameOver && reviewed <= 0 && !isReviewRequestPopupShown && eng::Random::Value() > 0.5f;
  // The review choice is already made here and is read only when the flow ends.
  Invoke("_showFullBanner", delay, &AdManager::_showFullBanner);
}

void AdManager::_showFullBanner() {
  // The SDK's start may finish much later, so the service is looked up again through its handle.
  EnsureMobileAdsInitialized([self = eng::Handle<AdManager>(this)] {
    if (AdManager* m = self.get()) m->ShowInterstitialIfReady();
  });
}

void AdManager::ShowInterstitialIfReady() {
  // Consent is asked again because it can change during the delay or the SDK's start.
  if (AdsAllowed() && interstitialAd && interstitialAd->CanShowAd()) {
    eng::Log::Info("Showing interstitial ad.");
    // The flow stays open here; the ad's closed or failedToOpen handler ends it.
    interstitialAd->Show();
    return;
  }
  eng::Log::Error("Interstitial ad is not ready yet.");
  // No load without a started SDK: that happens only when consent kept it off.
  if (isAdMobInitialized) LoadInterstitialAd();
  // With no ad on screen no event will come, so the flow must end here or OnAdClosed would not be
  // raised.
  EndInterstitialFlow();
}

void AdManager::EndInterstitialFlow() {
  OnAdClosed.Raise();
  // Read after the subscribers have run, then held back one second.
  if (openReviewRequestAfterAd) Invoke("RequestAppReview", 1.0f, &AdManager::RequestAppReview);
}

void AdManager::LoadInterstitialAd() {
  // Freed before the consent check, so a refusal leaves no old ad behind to be shown.
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd = nullptr;
  }
  if (!AdsAllowed()) {
    eng::Log::Info("Not loading the interstitial ad: the consent does not allow ad requests.");
    return;
  }
  eng::Log::Info("Loading the interstitial ad.");
  // The epoch is copied at the request. If consent is withdrawn and given again while the load is
  // under way, the numbers still differ and the ad is dropped.
  sdk::MobileAds::Get().LoadInterstitialAd(
      adUnitID_interstitial, CreateAdRequest(),
      OnMain([epoch = _consentEpoch](AdManager& m, const std::shared_ptr<sdk::InterstitialAd>& ad,
                                     const std::optional<sdk::AdError>& error) {
        if (epoch != m._consentEpoch) {
          if (ad) ad->Destroy();  // asked for before consent was withdrawn
          return;
        }
        // An ad that arrives together with an error counts as failed. Nothing retries from here;
        // the next attempt comes with a later flow or PrepareAllAds.
        if (!ad || error) {
          eng::Log::Error("interstitial ad failed to load an ad with error : " +
                          (error ? error->ToString() : std::string("no ad")));
          if (ad) ad->Destroy();
          return;
        }
        eng::Log::Info("Interstitial ad loaded with response : " +
                       ad->GetResponseInfo().ToString());
        // Loads are not merged: the latest to complete is kept, the one it replaces freed.
        if (m.interstitialAd && m.interstitialAd != ad) m.interstitialAd->Destroy();
        // Kept and given its handlers in one main-thread step, so a show cannot find it without
        // them.
        m.interstitialAd = ad;
        m.RegisterReloadHandler(ad);
      }));
}

void AdManager::RegisterReloadHandler(const std::shared_ptr<sdk::InterstitialAd>& ad) {
  sdk::InterstitialAd::Events events;
  events.opened =
      OnMain([](AdManager&) { eng::Log::Info("Interstitial ad full screen content opened."); });
  events.closed = OnMain([](AdManager& m) {
    eng::Log::Info("Interstitial Ad full screen content closed.");
    // The shown ad is freed and its successor requested first, so OnAdClosed subscribers run with
    // the next load already asked for.
    m.LoadInterstitialAd();
    m.EndInterstitialFlow();
  });
  events.failedToOpen = OnMain([](AdManager& m, const sdk::AdError& error) {
    eng::Log::Error("Interstitial ad failed to open full screen content with error : " +
                    error.ToString());
    m.LoadInterstitialAd();
    m.EndInterstitialFlow();
  });
  ad->SetEvents(std::move(events));
}

void AdManager::LoadRewardedAd() {
  if (_rewardedAd) {
    // The old ad goes first, as with the interstitial, so ShowRewardAd returns false until the new
    // load completes.
    _rewardedAd->Destroy();
    _rewardedAd = nullptr;
  }
  if (!AdsAllowed()) return;
  eng::Log::Info("Loading the rewarded ad.");
  sdk::MobileAds::Get().LoadRewardedAd(
      adUnitID_reward, CreateAdRequest(),
      OnMain([epoch = _consentEpoch](AdManager& m, const std::shared_ptr<sdk::RewardedAd>& ad,
                                     const std::optional<sdk::AdError>& error) {
        // Same rule as for interstitials: a load requested before a withdrawal is freed on
        // arrival.
        if (epoch != m._consentEpoch) {
          if (ad) ad->Destroy();
          return;
        }
        if (!ad || error) {
          eng::Log::Error("Rewarded ad failed to load an ad with error : " +
                          (error ? error->ToString() : std::string("no ad")));
          if (ad) ad->Destroy();
          return;
        }
        eng::Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
        if (m._rewardedAd && m._rewardedAd != ad) m._rewardedAd->Destroy();
        m._rewardedAd = ad;
        m.RegisterRewardAdEventHandlers(ad);
      }));
}

void AdManager::RegisterRewardAdEventHandlers(const std::shared_ptr<sdk::RewardedAd>& ad) {
  // Serves as an identity and is only compared. A shared pointer captured in the ad's own events
  // could keep the ad alive through itself.
  const sdk::RewardedAd* which = ad.get();
  sdk::RewardedAd::Events events;
  events.paid = OnMain([](AdManager&, const sdk::AdValue& value) {
    eng::Log::Info("Rewarded ad paid " + std::to_string(value.value) + " " + value.currencyCode +
                   ".");
  });
  events.impressionRecorded =
      OnMain([](AdManager&) { eng::Log::Info("Rewarded ad recorded an impression."); });
  events.clicked = OnMain([](AdManager&) { eng::Log::Info("Rewarded ad was clicked."); });
  events.opened =
      OnMain([](AdManager&) { eng::Log::Info("Rewarded ad full screen content opened."); });
  events.closed = OnMain([which](AdManager& m) {
    eng::Log::Info("Rewarded ad full screen content closed.");
    // This clears _rewardedAd, so the show is matched by the captured pointer and not by that
    // field.
    m.LoadRewardedAd();
    m.EndRewardedShow(which);
  });
  events.failedToOpen = OnMain([which](AdManager& m, const sdk::AdError& error) {
    eng::Log::Error("Rewarded ad failed to open full screen content with error : " +
                    error.ToString());
    m.LoadRewardedAd();
    m.EndRewardedShow(which);
  });
  ad->SetEvents(std::move(events));
}

// When any check fails, neither callback is kept or called; the false result is the caller's only
// answer.
bool AdManager::ShowRewardAd(RewardHandler callback, std::function<void()> onNoReward) {
  if (!AdsAllowed()) return false;
  if (!IsNetworkAvailable()) return false;
  if (!_rewardedAd) return false;
  if (!_rewardedAd->CanShowAd()) return false;
  auto earned = std::make_shared<std::atomic<bool>>(false);
  // Recorded before Show, so an event that follows at once finds the show it belongs to.
  _rewardedShow = RewardedShow{_rewardedAd.get(), earned, std::move(onNoReward)};
  _rewardedAd->Show([earned, callback = std::move(callback)](const sdk::Reward& reward) {
    // Set directly on the calling thread, not through the queue, and before the callback. It is
    // atomic because EndRewardedShow reads it on the main thread.
    earned->store(true);
    if (callback) callback(reward);
  });
  return true;
}

void AdManager::EndRewardedShow(const sdk::RewardedAd* ad) {
  // Ignores events of another ad, and a second end for the same show, whose record is gone by
  // then.
  if (!_rewardedShow || _rewardedShow->ad != ad) return;
  // Moved out and cleared before the callback, so onNoReward may start a new show without its
  // record being wiped.
  RewardedShow show = std::move(*_rewardedShow);
  _rewardedShow.reset();
  if (!show.earned->load() && show.onNoReward) show.onNoReward();
}

bool AdManager::IsNetworkAvailable() const { return sdk::MobileAds::Get().IsNetworkReachable(); }

void AdManager::LoadBannerAd() {
  if (!AdsAllowed()) return;
  // An existing view is reused, so repeated loads do not create more banners.
  if (!_bannerView) CreateBannerView();
  const sdk::AdRequest request = CreateAdRequest();
  eng::Log::Info("Loading banner ad.");
  _bannerView->LoadAd(request);
  // A loaded banner stays hidden until ShowBannerAd. A reload therefore also hides one that was
  // showing.
  HideBannerAd();
}

void AdManager::CreateBannerView() {
  eng::Log::Info("Creating banner view");
  // Destroys the old view before making another, so the service holds at most one.
  if (_bannerView) DestroyBannerAd();
  _bannerView = sdk::MobileAds::Get().CreateBannerView(adUnitID_banner, sdk::AdSize::Banner(),
                                                       sdk::AdPosition::Bottom);
}

void AdManager::ShowBannerAd() {
  if (!_bannerView || !AdsAllowed()) return;
  eng::Log::Info("Show banner ad.");
  _bannerView->Show();
}

void AdManager::HideBannerAd() {
  // The observer hears of each call, even when there is no view to hide.
  if (onHideBannerAd) onHideBannerAd();
  if (!_bannerView) return;
  eng::Log::Info("Hide banner ad.");
  _bannerView->Hide();
}

void AdManager::DestroyBannerAd() {
  if (!_bannerView) return;
  eng::Log::Info("Destroying banner ad.");
  _bannerView->Destroy();
  // Cleared so that the next LoadBannerAd makes a new view and a repeated destroy does nothing.
  _bannerView = nullptr;
}
