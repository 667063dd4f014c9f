#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "sdk/ads/LocalConsentInformation.h"
#include "sdk/ads/LocalMobileAds.h"
#include "sdk/core/Delivery.h"
#include "sdk/dialogs/LocalDialogPresenter.h"
#include "sdk/java/InProcessJavaBridge.h"

namespace sdk {

// Every SDK stand-in in the form a player meets on the desktop and in the browser: consent
// form, house ads, rating card and native dialogs drawn in the window. Completions come from
// a worker thread after a short delay; the browser, which has no threads, delivers them from
// the main loop instead.
class LocalPlatform {
 public:
  // `dataDir` keeps the consent choice (none: memory only). `wake` runs on the worker after a
  // completion, to wake a main loop that sleeps until input comes.
  explicit LocalPlatform(std::optional<std::filesystem::path> dataDir,
                         std::function<void()> wake = {});
  ~LocalPlatform();
  LocalPlatform(const LocalPlatform&) = delete;
  LocalPlatform& operator=(const LocalPlatform&) = delete;

  // Makes these the process-wide delivery, consent framework, ads SDK, review API and Java
  // bridge (with the dialog plug-in defined on it).
  void Install();
  void Uninstall();

  LocalConsentInformation& consent() { return _consent; }
  LocalMobileAds& ads() { return _ads; }
  Delivery& delivery() { return *_delivery; }

 private:
  LocalConsentInformation _consent;
  LocalMobileAds _ads;
  LocalDialogPresenter _dialogs;
  InProcessJavaBridge _bridge;
  bool _installed = false;
  // Last: stopped first, before anything its completions use.
  std::unique_ptr<Delivery> _delivery;
};

}  // namespace sdk
