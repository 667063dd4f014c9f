#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sdk {

// The game-services platform: sign-in, leaderboards, achievements and their screens.
class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual void Activate() = 0;                                    // become the default platform
  virtual void Authenticate(std::function<void(bool)> done) = 0;  // done runs on the main thread
  virtual bool IsSignedIn() const = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                           std::function<void(bool)> done) = 0;
  virtual void ReportProgress(const std::string& achievementId, double progress,
                              std::function<void(bool)> done) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  // The process-wide instance; until one is installed, a null one (never signed in, does
  // nothing). The caller keeps ownership.
  static GameServices& Get();
  static void Install(GameServices* services);
};

}  // namespace sdk
