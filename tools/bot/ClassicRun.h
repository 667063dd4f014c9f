#pragma once

#include <vector>

#include "board/search/Rng.h"
#include "tools/bot/BoardRun.h"

namespace bot {

class Bot;

// A Classic run played by a bot: stage after stage, each a new random board whose target is
// a score of the whole run; a missed target ends the run (no retry is taken).
struct ClassicRun {
  static constexpr int kMaxStages = 30;

  struct Stage {
    int stage;
    int target;
    int scoreBefore;
    BoardRun board;
    bool cleared;
  };

  std::vector<Stage> stages;
  int score = 0;
  int moves = 0;
  double seconds = 0;  // the bot's thinking time

  // The last stage played (the one missed, or the last of a run that reached the cap).
  int stageReached() const { return stages.empty() ? 0 : stages.back().stage; }
  int stagesCleared() const;
  // The run stopped at the cap with every stage cleared.
  bool capped(int maxStages) const;

  // Boards are drawn from `boards`; the run stops after `maxStages` stages.
  static ClassicRun Play(Bot& bot, Rng& boards, int maxStages = kMaxStages);
};

}  // namespace bot
