#pragma once

#include <cstdint>
#include <string>

#include "board/search/Bot.h"

namespace soak {

struct SoakOptions {
  int games = 100;
  uint64_t seed = 1;
  int chaos = 0;  // 0 .. Chaos::kMaxLevel
  // A game that has not ended after this many frames in which the player could play is a
  // dead end.
  int frameCap = 20000;
  // Empty: the stores live in memory; else every game runs on this data folder.
  std::string dataDir;
  bot::BotOptions bot{bot::Strategy::Search, 1, 1, {}};
  bool verbose = false;
  // Keep every game's replay lines, not only a failed one's.
  bool keepScript = false;
};

}  // namespace soak
