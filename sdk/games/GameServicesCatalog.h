#pragma once

#include <string>
#include <vector>

namespace sdk {

// What the game tells the local platform about its entries at start-up: the names a player
// reads on the screens. Ids are the build's configuration values.
struct LeaderboardInfo {
  std::string id;
  std::string title;
};

struct AchievementInfo {
  std::string id;
  std::string name;
  std::string description;
};

struct GameServicesCatalog {
  std::vector<LeaderboardInfo> leaderboards;  // in the order the screens show them
  std::vector<AchievementInfo> achievements;

  const LeaderboardInfo* FindLeaderboard(const std::string& id) const {
    for (const LeaderboardInfo& l : leaderboards) {
      if (l.id == id) return &l;
    }
    return nullptr;
  }
  const AchievementInfo* FindAchievement(const std::string& id) const {
    for (const AchievementInfo& a : achievements) {
      if (a.id == id) return &a;
    }
    return nullptr;
  }
};

}  // namespace sdk
