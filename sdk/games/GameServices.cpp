/*
 * Keeps one process-wide pointer to the game services and falls back to a null object, so callers
 * need no null check. The pointer has no lock, so Install and Get belong on one thread.
 */
#include "sdk/games/GameServices.h"

#include <utility>

namespace sdk {

namespace {

// Stands in while no platform is installed: never signed in; completions report failure.
class NullGameServices final : public GameServices {
 public:
  void Activate() override {}
  void Authenticate(std::function<void(bool)> done) override {
    // Runs before Authenticate returns, so a caller must be ready for an answer inside its own
    // call.
    if (done) done(false);
  }
  bool IsSignedIn() const override { return false; }
  void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override {
    if (done) done(false);
  }
  void ReportProgress(const std::string&, double, std::function<void(bool)> done) override {
    if (done) done(false);
  }
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}
};

NullGameServices nullServices;
GameServices* installed = nullptr;

}  // namespace

GameServices& GameServices::Get() { return installed ? *installed : nullServices; }

// Null brings the null services back; an owner must do this before destroying the installed
// object.
void GameServices::Install(GameServices* services) { installed = services; }

}  // namespace sdk
