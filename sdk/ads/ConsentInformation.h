#pragma once

#include <functional>
#include <optional>

#include "sdk/ads/AdTypes.h"

namespace sdk {

// The ads SDK's consent framework. Called on the main thread; completions come later, on the
// framework's thread.
class ConsentInformation {
 public:
  using Done = std::function<void(const std::optional<FormError>& error)>;

  virtual ~ConsentInformation() = default;
  // Refreshes what the framework knows of the player's consent.
  virtual void Update(const ConsentRequestParameters& parameters, Done done) = 0;
  // Shows the consent form if the framework requires one (completes at once otherwise).
  virtual void LoadAndShowConsentFormIfRequired(Done done) = 0;
  // Whether ads may be requested now. Any thread.
  virtual bool CanRequestAds() const = 0;
  // Shows the form again so that the player can change the choice (a settings entry).
  virtual void ShowPrivacyOptionsForm(Done done) = 0;

  // The installed framework; until one is installed, one that never answers and never
  // allows ads. The caller keeps ownership; null removes it.
  static ConsentInformation& Get();
  static void Install(ConsentInformation* consent);
};

}  // namespace sdk
