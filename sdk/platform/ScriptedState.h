#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sdk/dialogs/DialogPresenter.h"

namespace sdk {

// What the scripted stand-ins share: the behaviour the script set, what the player would be
// looking at, and the observers that turn calls into driver events. Held by every scripted
// object, so an ad the game still holds stays valid after its platform is gone.
struct ScriptedState {
  enum class Consent { NotRequired, Required, UpdateError, FormError, Denied };
  enum class AdOutcome { Ok, LoadError, ShowError };
  enum class Banner { None, Hidden, Shown };

  // The full-screen ad on screen: what closing it, failing it and earning its reward do.
  struct ShowingAd {
    std::string kind;  // "interstitial" or "rewarded"
    std::function<void()> close, fail, reward;
  };
  struct ShownDialog {
    NativeDialog dialog;
    DialogPresenter::Answered answered;
  };

  using CallObserver = std::function<void(const std::string& type, const std::string& call)>;
  using DialogObserver = std::function<void(const NativeDialog& dialog)>;

  mutable std::mutex mutex;
  bool network = true;
  Consent consent = Consent::NotRequired;
  AdOutcome interstitial = AdOutcome::Ok;
  AdOutcome rewarded = AdOutcome::Ok;
  bool reviewOk = true;

  std::vector<ShowingAd> showing;    // topmost last
  std::vector<ShownDialog> dialogs;  // topmost last
  Banner banner = Banner::None;
  uint64_t bannerOwner = 0;  // the banner view the state above belongs to (the latest made)
  uint64_t nextId = 1;

  CallObserver onCall;
  DialogObserver onDialog;

  // Tells the observer of a call made by the game (on the main thread).
  void Report(const std::string& type, const std::string& call) const {
    CallObserver observer;
    {
      std::lock_guard<std::mutex> lock(mutex);
      observer = onCall;
    }
    if (observer) observer(type, call);
  }
};

}  // namespace sdk
