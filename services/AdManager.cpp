/*
 * Brings the ad service up and keeps it in step with the player's consent. Start-up is a chain:
 * consent update, consent form, start of the ads SDK, then the three loads, with each step begun
 * from the completion of the one before it on the main thread. An error or a refusal stops the
 * chain where it stands. Two later entries can pick it up again: a show that finds the SDK not
 * started, and the privacy form.
 */
#include "services/AdManager.h"

#include "BuildConfig.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "sdk/ads/ConsentInformation.h"
#include "sdk/ads/MobileAds.h"
#include "services/AlertDialogManager.h"

AdManager::AdManager()
    : adUnitID_interstitial(BP_AD_UNIT_INTERSTITIAL),
      adUnitID_banner(BP_AD_UNIT_BANNER),
      adUnitID_reward(BP_AD_UNIT_REWARDED) {}

AdManager* AdManager::CreateIfMissing() {
  eng::World& world = eng::World::Get();
  // An object of that name counts as the service; the handle returned for it is the one Awake
  // stored.
  if (world.Find(kObjectName)) return instance.get();
  eng::GameObject* obj = world.Create(kObjectName);
  return obj->AddComponent<AdManager>();
}

// Creation of the service.
void AdManager::Awake() {
  instance = this;
  eng::World::Get().DontDestroyOnLoad(gameObject());
  // Done before Start makes the first SDK call, since the completions of those calls are queued on
  // the dispatcher.
  MainThreadDispatcher::Instance();
  AlertDialogManager::Initialize();
}

// Before the service's first frame.
void AdManager::Start() {
  sdk::MobileAds::Get().SetiOSAppPauseOnBackground(true);
  setupUmpAndAds();
}

void AdManager::setupUmpAndAds() {
  const sdk::ConsentRequestParameters request;
  sdk::ConsentInformation::Get().Update(
      request, OnMain([](AdManager& m, const std::optional<sdk::FormError>& error) {
        m.OnConsentInfoUpdated(error);
      }));
}

void AdManager::OnConsentInfoUpdated(const std::optional<sdk::FormError>& consentError) {
  // Start-up ends here without a form. EnsureMobileAdsInitialized can still start the SDK later if
  // ad requests are allowed by then.
  if (consentError) {
    eng::Log::Error(consentError->ToString());
    return;
  }
  sdk::ConsentInformation::Get().LoadAndShowConsentFormIfRequired(
      OnMain([](AdManager& m, const std::optional<sdk::FormError>& formError) {
        if (formError) {
          eng::Log::Error(formError->ToString());
          return;
        }
        // A form that finished without an error may still have been answered with a refusal.
        if (!sdk::ConsentInformation::Get().CanRequestAds()) return;
        MainThreadDispatcher::Enqueue([self = eng::Handle<AdManager>(&m)] {
          if (AdManager* s = self.get()) s->StartMobileAds();
        });
      }));
}

void AdManager::StartMobileAds() {
  sdk::MobileAds& ads = sdk::MobileAds::Get();
  // The completion goes through the main-thread queue, so the request configuration below is set
  // before the loads begin.
  ads.Initialize(OnMain([](AdManager& m, const sdk::InitializationStatus&) {
    m.isAdMobInitialized = true;
    m.PrepareAllAds();
  }));
  ads.SetRequestConfiguration(sdk::RequestConfiguration{});
}

void AdManager::PrepareAllAds() {
  LoadInterstitialAd();
  LoadBannerAd();
  LoadRewardedAd();
}

void AdManager::EnsureMobileAdsInitialized(std::function<void()> onInitialized) {
  if (isAdMobInitialized) {
    if (onInitialized) onInitialized();
    return;
  }
  // Without the player's consent the SDK stays off; the caller goes on as if no ad were ready.
  if (!sdk::ConsentInformation::Get().CanRequestAds()) {
    eng::Log::Info("MobileAds not started: the consent framework does not allow ad requests.");
    // Called even so, because an interstitial flow waits on it: it finds ads not allowed and still
    // raises OnAdClosed.
    if (onInitialized) onInitialized();
    return;
  }
  sdk::MobileAds::Get().Initialize(OnMain(
      [onInitialized = std::move(onInitialized)](AdManager& m, const sdk::InitializationStatus&) {
        m.isAdMobInitialized = true;
        m.PrepareAllAds();
        eng::Log::Info("MobileAds 초기화 재시도 성공");
        // Queued after the loads are requested, which need not have finished when it runs.
        MainThreadDispatcher::Enqueue([onInitialized] {
          if (onInitialized) onInitialized();
        });
      }));
}

void AdManager::ShowPrivacyOptionsForm() {
  sdk::ConsentInformation::Get().ShowPrivacyOptionsForm(
      OnMain([](AdManager& m, const std::optional<sdk::FormError>& formError) {
        if (formError) {
          eng::Log::Error(formError->ToString());
          return;
        }
        // Consent is read afresh, as the form reports errors and not the choice.
        if (!AdsAllowed()) {
          m.WithdrawAds();
        } else if (!m.isAdMobInitialized) {
          m.StartMobileAds();
        } else {
          m.PrepareAllAds();
        }
      }));
}

bool AdManager::AdsAllowed() { return sdk::ConsentInformation::Get().CanRequestAds(); }

void AdManager::WithdrawAds() {
  eng::Log::Info("Ads stopped: the player's consent does not allow ad requests.");
  // A load asked for at epoch 0 now finds 1 and is dropped; one asked for after a new consent
  // carries 1 and is kept.
  ++_consentEpoch;
  HideBannerAd();
  DestroyBannerAd();
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd = nullptr;
  }
  if (_rewardedAd) {
    _rewardedAd->Destroy();
    _rewardedAd = nullptr;
  }
}

void AdManager::ResetProcessState() {
  // The state cleared here is static and outlives the service object, so it has to be reset by
  // hand.
  instance = nullptr;
  OnAdClosed.Reset();
  openReviewRequestAfterAd = false;
  isReviewRequestPopupShown = false;
  boardInPlay = false;
  onShowFullBanner = nullptr;
  onHideBannerAd = nullptr;
  AlertDialogManager::Reset();
  MainThreadDispatcher::Reset();
}
