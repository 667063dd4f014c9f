/*
 * Pure arithmetic on display and game-clock numbers, giving a loop its frame spacing and its
 * longest sleep in seconds.
 */
#include "engine/desktop/FramePacing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace eng {

double FramePeriod(int targetFrameRate, int vSyncCount, int refreshHz) {
  const double refresh = refreshHz > 0 ? refreshHz : 60;
  // Counts above 4 act as 4; at 60 Hz a count of 2 gives 2/60 s.
  if (vSyncCount > 0) return std::min(vSyncCount, 4) / refresh;
  if (targetFrameRate > 0) return 1.0 / targetFrameRate;
  return 1.0 / refresh;
}

double IdleTimeout(double nextDue, double gameTime, float timeScale) {
  if (!std::isfinite(nextDue) || !(timeScale > 0)) return std::numeric_limits<double>::infinity();
  // Game seconds become real ones: 0.1 s at scale 2 is a 0.05 s wait. An overdue time gives a
  // negative wait, clamped to 0.
  const double wait = (nextDue - gameTime) / timeScale;
  return std::clamp(wait, 0.0, static_cast<double>(Time::kMaxDelta));
}

}  // namespace eng
