#pragma once

#include <cstdint>
#include <string>

#include "board/search/Bot.h"

namespace soak {

struct SoakOptions {
  int games = 100;
  uint64_t seed = 1;
  int chaos = 0;  // 0 .. Chaos::kMaxLevel
  // A board (or a Timed or Move game) that has not ended after this many frames in which
  // the player could play is a dead end.
  int frameCap = 20000;
  // A Classic run that reaches this stage has shown what it can: the game stops there.
  int stageCap = 30;
  // Empty: with chaos, every game gets a fresh data folder of its own in a new temporary
  // folder (removed at the end), so that a relaunch finds what the last launch stored;
  // without chaos the stores live in memory. Else the games' folders are made in this one
  // (each removed when its game ends).
  std::string dataDir;
  // Only the games whose number is `shard` modulo `shards` are played (parallel processes).
  int shard = 0;
  int shards = 1;
  bot::BotOptions bot{bot::Strategy::Search, 1, 1, {}};
  bool verbose = false;
  // Keep every game's replay lines, not only a failed one's.
  bool keepScript = false;
  // The driver program started as a second run on a game's data folder (chaos 2 and 3).
  // Empty: the blockpop-driver beside this program.
  std::string secondRunDriver;
};

}  // namespace soak
