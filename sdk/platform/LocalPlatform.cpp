/*
 * Owns one set of SDK implementations and makes them the process-wide ones between Install and
 * Uninstall. Construction wires the dialog plug-in into the bridge but installs nothing.
 */
#include "sdk/platform/LocalPlatform.h"

#include <utility>

#include "sdk/dialogs/NativeDialogPlugin.h"
#include "sdk/review/LocalReviewManager.h"
#ifdef __EMSCRIPTEN__
#include "sdk/core/MainLoopDelivery.h"
#else
#include "sdk/core/ThreadDelivery.h"
#endif

namespace sdk {

LocalPlatform::LocalPlatform(std::optional<std::filesystem::path> dataDir,
                             std::function<void()> wake)
    : _consent(dataDir ? std::optional<std::filesystem::path>(*dataDir / "consent.txt")
                       : std::nullopt) {
#ifdef __EMSCRIPTEN__
  (void)wake;
  _delivery = std::make_unique<MainLoopDelivery>();
#else
  _delivery = std::make_unique<ThreadDelivery>(std::move(wake));
#endif
  NativeDialogPlugin::Define(_bridge, _dialogs);
}

LocalPlatform::~LocalPlatform() {
  // Unregistered first, so the global getters stop handing out members that are about to go; the
  // delivery is then destroyed while those members still exist.
  Uninstall();
  _delivery.reset();
}

void LocalPlatform::Install() {
  Delivery::Install(_delivery.get());
  ConsentInformation::Install(&_consent);
  MobileAds::Install(&_ads);
  JavaBridge::Install(&_bridge);
  // The lambda captures nothing, so review managers do not depend on this object's lifetime.
  ReviewManager::InstallFactory([] { return std::make_shared<LocalReviewManager>(); });
  _installed = true;
}

void LocalPlatform::Uninstall() {
  if (!_installed) return;
  _installed = false;
  // Cleared only if still ours: another implementation may have been installed since, and it has
  // to stay.
  if (&Delivery::Get() == _delivery.get()) Delivery::Install(nullptr);
  if (&ConsentInformation::Get() == &_consent) ConsentInformation::Install(nullptr);
  if (&MobileAds::Get() == &_ads) MobileAds::Install(nullptr);
  if (&JavaBridge::Get() == &_bridge) JavaBridge::Install(nullptr);
  ReviewManager::InstallFactory(nullptr);
}

}  // namespace sdk
