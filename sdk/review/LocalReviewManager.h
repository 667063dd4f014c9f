#pragma once

#include "sdk/review/ReviewManager.h"

namespace sdk {

// The store's review flow on the desktop and web builds: a small rating card in the window
// (five stars, "Not now" or "Submit"). The request succeeds after a short while; the launch
// completes when the card is closed, whatever the player chose, as the store tells apps
// nothing of it.
class LocalReviewManager : public ReviewManager {
 public:
  std::shared_ptr<RequestOperation> RequestReviewFlow() override;
  std::shared_ptr<LaunchOperation> LaunchReviewFlow(const ReviewInfo& info) override;
};

}  // namespace sdk
