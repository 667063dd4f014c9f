#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "sdk/ads/ConsentInformation.h"

namespace sdk {

// The consent framework of the desktop and web builds: on first launch (no stored choice)
// a consent form in the window asks the player to accept or decline ads that use data from
// the device; the choice is kept in the data folder, and ads may be requested only after an
// accept. The privacy options form asks again.
class LocalConsentInformation : public ConsentInformation {
 public:
  // `file` keeps the choice; none: memory only (the form comes at every launch).
  explicit LocalConsentInformation(std::optional<std::filesystem::path> file);

  void Update(const ConsentRequestParameters& parameters, Done done) override;
  void LoadAndShowConsentFormIfRequired(Done done) override;
  bool CanRequestAds() const override;
  void ShowPrivacyOptionsForm(Done done) override;

  struct State;

 private:
  void ShowForm(Done done);
  std::shared_ptr<State> _state;
};

}  // namespace sdk
