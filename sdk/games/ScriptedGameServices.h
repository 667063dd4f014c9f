#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sdk/games/CompletionQueue.h"
#include "sdk/games/GameServices.h"

namespace sdk {

// The platform as a test script sets it: signed in or not, every report recorded. Completions
// arrive on the main thread in the next frame.
class ScriptedGameServices : public GameServices {
 public:
  // Whether the player is signed in; sign-in succeeds exactly when this is set.
  bool signedIn = true;
  int activations = 0;
  int achievementsShown = 0;
  int leaderboardsShown = 0;
  // Every report that reached the platform, in order.
  std::function<void(const std::string& leaderboardId, int64_t score)> onScore;
  std::function<void(const std::string& achievementId, double progress)> onProgress;

  void Activate() override { ++activations; }
  void Authenticate(std::function<void(bool)> done) override;
  bool IsSignedIn() const override { return signedIn; }
  void ReportScore(int64_t score, const std::string& leaderboardId,
                   std::function<void(bool)> done) override;
  void ReportProgress(const std::string& achievementId, double progress,
                      std::function<void(bool)> done) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

 private:
  void Complete(std::function<void(bool)> done, bool ok);
  CompletionQueue _completions;
};

}  // namespace sdk
