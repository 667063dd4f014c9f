#pragma once

#include <memory>

#include "sdk/platform/ScriptedState.h"
#include "sdk/review/ReviewManager.h"

namespace sdk {

// The store's review API as the script sets it (`review ok|error`).
class ScriptedReviewManager : public ReviewManager {
 public:
  explicit ScriptedReviewManager(std::shared_ptr<ScriptedState> state) : _state(std::move(state)) {}
  std::shared_ptr<RequestOperation> RequestReviewFlow() override;
  std::shared_ptr<LaunchOperation> LaunchReviewFlow(const ReviewInfo& info) override;

 private:
  std::shared_ptr<ScriptedState> _state;
};

}  // namespace sdk
