#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/core/ScriptedDelivery.h"
#include "sdk/java/InProcessJavaBridge.h"
#include "sdk/platform/ScriptedConsentInformation.h"
#include "sdk/platform/ScriptedDialogPresenter.h"
#include "sdk/platform/ScriptedMobileAds.h"
#include "sdk/platform/ScriptedState.h"

namespace sdk {

// Every SDK stand-in in its scripted form, for tests and the driver: outcomes come from the
// platform keys, completions at the frame the delivery's latency says, and the player's part
// (closing an ad, earning a reward, pressing a dialog button) from explicit calls.
class ScriptedPlatform {
 public:
  ScriptedPlatform();
  // Uninstalls what is still installed.
  ~ScriptedPlatform();
  ScriptedPlatform(const ScriptedPlatform&) = delete;
  ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

  // Makes these the process-wide delivery, consent framework, ads SDK, review API and Java
  // bridge (with the dialog plug-in defined on it).
  void Install();
  void Uninstall();

  // A platform key (`network 1|0`, `consent …`, `ads.interstitial …`, `ads.rewarded …`,
  // `ads.latency FRAMES`, `review ok|error`, `dialogs plugin|missing`); applies to later
  // calls. The error text for an unknown key or value.
  std::optional<std::string> Set(const std::string& key, const std::string& value);
  static const char* KeyList();

  // The full-screen ad on screen grants its reward / closes / fails. Its events come from
  // another thread, which this waits for. The error text when it cannot be done.
  std::optional<std::string> RewardAd();
  std::optional<std::string> CloseAd();
  std::optional<std::string> FailAd();
  // Presses a button of the dialog on screen; false when there is none.
  bool AnswerDialog(bool positive, const std::optional<std::string>& message);

  // What the player sees.
  std::optional<NativeDialog> ShowingDialog() const;
  std::string ShowingAd() const;    // "interstitial", "rewarded" or empty
  std::string BannerState() const;  // "none", "hidden" or "shown"

  // Observers of the game's calls (type "ad" or "review") and of dialogs shown; called on the
  // thread of the call. Cleared before the observer's owner goes.
  void SetObservers(ScriptedState::CallObserver onCall, ScriptedState::DialogObserver onDialog);

  ScriptedDelivery& delivery() { return _delivery; }
  InProcessJavaBridge& bridge() { return _bridge; }

 private:
  std::optional<ScriptedState::ShowingAd> TakeShowingAd();

  std::shared_ptr<ScriptedState> _state;
  ScriptedDelivery _delivery;
  ScriptedConsentInformation _consent;
  ScriptedMobileAds _ads;
  ScriptedDialogPresenter _dialogs;
  InProcessJavaBridge _bridge;
  bool _installed = false;
};

}  // namespace sdk
