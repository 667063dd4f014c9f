/*
 * Keeps the best scores per leaderboard and the progress per achievement in memory and writes them
 * to a JSON store. Open replaces both maps with what it can read and reports the rest to the store
 * as rejected. AddScore and SetProgress take only values that improve the records, then save.
 * Score lists stay sorted best first and no longer than kKeptScores, which AddScore's search and
 * its check of the last entry depend on.
 */
#include "sdk/games/GameServicesRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsFile.h"

namespace sdk {
namespace fs = std::filesystem;
using eng::PrefsFile;
using nlohmann::json;

namespace {

// Checks form and simple ranges, not the calendar: 2024-02-31 passes, 2024-13-01 does not. The
// digit test comes before stoi, which would throw on text without digits.
bool IsDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  const int month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool IsId(const std::string& s) { return !s.empty() && PrefsFile::IsValidText(s); }

std::optional<GameServicesRecords::Score> ReadScore(const json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto s = j.find("score"), d = j.find("date");
  if (s == j.end() || d == j.end() || !d->is_string()) return std::nullopt;
  int64_t score = 0;
  // Must come before the is_number_integer test, which is true for unsigned values as well. A
  // number above the int64_t maximum is refused here instead of turning negative in the cast.
  if (s->is_number_unsigned()) {
    const auto v = s->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    score = static_cast<int64_t>(v);
  } else if (s->is_number_integer()) {
    score = s->get<int64_t>();
  } else {
    // Fractions end up here, and so does 12.0, because JSON numbers with a decimal point are read
    // as floating point.
    return std::nullopt;
  }
  if (score < 0 || !IsDate(d->get<std::string>())) return std::nullopt;
  return GameServicesRecords::Score{score, d->get<std::string>()};
}

std::optional<GameServicesRecords::Achievement> ReadAchievement(const json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto p = j.find("progress"), u = j.find("unlocked");
  if (p == j.end() || !p->is_number()) return std::nullopt;
  const double progress = p->get<double>();
  // The bounds themselves are allowed; the negated form refuses NaN as well.
  if (!(progress >= 0 && progress <= GameServicesRecords::kUnlocked)) return std::nullopt;
  GameServicesRecords::Achievement a{progress, {}};
  if (u != j.end()) {
    if (!u->is_string() || !IsDate(u->get<std::string>())) return std::nullopt;
    a.unlocked = u->get<std::string>();
  }
  // Full progress and an unlock date go together: a finished achievement without a date is
  // refused, and so is an unfinished one with a date.
  if ((progress >= GameServicesRecords::kUnlocked) != !a.unlocked.empty()) return std::nullopt;
  return a;
}

// The sort is stable, so equal scores keep their order from the file, which is how AddScore ranks
// earlier games. Cutting comes after sorting, so the lowest scores are the ones that go.
void SortBest(std::vector<GameServicesRecords::Score>& scores) {
  std::stable_sort(scores.begin(), scores.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  if (scores.size() > GameServicesRecords::kKeptScores) {
    scores.resize(GameServicesRecords::kKeptScores);
  }
}

}  // namespace

void GameServicesRecords::Open(std::optional<fs::path> file) {
  // Emptied first, so records from a previously opened file do not mix with the new ones.
  _scores.clear();
  _achievements.clear();
  const json object = _store.Open(std::move(file));
  std::vector<std::string> rejected;
  const auto boards = object.find("leaderboards");
  if (boards != object.end() && boards->is_object()) {
    for (auto it = boards->begin(); it != boards->end(); ++it) {
      std::vector<Score> scores;
      bool bad = !IsId(it.key()) || !it->is_array();
      if (!bad) {
        for (const json& entry : *it) {
          std::optional<Score> s = ReadScore(entry);
          if (!s) {
            // One unreadable entry marks the whole board as rejected, but the loop goes on and the
            // readable scores are kept.
            bad = true;
            continue;
          }
          scores.push_back(std::move(*s));
        }
      }
      if (bad) rejected.push_back(it.key());
      // A board without a readable score gets no list; an empty array is therefore dropped without
      // being reported.
      if (IsId(it.key()) && !scores.empty()) {
        SortBest(scores);
        _scores[it.key()] = std::move(scores);
      }
    }
  } else if (boards != object.end()) {
    rejected.emplace_back("leaderboards");
  }
  const auto achievements = object.find("achievements");
  if (achievements != object.end() && achievements->is_object()) {
    for (auto it = achievements->begin(); it != achievements->end(); ++it) {
      // Unlike a board, an achievement is taken whole or not at all.
      std::optional<Achievement> a = IsId(it.key()) ? ReadAchievement(*it) : std::nullopt;
      if (a) {
        _achievements[it.key()] = std::move(*a);
      } else {
        rejected.push_back(it.key());
      }
    }
  } else if (achievements != object.end()) {
    rejected.emplace_back("achievements");
  }
  // The original is kept for whoever edited it; what made sense is written back.
  if (!rejected.empty()) _store.Reject(ToJson(), rejected, "holds entries that make no sense");
}

bool GameServicesRecords::AddScore(const std::string& leaderboardId, int64_t score,
                                   const std::string& date) {
  // The date is not tested here, but it must have the form IsDate accepts, or the entry is
  // rejected at the next Open.
  if (!IsId(leaderboardId) || score < 0) return false;
  std::vector<Score>& scores = _scores[leaderboardId];
  // A full list turns away a score that only equals its last one. If the last is 50, another 50 is
  // refused, while 51 goes in and pushes that 50 out.
  if (scores.size() >= kKeptScores && score <= scores.back().score) return false;
  // After every equal score: an earlier game keeps its place.
  const auto at = std::upper_bound(scores.begin(), scores.end(), score,
                                   [](int64_t s, const Score& e) { return s > e.score; });
  // With 90, 70, 70, 40 in the list, a new 70 goes in at index 3, just before the 40.
  scores.insert(at, Score{score, date});
  if (scores.size() > kKeptScores) scores.pop_back();
  Save();
  return true;
}

bool GameServicesRecords::SetProgress(const std::string& achievementId, double progress,
                                      const std::string& date) {
  // Tested before the clamp, which would turn infinity into full progress and let NaN through.
  if (!IsId(achievementId) || !std::isfinite(progress)) return false;
  progress = std::clamp(progress, 0.0, kUnlocked);
  const auto found = _achievements.find(achievementId);
  // Progress only rises: a value equal to or below the stored one changes nothing, and an
  // achievement without a record needs more than zero. Once kUnlocked is stored, the clamp leaves
  // no higher value, so the unlock date is not overwritten.
  if (found != _achievements.end() ? progress <= found->second.progress : progress <= 0) {
    return false;
  }
  Achievement& a = _achievements[achievementId];
  a.progress = progress;
  if (progress >= kUnlocked) a.unlocked = date;
  Save();
  return true;
}

const std::vector<GameServicesRecords::Score>& GameServicesRecords::Scores(
    const std::string& leaderboardId) const {
  // Gives an unknown board an empty list that outlives the call, so a reference can be returned. A
  // reference to a real list sees later AddScore changes and must not be used after the next Open.
  static const std::vector<Score> kNone;
  const auto it = _scores.find(leaderboardId);
  return it == _scores.end() ? kNone : it->second;
}

// Null when the id has no recorded progress. Open clears the map this pointer leads into, so look
// the achievement up again afterwards.
const GameServicesRecords::Achievement* GameServicesRecords::FindAchievement(
    const std::string& achievementId) const {
  const auto it = _achievements.find(achievementId);
  return it == _achievements.end() ? nullptr : &it->second;
}

// Writes the same keys and value types that Open reads, so a change here needs its match in
// ReadScore or ReadAchievement.
json GameServicesRecords::ToJson() const {
  json object = json::object();
  json& boards = object["leaderboards"] = json::object();
  for (const auto& [id, scores] : _scores) {
    json list = json::array();
    for (const Score& s : scores) list.push_back({{"score", s.score}, {"date", s.date}});
    boards[id] = std::move(list);
  }
  json& achievements = object["achievements"] = json::object();
  for (const auto& [id, a] : _achievements) {
    json entry = {{"progress", a.progress}};
    // Left out while locked, because ReadAchievement refuses an empty string as a date.
    if (!a.unlocked.empty()) entry["unlocked"] = a.unlocked;
    achievements[id] = std::move(entry);
  }
  return object;
}

void GameServicesRecords::Save() {
  _store.Changed();
  // Passed as a function, which leaves it to the store when to build the JSON.
  _store.Save([this] { return ToJson(); });
}

}  // namespace sdk
