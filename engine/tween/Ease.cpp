/*
 * Maps linear progress to eased progress with one closed formula per curve, keeping no state
 * between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace eng {

float Evaluate(Ease ease, float t) {
  // The exponential curves each miss one end by 2^-10, about 0.001, so both ends are returned
  // exactly before the switch.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = -2 * t + 2;
      return 1 - u * u * u / 2;
    }
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InExpo:
      return std::pow(2.0f, 10 * t - 10);
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
  }
  return t;
}

}  // namespace eng
