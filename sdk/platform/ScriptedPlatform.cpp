#include "sdk/platform/ScriptedPlatform.h"

#include <charconv>
#include <utility>

#include "sdk/dialogs/NativeDialogPlugin.h"
#include "sdk/platform/ScriptedReviewManager.h"

namespace sdk {

ScriptedPlatform::ScriptedPlatform()
    : _state(std::make_shared<ScriptedState>()), _consent(_state), _ads(_state), _dialogs(_state) {
  NativeDialogPlugin::Define(_bridge, _dialogs);
}

ScriptedPlatform::~ScriptedPlatform() {
  SetObservers(nullptr, nullptr);
  Uninstall();
  // An ad on screen is kept alive by the state until it closes, and it holds the state in
  // turn: what is still on screen goes with the platform.
  std::vector<ScriptedState::ShowingAd> showing;
  std::vector<ScriptedState::ShownDialog> dialogs;
  {
    std::lock_guard<std::mutex> lock(_state->mutex);
    // Swapped out under the lock but destroyed after its release, as dropping these closures can
    // free ads and whatever the game's callbacks captured.
    showing.swap(_state->showing);
    dialogs.swap(_state->dialogs);
  }
}

void ScriptedPlatform::Install() {
  Delivery::Install(&_delivery);
  ConsentInformation::Install(&_consent);
  MobileAds::Install(&_ads);
  JavaBridge::Install(&_bridge);
  auto state = _state;
  // The factory captures the state and not this object, so a review manager the game keeps does
  // not point back at the platform.
  ReviewManager::InstallFactory([state] { return std::make_shared<ScriptedReviewManager>(state); });
  _installed = true;
}

void ScriptedPlatform::Uninstall() {
  // Makes a repeated call do nothing, so the destructor can follow an explicit Uninstall.
  if (!_installed) return;
  _installed = false;
  // These four slots are cleared only while they still hold this platform's member, so a
  // replacement installed since then stays in place.
  if (&Delivery::Get() == &_delivery) Delivery::Install(nullptr);
  if (&ConsentInformation::Get() == &_consent) ConsentInformation::Install(nullptr);
  if (&MobileAds::Get() == &_ads) MobileAds::Install(nullptr);
  if (&JavaBridge::Get() == &_bridge) JavaBridge::Install(nullptr);
  ReviewManager::InstallFactory(nullptr);
}

const char* ScriptedPlatform::KeyList() {
  return "network 1|0, consent not_required|required|update_error|form_error|denied, "
         "ads.interstitial ok|load_error|show_error, ads.rewarded ok|load_error|show_error, "
         "ads.latency FRAMES, review ok|error, dialogs plugin|missing";
}

std::optional<std::string> ScriptedPlatform::Set(const std::string& key, const std::string& value) {
  // Builds the error text, for example: platform network: "2" is not one of 1, 0.
  auto bad = [&](const char* allowed) {
    return "platform " + key + ": \"" + value + "\" is not one of " + allowed;
  };
  // Writes through a reference into the shared state, so the caller must already hold its lock.
  auto adOutcome = [&](ScriptedState::AdOutcome& out) -> std::optional<std::string> {
    if (value == "ok") {
      out = ScriptedState::AdOutcome::Ok;
    } else if (value == "load_error") {
      out = ScriptedState::AdOutcome::LoadError;
    } else if (value == "show_error") {
      out = ScriptedState::AdOutcome::ShowError;
    } else {
      return bad("ok, load_error, show_error");
    }
    return std::nullopt;
  };
  if (key == "ads.latency") {
    int frames = -1;
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(value.data(), end, frames);
    // The whole text has to be one number in range: "12x" stops short of the end, and "-1",
    // "100001" and an empty value are refused too. A refused value leaves the latency as it was.
    if (ec != std::errc() || p != end || value.empty() || frames < 0 || frames > 100000) {
      return "platform ads.latency: FRAMES must be a whole number from 0 to 100000";
    }
    _delivery.SetLatency(frames);
    return std::nullopt;
  }
  if (key == "dialogs") {
    if (value == "plugin") {
      NativeDialogPlugin::Define(_bridge, _dialogs);
    } else if (value == "missing") {
      _bridge.RemoveClass(NativeDialogPlugin::kClassName);
    } else {
      return bad("plugin, missing");
    }
    return std::nullopt;
  }
  // The two keys above act on the delivery and the bridge; the ones below write the shared state
  // and need its lock.
  std::lock_guard<std::mutex> lock(_state->mutex);
  if (key == "network") {
    if (value != "1" && value != "0") return bad("1, 0");
    _state->network = value == "1";
  } else if (key == "consent") {
    using C = ScriptedState::Consent;
    if (value == "not_required") {
      _state->consent = C::NotRequired;
    } else if (value == "required") {
      _state->consent = C::Required;
    } else if (value == "update_error") {
      _state->consent = C::UpdateError;
    } else if (value == "form_error") {
      _state->consent = C::FormError;
    } else if (value == "denied") {
      _state->consent = C::Denied;
    } else {
      return bad("not_required, required, update_error, form_error, denied");
    }
  } else if (key == "ads.interstitial") {
    return adOutcome(_state->interstitial);
  } else if (key == "ads.rewarded") {
    return adOutcome(_state->rewarded);
  } else if (key == "review") {
    if (value != "ok" && value != "error") return bad("ok, error");
    _state->reviewOk = value == "ok";
  } else {
    return "platform: unknown key \"" + key + "\" (keys: " + KeyList() + ")";
  }
  return std::nullopt;
}

// Taking the entry off the stack before its closure runs means an ad gets a close or a failure but
// not both, and a handler that shows the next ad finds this one already gone.
std::optional<ScriptedState::ShowingAd> ScriptedPlatform::TakeShowingAd() {
  std::lock_guard<std::mutex> lock(_state->mutex);
  if (_state->showing.empty()) return std::nullopt;
  ScriptedState::ShowingAd ad = std::move(_state->showing.back());
  _state->showing.pop_back();
  return ad;
}

std::optional<std::string> ScriptedPlatform::RewardAd() {
  std::function<void()> reward;
  {
    std::lock_guard<std::mutex> lock(_state->mutex);
    if (_state->showing.empty()) return std::string("ad: no full-screen ad is showing");
    if (_state->showing.back().kind != "rewarded") {
      return std::string("ad: the ad showing is an interstitial, which grants no reward");
    }
    // Copied and not taken off the stack: a rewarded ad stays on screen after the grant and still
    // has to be closed or failed.
    reward = _state->showing.back().reward;
  }
  ScriptedDelivery::RunOffThread(reward);
  return std::nullopt;
}

std::optional<std::string> ScriptedPlatform::CloseAd() {
  auto ad = TakeShowingAd();
  if (!ad) return std::string("ad: no full-screen ad is showing");
  ScriptedDelivery::RunOffThread(ad->close);
  return std::nullopt;
}

std::optional<std::string> ScriptedPlatform::FailAd() {
  auto ad = TakeShowingAd();
  if (!ad) return std::string("ad: no full-screen ad is showing");
  ScriptedDelivery::RunOffThread(ad->fail);
  return std::nullopt;
}

bool ScriptedPlatform::AnswerDialog(bool positive, const std::optional<std::string>& message) {
  return _dialogs.Answer(positive, message);
}

std::optional<NativeDialog> ScriptedPlatform::ShowingDialog() const {
  std::lock_guard<std::mutex> lock(_state->mutex);
  if (_state->dialogs.empty()) return std::nullopt;
  return _state->dialogs.back().dialog;
}

std::string ScriptedPlatform::ShowingAd() const {
  std::lock_guard<std::mutex> lock(_state->mutex);
  return _state->showing.empty() ? std::string() : _state->showing.back().kind;
}

std::string ScriptedPlatform::BannerState() const {
  std::lock_guard<std::mutex> lock(_state->mutex);
  switch (_state->banner) {
    case ScriptedState::Banner::None:
      return "none";
    case ScriptedState::Banner::Hidden:
      return "hidden";
    case ScriptedState::Banner::Shown:
      return "shown";
  }
  // Reached only for a value outside the enum; it gives the function a result on every path.
  return "none";
}

void ScriptedPlatform::SetObservers(ScriptedState::CallObserver onCall,
                                    ScriptedState::DialogObserver onDialog) {
  std::lock_guard<std::mutex> lock(_state->mutex);
  _state->onCall = std::move(onCall);
  _state->onDialog = std::move(onDialog);
}

}  // namespace sdk
