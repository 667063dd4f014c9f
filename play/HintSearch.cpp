/*
 * Lets the bot choose a cell, then expands it to the group around it.
 */
#include "play/HintSearch.h"

bot::BotOptions HintSearch::Options() {
  bot::BotOptions o;
  o.strategy = bot::Strategy::Search;
  o.level = 2;
  o.seed = 1;
  o.budget.pops = kPopBudget;
  return o;
}

board::Group HintSearch::Next(const board::Grid& grid) {
  board::Group group;
  if (const std::optional<board::Cell> cell = _bot.ChooseMove(grid)) {
    board::FindGroup(grid, cell->x, cell->y, group);
  }
  // A single block is no hint.
  if (group.size < 2) group.size = 0;
  return group;
}
