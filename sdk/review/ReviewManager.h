#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/core/AsyncOperation.h"

namespace sdk {

// What the store needs to launch its review flow.
struct ReviewInfo {
  std::string token;
};

// Error codes of the review operations.
enum ReviewErrorCode : int { kReviewNoError = 0, kReviewUnavailable = 1, kReviewFlowInvalid = 2 };

// The store's in-app review API. Called on the main thread; its operations complete later, on
// the API's thread.
class ReviewManager {
 public:
  using RequestOperation = AsyncOperation<ReviewInfo>;
  using LaunchOperation = AsyncOperation<bool>;

  virtual ~ReviewManager() = default;
  virtual std::shared_ptr<RequestOperation> RequestReviewFlow() = 0;
  // The store decides by itself whether its review form is shown.
  virtual std::shared_ptr<LaunchOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;

  // A new manager of the installed review API; until a factory is installed, one whose
  // requests fail.
  static std::shared_ptr<ReviewManager> Create();
  using Factory = std::function<std::shared_ptr<ReviewManager>()>;
  static void InstallFactory(Factory factory);
};

}  // namespace sdk
