#pragma once

// The small values the ads SDK and its consent framework pass around.

#include <cstdint>
#include <string>

namespace sdk {

// An ad request; the game sends only empty ones (no keywords, no extras).
struct AdRequest {};

// The SDK's request configuration; default-built it is the SDK's default (no test devices,
// no tags).
struct RequestConfiguration {};

// The result of the SDK's start; the game does not look into it.
struct InitializationStatus {
  bool ready = true;
};

// Why an ad failed to load or to open.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  std::string ToString() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
  }
};

// Where a loaded ad came from, for the log.
struct ResponseInfo {
  std::string responseId;
  std::string source;
  std::string ToString() const {
    return "{ ResponseId: " + responseId + ", Source: " + source + " }";
  }
};

// What a rewarded ad grants.
struct Reward {
  std::string type;
  double amount = 0;
};

// What an ad earned: `value` in millionths of the currency unit.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode;
};

// Banner sizes in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  // The predefined standard banner.
  static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

// Parameters of a consent-information update; default-built, nothing is set.
struct ConsentRequestParameters {};

// Why a consent step failed.
struct FormError {
  int code = 0;
  std::string message;
  std::string ToString() const { return "Consent error " + std::to_string(code) + ": " + message; }
};

}  // namespace sdk
