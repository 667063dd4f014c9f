#pragma once

#include <memory>

#include "sdk/ads/ConsentInformation.h"
#include "sdk/platform/ScriptedState.h"

namespace sdk {

// The consent framework as the script sets it (`consent not_required|required|update_error|
// form_error|denied`; `required` shows the form and the player accepts it).
class ScriptedConsentInformation : public ConsentInformation {
 public:
  explicit ScriptedConsentInformation(std::shared_ptr<ScriptedState> state)
      : _state(std::move(state)) {}
  void Update(const ConsentRequestParameters& parameters, Done done) override;
  void LoadAndShowConsentFormIfRequired(Done done) override;
  bool CanRequestAds() const override;
  void ShowPrivacyOptionsForm(Done done) override;

 private:
  ScriptedState::Consent consent() const;
  std::shared_ptr<ScriptedState> _state;
};

}  // namespace sdk
