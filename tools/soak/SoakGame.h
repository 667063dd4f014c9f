#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/search/Bot.h"
#include "board/search/Rng.h"
#include "tools/soak/Chaos.h"
#include "tools/soak/Invariants.h"
#include "tools/soak/ReplayLog.h"
#include "tools/soak/SoakOptions.h"

namespace driver {
class Driver;
}

namespace soak {

// One whole game through the driver's command layer, in this process: a mode, the play
// scene, the bot's taps (select, then pop) with chaos mixed in, the invariants after every
// frame, until the game has ended and its points have landed.
class SoakGame {
 public:
  struct Report {
    bool ok = true;
    std::string failure;  // what broke, with the frame
    std::string mode;
    uint64_t seed = 0;  // the driver's --seed that replays it
    int frames = 0;
    int pops = 0;
    int score = 0;       // the last score seen
    std::string board;   // the last board seen, rows top first joined by '/'
    std::string script;  // driver lines that replay the game (on failure, or when asked)
  };

  SoakGame(const SoakOptions& options, int index);
  Report Play();

  static const char* const kModes[4];      // the `mode` words
  static const char* const kModeNames[4];  // as the state names them

 private:
  // Sends a line and parses the reply; a line the game must take (`must`) that gets an
  // error reply fails the game.
  std::optional<Json> Send(const std::string& line, bool must);
  void Fail(const std::string& why);
  void PlayerAct(const Json& state, std::vector<std::string>& lines);
  // Keeps the score and board of the last state for the report.
  void Remember(const Json& state);

  SoakOptions _options;
  int _index;
  uint64_t _seed;
  bot::Rng _rng;
  bot::Bot _bot;
  Chaos _chaos;
  ReplayLog _log;
  driver::Driver* _driver = nullptr;
  Report _report;
  int _frame = 0;
  // The player's plan: the cell just highlighted, to be tapped again; frames to wait.
  std::optional<board::Cell> _intent;
  int _wait = 0;
};

}  // namespace soak
