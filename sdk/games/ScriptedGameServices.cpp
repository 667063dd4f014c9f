/*
 * Answers calls from the public signedIn flag and hands reports to the script's callbacks, keeping
 * no scores or progress itself. The flag is read when the call is made, so changing it before the
 * completion arrives does not alter the answer.
 */
#include "sdk/games/ScriptedGameServices.h"

#include <utility>

namespace sdk {

void ScriptedGameServices::Complete(std::function<void(bool)> done, bool ok) {
  if (!done) return;
  _completions.Post(0, [done = std::move(done), ok] { done(ok); });
}

void ScriptedGameServices::Authenticate(std::function<void(bool)> done) {
  Complete(std::move(done), signedIn);
}

void ScriptedGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                       std::function<void(bool)> done) {
  // A signed-out player's reports never reach the platform.
  if (signedIn && onScore) onScore(leaderboardId, score);
  // An empty id completes with false, although onScore has already been given it; ReportProgress
  // does the same.
  Complete(std::move(done), signedIn && !leaderboardId.empty());
}

void ScriptedGameServices::ReportProgress(const std::string& achievementId, double progress,
                                          std::function<void(bool)> done) {
  if (signedIn && onProgress) onProgress(achievementId, progress);
  Complete(std::move(done), signedIn && !achievementId.empty());
}

void ScriptedGameServices::ShowAchievementsUI() {
  if (signedIn) ++achievementsShown;
}

void ScriptedGameServices::ShowLeaderboardUI() {
  if (signedIn) ++leaderboardsShown;
}

}  // namespace sdk
