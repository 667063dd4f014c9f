/*
 * Answers review calls through the delivery: a request's result is read from the shared state at
 * the call, while a launch succeeds whatever that setting is.
 */
#include "sdk/platform/ScriptedReviewManager.h"

#include "sdk/core/Delivery.h"

namespace sdk {

std::shared_ptr<ReviewManager::RequestOperation> ScriptedReviewManager::RequestReviewFlow() {
  _state->Report("review", "request");
  bool ok;
  {
    std::lock_guard<std::mutex> lock(_state->mutex);
    ok = _state->reviewOk;
  }
  auto op = std::make_shared<RequestOperation>();
  // The task shares the operation, so it can complete even if the caller drops it.
  Delivery::Get().Post(0.3, [op, ok] {
    op->Complete(ok ? kReviewNoError : kReviewUnavailable, ReviewInfo{ok ? "scripted-review" : ""});
  });
  return op;
}

std::shared_ptr<ReviewManager::LaunchOperation> ScriptedReviewManager::LaunchReviewFlow(
    const ReviewInfo&) {
  _state->Report("review", "launch");
  auto op = std::make_shared<LaunchOperation>();
  Delivery::Get().Post(0.3, [op] { op->Complete(kReviewNoError, true); });
  return op;
}

}  // namespace sdk
