#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/search/Rng.h"

namespace soak {

// Things a restless player, a phone and a window do to a game, mixed in at random frames:
// taps anywhere (empty cells, off the board, during pops and popups), the back key, the
// pause popup opened and closed, going to the background and back, the screen resized
// (0 x 0 included) and long frames.
class Chaos {
 public:
  // Level 0: none; 1, 2, 3: an action on about 2 %, 8 % or 25 % of frames.
  Chaos(int level, uint64_t seed);

  // The lines to send before the next frame: at times an action, and the way back from one
  // that lasts (background, screen size) when its time is up.
  void Act(const nlohmann::json& state, std::vector<std::string>& lines);

  // While true a player could not tap: the app is in the background or the screen is empty.
  bool away() const { return _backgroundFor >= 0 || _screenZero; }

  static constexpr int kMaxLevel = 3;

 private:
  void Pick(const nlohmann::json& state, std::vector<std::string>& lines);

  bot::Rng _rng;
  double _chance;
  int _backgroundFor = -1;  // frames until the app comes back
  int _screenFor = -1;      // frames until the usual screen size returns
  bool _screenZero = false;
};

}  // namespace soak
