/*
 * Answers consent requests from a shared scripted state. Each request is reported to that state,
 * its outcome is chosen from the consent setting, and the answer is posted through the installed
 * Delivery.
 */
#include "sdk/platform/ScriptedConsentInformation.h"

#include <optional>
#include <utility>

#include "sdk/core/Delivery.h"

namespace sdk {

namespace {

void Answer(ConsentInformation::Done done, std::optional<FormError> error) {
  // The callback and error are moved into the closure because it outlives this call. The outcome
  // is fixed by now, so changing the script during the delay does not alter a pending answer.
  Delivery::Get().Post(0.3, [done = std::move(done), error = std::move(error)] {
    if (done) done(error);
  });
}

}  // namespace

ScriptedState::Consent ScriptedConsentInformation::consent() const {
  // Returns a copy taken under the lock; the mutex is not recursive, so callers must not already
  // hold it.
  std::lock_guard<std::mutex> lock(_state->mutex);
  return _state->consent;
}

void ScriptedConsentInformation::Update(const ConsentRequestParameters&, Done done) {
  _state->Report("ad", "consent.update");
  if (consent() == ScriptedState::Consent::UpdateError) {
    Answer(std::move(done), FormError{2, "The consent information could not be updated."});
    return;
  }
  Answer(std::move(done), std::nullopt);
}

void ScriptedConsentInformation::LoadAndShowConsentFormIfRequired(Done done) {
  _state->Report("ad", "consent.form");
  if (consent() == ScriptedState::Consent::FormError) {
    Answer(std::move(done), FormError{5, "The consent form could not be loaded."});
    return;
  }
  Answer(std::move(done), std::nullopt);
}

bool ScriptedConsentInformation::CanRequestAds() const {
  // Read once, so both comparisons see the same value even if the script changes meanwhile.
  const ScriptedState::Consent c = consent();
  return c == ScriptedState::Consent::NotRequired || c == ScriptedState::Consent::Required;
}

void ScriptedConsentInformation::ShowPrivacyOptionsForm(Done done) {
  _state->Report("ad", "consent.form");
  Answer(std::move(done), std::nullopt);
}

}  // namespace sdk
