#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Handle.h"
#include "sdk/games/CompletionQueue.h"
#include "sdk/games/GameServices.h"
#include "sdk/games/GameServicesCatalog.h"
#include "sdk/games/GameServicesRecords.h"
#include "sdk/games/GameServicesScreen.h"

namespace sdk {

// The desktop and web platform: a local player, signed in a moment after start-up with no
// account; leaderboards and achievements kept in a file of the data folder and shown on
// screens drawn over the game. Completions arrive on the main thread in a later frame.
// Make it before the first scene is loaded (its screen must see input before the scenes do).
class LocalGameServices : public GameServices {
 public:
  static constexpr double kSignInDelay = 0.3;  // seconds of real time
  static constexpr const char* kFileName = "games.json";

  LocalGameServices();
  ~LocalGameServices() override;
  LocalGameServices(const LocalGameServices&) = delete;
  LocalGameServices& operator=(const LocalGameServices&) = delete;

  // What the screens call the game's entries; reports to ids never registered fail.
  void RegisterLeaderboard(std::string id, std::string title);
  void RegisterAchievement(std::string id, std::string name, std::string description);
  // The records file (nullopt: memory only); read now.
  void Open(std::optional<std::filesystem::path> file);

  void Activate() override;
  void Authenticate(std::function<void(bool)> done) override;
  bool IsSignedIn() const override { return _signedIn; }
  void ReportScore(int64_t score, const std::string& leaderboardId,
                   std::function<void(bool)> done) override;
  void ReportProgress(const std::string& achievementId, double progress,
                      std::function<void(bool)> done) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // The day a record is dated with; tests set it.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  const GameServicesRecords& records() const { return _records; }
  const GameServicesCatalog& catalog() const { return _catalog; }
  // The screen's behaviour (made again should the world have been torn down).
  GameServicesScreen* screen();

 private:
  std::string Today() const;
  void Complete(std::function<void(bool)> done, bool ok);

  GameServicesCatalog _catalog;
  GameServicesRecords _records;
  bool _signedIn = false;
  eng::Handle<GameServicesScreen> _screen;
  // Last: pending completions go first, before what they point at.
  CompletionQueue _completions;
};

}  // namespace sdk
