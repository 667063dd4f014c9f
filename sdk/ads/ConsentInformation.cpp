#include "sdk/ads/ConsentInformation.h"

#include <atomic>

namespace sdk {

namespace {

// No consent framework on this platform: it never answers and never allows ads.
class NoConsent : public ConsentInformation {
 public:
  void Update(const ConsentRequestParameters&, Done) override {}
  void LoadAndShowConsentFormIfRequired(Done) override {}
  bool CanRequestAds() const override { return false; }
  void ShowPrivacyOptionsForm(Done) override {}
};

std::atomic<ConsentInformation*> gConsent{nullptr};

}  // namespace

ConsentInformation& ConsentInformation::Get() {
  static NoConsent none;
  ConsentInformation* c = gConsent.load(std::memory_order_acquire);
  return c ? *c : none;
}

void ConsentInformation::Install(ConsentInformation* consent) {
  gConsent.store(consent, std::memory_order_release);
}

}  // namespace sdk
