#pragma once

#include <cstdint>

#include "board/BoardRules.h"
#include "board/search/Bot.h"

// The hint's player: the quality harness's search player (nested search, level 2) on a
// budget of simulated pops that keeps one answer well inside 50 ms on the main thread, with
// a fixed seed, so that a board always gets the same hint in the same game. It follows its
// own line while the player does, as the harness's player does.
class HintSearch {
 public:
  static constexpr int64_t kPopBudget = 25000;
  static bot::BotOptions Options();

  HintSearch() : _bot(Options()) {}

  // The group the search would pop next on `grid`, in the rules' order from the cell it
  // would tap; empty when no group of two is left.
  board::Group Next(const board::Grid& grid);

 private:
  bot::Bot _bot;
};
