#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/prefs/PrefsFile.h"

namespace sdk {

// The local player's leaderboards (best ten scores of each, with dates) and achievement
// progress, kept in one file of the data folder, handled as every store file is (PrefsFile):
// a damaged file reads as empty with one error line and is kept aside; every change is saved
// at once, atomically. Main thread only.
class GameServicesRecords {
 public:
  static constexpr size_t kKeptScores = 10;
  static constexpr double kUnlocked = 100.0;

  struct Score {
    int64_t score = 0;
    std::string date;  // YYYY-MM-DD, local time
  };
  struct Achievement {
    double progress = 0;   // 0..100
    std::string unlocked;  // the date it reached 100, or empty
  };

  // nullopt: memory only. Reads what the file holds now.
  void Open(std::optional<std::filesystem::path> file);

  // Adds a score; true when it is among the best ten (the board is then saved).
  bool AddScore(const std::string& leaderboardId, int64_t score, const std::string& date);
  // Raises an achievement's progress (never lowers it); true when anything changed.
  bool SetProgress(const std::string& achievementId, double progress, const std::string& date);

  // Best first; ties keep the earlier score first.
  const std::vector<Score>& Scores(const std::string& leaderboardId) const;
  const Achievement* FindAchievement(const std::string& achievementId) const;

  const std::optional<std::filesystem::path>& file() const { return _store.file(); }

 private:
  void Save();
  nlohmann::json ToJson() const;

  eng::PrefsFile _store{"games"};
  std::map<std::string, std::vector<Score>> _scores;
  std::map<std::string, Achievement> _achievements;
};

}  // namespace sdk
