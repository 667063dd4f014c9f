/*
 * Plays the ads SDK from outcomes in the shared state: a load notes the outcome when it is
 * requested, then hands over an ad or an error through the delivery. Showing a full-screen ad
 * pushes an entry of closures onto the state's stack, which the script later uses to close it,
 * fail it or grant its reward. Banners instead write one status, which belongs to the latest view
 * made. The game's handlers are called with neither the ad's lock nor the state's held.
 */
#include "sdk/platform/ScriptedMobileAds.h"

#include <functional>
#include <string>
#include <utility>

#include "sdk/core/Delivery.h"

namespace sdk {

namespace {

constexpr double kLoadSeconds = 0.8;

AdError ScriptedError(int code, const std::string& message) { return {code, "scripted", message}; }

// What both full-screen ads do: shown at most once and not after Destroy; a scripted failure
// to open is reported later; otherwise the ad stays on screen until the script closes or fails
// it. `Self` is the ad's own class, for the handlers to keep it alive.
template <class Ad, class Self>
class ScriptedFullScreenAd : public Ad, public std::enable_shared_from_this<Self> {
 public:
  ScriptedFullScreenAd(std::shared_ptr<ScriptedState> state, bool failsToOpen, std::string id)
      : _state(std::move(state)), _failsToOpen(failsToOpen), _id(std::move(id)) {}

  bool CanShowAd() const override {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_shown && !_destroyed;
  }
  void Destroy() override {
    std::lock_guard<std::mutex> lock(_mutex);
    _destroyed = true;
  }
  ResponseInfo GetResponseInfo() const override { return {_id, "scripted"}; }

 protected:
  // Reports "<kind>.show" and puts the ad on screen, `extra` adding to what the script can do
  // with it; false when the ad cannot be shown or fails to open (its failure is on its way).
  bool BeginShow(const std::string& kind,
                 const std::function<void(ScriptedState::ShowingAd&)>& extra = {}) {
    // Reported before the checks, so the observer also hears of a show that is then refused.
    _state->Report("ad", kind + ".show");
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_shown || _destroyed) return false;
      // Set before the ad is known to open: one that fails to open is used up too, and CanShowAd
      // stays false from here on.
      _shown = true;
    }
    std::shared_ptr<Self> self = this->shared_from_this();
    if (_failsToOpen) {
      // The handler is looked up when the task runs, so one set after Show still counts; the
      // captured self keeps the ad alive until then.
      Delivery::Get().Post(0, [self] {
        if (auto f = self->events().failedToOpen) f(ScriptedError(1, "The ad could not be shown."));
      });
      return false;
    }
    std::lock_guard<std::mutex> lock(_state->mutex);
    ScriptedState::ShowingAd showing;
    showing.kind = kind;
    showing.close = [self] {
      if (auto f = self->events().closed) f();
    };
    showing.fail = [self] {
      if (auto f = self->events().failedToOpen) f(ScriptedError(1, "The ad stopped showing."));
    };
    // Runs under the state's lock, so it must only fill in the entry and not call Report or
    // anything else that takes that lock.
    if (extra) extra(showing);
    _state->showing.push_back(std::move(showing));
    return true;
  }

 private:
  std::shared_ptr<ScriptedState> _state;
  // Fixed when the ad was loaded, so a later change of the platform key does not alter how this ad
  // opens.
  const bool _failsToOpen;
  const std::string _id;
  mutable std::mutex _mutex;
  bool _shown = false, _destroyed = false;
};

class ScriptedInterstitial : public ScriptedFullScreenAd<InterstitialAd, ScriptedInterstitial> {
 public:
  using ScriptedFullScreenAd::ScriptedFullScreenAd;

  void Show() override {
    if (!BeginShow("interstitial")) return;
    auto self = shared_from_this();
    // The entry is already on the stack here, so the script can close the ad even before the game
    // hears that it opened.
    Delivery::Get().Post(0, [self] {
      if (auto f = self->events().opened) f();
    });
  }
};

class ScriptedRewarded : public ScriptedFullScreenAd<RewardedAd, ScriptedRewarded> {
 public:
  using ScriptedFullScreenAd::ScriptedFullScreenAd;

  void Show(RewardCallback earned) override {
    // Granted once, however often the script asks.
    auto granted = std::make_shared<bool>(false);
    // The reference captures hold because BeginShow calls this lambda before it returns or not at
    // all. When the ad does not open, the reward callback is dropped uncalled.
    const bool shown = BeginShow("rewarded", [&](ScriptedState::ShowingAd& showing) {
      showing.reward = [earned = std::move(earned), granted] {
        // RewardAd copies this closure for each grant, so the flag sits behind a shared pointer; a
        // bool captured by value would start at false in every copy.
        if (*granted) return;
        *granted = true;
        if (earned) earned(Reward{"retry", 1});
      };
    });
    if (!shown) return;
    auto self = shared_from_this();
    Delivery::Get().Post(0, [self] {
      // One copy of the handlers serves all three calls, so a handler that changes the ad's events
      // does not affect the calls after it.
      const Events e = self->events();
      if (e.opened) e.opened();
      if (e.impressionRecorded) e.impressionRecorded();
      if (e.paid) e.paid(AdValue{1500, "USD"});
    });
  }
};

