#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "play/GameMode.h"

// What one mode's finished games add up to.
struct ModeStatistics {
  int32_t games = 0;
  int32_t best = 0;
  int32_t average = 0;       // the mean final score, rounded down
  int32_t highestStage = 0;  // Classic: the highest stage a run reached
};

// The player's statistics per mode, kept in the plain store and counted at the end of every
// game (the moment its score is recorded). The mean is kept exact as a whole part and the
// rest of the division, so it never drifts and never overflows. A mode whose stored values
// are out of range, not numbers or do not fit together reads as no games played, with one
// error line, and the next finished game starts it afresh.
class GameStatistics {
 public:
  static ModeStatistics Of(GameMode mode);
  static void RecordGame(GameMode mode, int32_t score, int32_t stage);
  // The plain store's key of one of a mode's values ("Games", "Best", "Average",
  // "AverageRest", "HighestStage"): "Pref_Stats_Classic_Games" and so on.
  static std::string Key(GameMode mode, std::string_view field);

 private:
  struct Stored {
    ModeStatistics stats;
    int32_t averageRest = 0;  // the sum of all scores is average * games + averageRest
  };
  static Stored Read(GameMode mode);
};
