/*
 * Turns a board into one tap: a random poppable group, the largest one, or the first move of a
 * searched line. Only the search carries a plan between calls. Each search predicts the board its
 * move will leave and keeps the rest of its line, and the next call hands that line back only if
 * the board it receives equals the prediction.
 */
#include "board/search/Bot.h"

#include "board/search/GroupList.h"

namespace bot {

// The search gets a derived seed, so its draws form a separate stream from the _rng that picks
// random moves.
Bot::Bot(const BotOptions& options)
    : _options(options),
      _rng(options.seed),
      _search(options.level, Rng::Derive(options.seed, 1), options.budget) {}

std::optional<board::Cell> Bot::ChooseMove(const board::Grid& grid) {
  _lastPops = 0;
  _expected = -1;
  switch (_options.strategy) {
    case Strategy::Random: {
      GroupList groups;
      if (groups.Collect(grid) == 0) return std::nullopt;
      return groups[_rng.Below(groups.size)].cell;
    }
    case Strategy::Greedy: {
      GroupList groups;
      if (groups.Collect(grid) == 0) return std::nullopt;
      const GroupInfo* best = &groups[0];
      for (const GroupInfo& g : groups) {
        if (g.size > best->size) best = &g;
      }
      return best->cell;
    }
    case Strategy::Search:
      break;
  }
  const bool known = _planned && _planGrid == grid && _plan.size > 0;
  const Line line = _search.Step(grid, known ? &_plan : nullptr);
  _lastPops = _search.lastPops();
  _expected = line.Total();
  // Cleared before the early return, so a finished board leaves no old plan behind.
  _planned = false;
  if (line.size == 0) return std::nullopt;
  const board::Cell move = line.moves[0];
  // What is left of the line is where the next call starts, if the board is as expected.
  _planGrid = grid;
  const int removed = board::Pop(_planGrid, move.x, move.y);
  _plan = Line();
  for (int i = 1; i < line.size; ++i) _plan.moves[_plan.size++] = line.moves[i];
  // If a 100-point line opens with a three-block pop worth 45, the plan keeps 55. The blocks left
  // at the end don't change.
  _plan.points = line.points - board::ScoreByBlockCount(removed);
  _plan.remaining = line.remaining;
  _planned = true;
  return move;
}

std::optional<Strategy> Bot::ParseStrategy(std::string_view name) {
  if (name == "random") return Strategy::Random;
  if (name == "greedy") return Strategy::Greedy;
  if (name == "search") return Strategy::Search;
  return std::nullopt;
}

const char* Bot::StrategyName(Strategy strategy) {
  switch (strategy) {
    case Strategy::Random:
      return "random";
    case Strategy::Greedy:
      return "greedy";
    case Strategy::Search:
      return "search";
  }
  return "unknown";
}

}  // namespace bot