class ScriptedBanner : public BannerView {
 public:
  ScriptedBanner(std::shared_ptr<ScriptedState> state, uint64_t id)
      : _state(std::move(state)), _id(id) {}

  void LoadAd(const AdRequest&) override {
    _state->Report("ad", "banner.load");
    // Report takes this same lock, which is not recursive, so it has to be called before the lock
    // is held.
    std::lock_guard<std::mutex> lock(_state->mutex);
    _loaded = true;
    Publish();
  }
  void Show() override {
    _state->Report("ad", "banner.show");
    std::lock_guard<std::mutex> lock(_state->mutex);
    _visible = true;
    Publish();
  }
  void Hide() override {
    _state->Report("ad", "banner.hide");
    std::lock_guard<std::mutex> lock(_state->mutex);
    _visible = false;
    Publish();
  }
  void Destroy() override {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _destroyed = true;
    Publish();
  }

 private:
  // Under the state's lock. Only the latest banner view is the one on screen.
  void Publish() {
    if (_state->bannerOwner != _id) return;
    // Destroyed wins over the other flags: a later Show or LoadAd on this view leaves the status
    // at None.
    if (_destroyed) {
      _state->banner = ScriptedState::Banner::None;
    } else {
      // A view starts out visible, so loading alone gives Shown. Hide before the load keeps it
      // Hidden afterwards, until Show is called.
      _state->banner =
          _loaded && _visible ? ScriptedState::Banner::Shown : ScriptedState::Banner::Hidden;
    }
  }
  std::shared_ptr<ScriptedState> _state;
  const uint64_t _id;
  bool _loaded = false, _visible = true, _destroyed = false;
};

}  // namespace

void ScriptedMobileAds::SetiOSAppPauseOnBackground(bool) {}

void ScriptedMobileAds::Initialize(InitDone done) {
  _state->Report("ad", "sdk.init");
  Delivery::Get().Post(0.5, [done = std::move(done)] {
    if (done) done(InitializationStatus{});
  });
}

void ScriptedMobileAds::SetRequestConfiguration(const RequestConfiguration&) {}

void ScriptedMobileAds::LoadInterstitialAd(const std::string&, const AdRequest&,
                                           InterstitialLoaded done) {
  _state->Report("ad", "interstitial.load");
  ScriptedState::AdOutcome outcome;
  std::string id;
  {
    std::lock_guard<std::mutex> lock(_state->mutex);
    // Read at the request, so a key changed while the load is under way affects only later loads.
    outcome = _state->interstitial;
    id = "interstitial-" + std::to_string(_state->nextId++);
  }
  auto state = _state;
  Delivery::Get().Post(kLoadSeconds, [state, outcome, id, done = std::move(done)] {
    if (!done) return;
    if (outcome == ScriptedState::AdOutcome::LoadError) {
      done(nullptr, ScriptedError(3, "No fill."));
      return;
    }
    // A show error still loads normally: the ad arrives without an error and carries the flag that
    // makes its Show fail.
    done(std::make_shared<ScriptedInterstitial>(state,
                                                outcome == ScriptedState::AdOutcome::ShowError, id),
         std::nullopt);
  });
}

void ScriptedMobileAds::LoadRewardedAd(const std::string&, const AdRequest&, RewardedLoaded done) {
  _state->Report("ad", "rewarded.load");
  ScriptedState::AdOutcome outcome;
  std::string id;
  {
    std::lock_guard<std::mutex> lock(_state->mutex);
    outcome = _state->rewarded;
    // The counter is shared by both ad kinds and the banners: from a fresh state, an interstitial
    // load followed by a rewarded one gives "interstitial-1" and "rewarded-2".
    id = "rewarded-" + std::to_string(_state->nextId++);
  }
  auto state = _state;
  Delivery::Get().Post(kLoadSeconds, [state, outcome, id, done = std::move(done)] {
    if (!done) return;
    if (outcome == ScriptedState::AdOutcome::LoadError) {
      done(nullptr, ScriptedError(3, "No fill."));
      return;
    }
    done(std::make_shared<ScriptedRewarded>(state, outcome == ScriptedState::AdOutcome::ShowError,
                                            id),
         std::nullopt);
  });
}

std::shared_ptr<BannerView> ScriptedMobileAds::CreateBannerView(const std::string&, AdSize,
                                                                AdPosition) {
  std::lock_guard<std::mutex> lock(_state->mutex);
  const uint64_t id = _state->nextId++;
  // The new view takes over the shared status at once. An older view still alive keeps its own
  // flags, but its calls no longer change the status.
  _state->bannerOwner = id;
  _state->banner = ScriptedState::Banner::Hidden;
  return std::make_shared<ScriptedBanner>(_state, id);
}

bool ScriptedMobileAds::IsNetworkReachable() const {
  std::lock_guard<std::mutex> lock(_state->mutex);
  return _state->network;
}

}  // namespace sdk
