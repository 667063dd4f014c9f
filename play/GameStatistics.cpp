/*
 * Loads, checks and updates one mode's numbers in the plain store. Read is the one way in: Of
 * returns its statistics, and RecordGame adds a game to them, writes the fields back and saves
 * once at the end. Because Read returns all zeros when any value is bad, the next recorded game
 * overwrites the whole set and mixes nothing old into it.
 */
#include "play/GameStatistics.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "play/GameModes.h"
#include "play/StoredNumber.h"

std::string GameStatistics::Key(GameMode mode, std::string_view field) {
  return "Pref_Stats_" + std::string(ModeInfo(mode).name) + "_" + std::string(field);
}

GameStatistics::Stored GameStatistics::Read(GameMode mode) {
  // One subject stands for the mode's whole set, so a report and its clearing do not depend on
  // which field was bad.
  const std::string subject = Key(mode, "*");
  std::string problem;
  const auto peek = [&](std::string_view field, int32_t lo, int32_t hi) -> int32_t {
    std::string why;
    const std::optional<int32_t> v = StoredNumber::Peek(Key(mode, field), lo, hi, why);
    // The first problem is kept; later fields are still read but do not replace it.
    if (!why.empty() && problem.empty()) problem = why;
    return v.value_or(0);
  };
  Stored s;
  s.stats.games = peek("Games", 0, INT32_MAX);
  s.stats.best = peek("Best", 0, INT32_MAX);
  s.stats.average = peek("Average", 0, INT32_MAX);
  s.averageRest = peek("AverageRest", 0, INT32_MAX);
  // In the other modes the field stays 0 and its key is not read.
  if (ModeInfo(mode).stages) s.stats.highestStage = peek("HighestStage", 0, INT32_MAX);
  if (problem.empty()) {
    const ModeStatistics& t = s.stats;
    // What a run of whole games can leave: a mean no higher than the best, a rest below the
    // count, and nothing at all before the first game.
    if (t.average > t.best || (t.games > 0 && s.averageRest >= t.games) ||
        (t.games == 0 &&
         (t.best != 0 || t.average != 0 || s.averageRest != 0 || t.highestStage != 0))) {
      problem = "the statistics of " + std::string(ModeInfo(mode).name) + " do not fit together";
    }
  }
  if (problem.empty()) {
    StoredNumber::Clear(subject);
    return s;
  }
  StoredNumber::Report(
      subject, problem + " (" + std::string(ModeInfo(mode).name) + " statistics read as no games)");
  return Stored{};
}

ModeStatistics GameStatistics::Of(GameMode mode) { return Read(mode).stats; }

void GameStatistics::RecordGame(GameMode mode, int32_t score, int32_t stage) {
  Stored s = Read(mode);
  ModeStatistics& t = s.stats;
  // A negative score counts as 0, which keeps the stored values in the range Read accepts.
  score = std::max(0, score);
  // A count at its end keeps its mean; the best and the stage still count.
  if (t.games < INT32_MAX) {
    // Rebuilds the exact total in 64 bits, as average times games can pass 32. With average 10, 3
    // games and rest 2, a score of 7 gives 39, stored as average 9 and rest 3 over 4 games.
    const int64_t sum = static_cast<int64_t>(t.average) * t.games + s.averageRest + score;
    t.games += 1;
    t.average = static_cast<int32_t>(sum / t.games);
    s.averageRest = static_cast<int32_t>(sum % t.games);
  }
  t.best = std::max(t.best, score);
  StoredNumber::Write(Key(mode, "Games"), t.games);
  StoredNumber::Write(Key(mode, "Best"), t.best);
  StoredNumber::Write(Key(mode, "Average"), t.average);
  StoredNumber::Write(Key(mode, "AverageRest"), s.averageRest);
  if (ModeInfo(mode).stages) {
    t.highestStage = std::max(t.highestStage, std::max(0, stage));
    StoredNumber::Write(Key(mode, "HighestStage"), t.highestStage);
  }
  StoredNumber::Save();
}
