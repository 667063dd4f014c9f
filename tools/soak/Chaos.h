#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/search/Rng.h"

namespace soak {

// Things a restless player, a phone and a window do to a game, mixed in at random frames:
// taps anywhere (empty cells, off the board, during pops and popups), the back key, the
// pause popup opened and closed, going to the background and back, the screen resized
// (0 x 0 included) and long frames; more rarely a restart, leaving for the title scene, the
// app killed and launched again, and the platform services failing in every way the driver
// can make them.
class Chaos {
 public:
  // Level 0: none; 1, 2, 3: an action on about 2 %, 8 % or 25 % of frames.
  Chaos(int level, uint64_t seed);

  // What the game is to undergo besides the lines.
  enum class Special {
    None,
    // The app is killed while in the background (it went there first) and launched again
    // on the same data folder.
    Relaunch,
    // A second run of the game is started on the same data folder while this one plays (a
    // double click on a launcher): it must refuse, and the store stays as it was.
    SecondRun,
  };

  // The lines to send before the next frame: at times an action, and the way back from one
  // that lasts (background, screen size) when its time is up.
  Special Act(const nlohmann::ordered_json& state, std::vector<std::string>& lines);

  // Platform keys the driver has (`platform` names them), as `KEY VALUE` choices. Until
  // set, no platform line is sent.
  void SetPlatformKeys(std::vector<std::string> keys) { _platformKeys = std::move(keys); }
  // A `platform KEY VALUE` line with a random key and value, or nothing when the driver has
  // no keys.
  std::string PlatformLine();

  // While true a player could not tap: the app is in the background or the screen is empty.
  bool away() const { return _backgroundFor >= 0 || _screenZero; }
  // The app is in the background: the game rests, its frames run nothing of it.
  bool background() const { return _backgroundFor >= 0; }
  // Restarts, leaves and relaunches still allowed in this game, however they come (a touch
  // on a popup's button is one too); none once they run out, so that every game comes to
  // its end: then no touch lands while a popup with those buttons is up.
  void SetResets(int n) { _resets = n; }
  void UseReset() {
    if (_resets > 0) --_resets;
  }
  int resets() const { return _resets; }
  // Whether a relaunch can be picked (it needs a data folder to come back to).
  void SetRelaunch(bool can) { _canRelaunch = can; }
  // A fresh launch: nothing of the last one lasts.
  void Relaunched();

  // The values each key takes, the default first.
  static const std::vector<std::string>* ValuesOf(const std::string& key);

  static constexpr int kMaxLevel = 3;

 private:
  void Pick(const nlohmann::ordered_json& state, std::vector<std::string>& lines);
  Special PickReset(const nlohmann::ordered_json& state, std::vector<std::string>& lines);

  bot::Rng _rng;
  // The second runs draw from their own stream, so that the other actions stay the same.
  bot::Rng _secondRng;
  int _level;
  double _chance;
  double _resetChance;
  double _platformChance;
  std::vector<std::string> _platformKeys;
  int _resets = 0;
  bool _canRelaunch = false;
  int _backgroundFor = -1;  // frames until the app comes back
  int _screenFor = -1;      // frames until the usual screen size returns
  bool _screenZero = false;
};

}  // namespace soak
