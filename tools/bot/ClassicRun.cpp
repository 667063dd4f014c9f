#include "tools/bot/ClassicRun.h"

#include "board/search/Bot.h"

namespace bot {

int ClassicRun::stagesCleared() const {
  int n = 0;
  for (const Stage& s : stages) n += s.cleared;
  return n;
}

bool ClassicRun::capped(int maxStages) const {
  return static_cast<int>(stages.size()) >= maxStages && !stages.empty() && stages.back().cleared;
}

ClassicRun ClassicRun::Play(Bot& bot, Rng& boards, int maxStages) {
  ClassicRun run;
  for (int stage = 1; stage <= maxStages; ++stage) {
    const int target = board::getTargetScore(stage);
    const board::Grid grid = BoardRun::RandomGrid(boards);
    Stage s{stage, target, run.score, BoardRun::Play(grid, bot), false};
    run.score += s.board.total();
    run.moves += s.board.moves;
    run.seconds += s.board.seconds;
    // The target is a score of the run: the score carried over counts, the bonus too.
    s.cleared = run.score >= target;
    run.stages.push_back(s);
    if (!s.cleared) break;
  }
  return run;
}

}  // namespace bot
