/*
 * Makes review managers through a replaceable process-wide factory, falling back to one whose
 * operations have already failed when they are returned, so that callers do not get null.
 */
#include "sdk/review/ReviewManager.h"

#include <mutex>
#include <utility>

namespace sdk {

namespace {

// No store on this platform: every request fails at once.
class NoReview : public ReviewManager {
 public:
  std::shared_ptr<RequestOperation> RequestReviewFlow() override {
    auto op = std::make_shared<RequestOperation>();
    op->Complete(kReviewUnavailable, {});
    return op;
  }
  std::shared_ptr<LaunchOperation> LaunchReviewFlow(const ReviewInfo&) override {
    auto op = std::make_shared<LaunchOperation>();
    op->Complete(kReviewUnavailable, false);
    return op;
  }
};

std::mutex gMutex;
ReviewManager::Factory gFactory;

}  // namespace

std::shared_ptr<ReviewManager> ReviewManager::Create() {
  Factory factory;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // Copied so that the factory runs outside the lock and may itself call InstallFactory.
    factory = gFactory;
  }
  std::shared_ptr<ReviewManager> m = factory ? factory() : nullptr;
  // Covers both an absent factory and one that returned null.
  return m ? m : std::make_shared<NoReview>();
}

void ReviewManager::InstallFactory(Factory factory) {
  std::lock_guard<std::mutex> lock(gMutex);
  gFactory = std::move(factory);
}

}  // namespace sdk
