#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace soak {

// What the protected store may hold, judged from what the games of one data folder did:
// the best score of a mode only ever rises, and only to a score a game of that mode reached
// when it was recorded ("[New Score]" at its end, at a restart or on leaving); the stage
// and score kept for the title's continue prompt are a stage the run played and the score
// it began with.
class StoreModel {
 public:
  using Json = nlohmann::ordered_json;

  // The play scene's game as the frame left it: its mode's name (as the state names it),
  // the stage, the counted score, the score with everything still to come (`total`), the
  // stage's start score, and `total` as the frame before left it (a click acts first).
  // A saved run holds one of those totals; while a board's end is under way, the score that
  // board ended with.
  struct Game {
    std::string mode;
    int stage = 0;
    int score = 0;
    int total = 0;
    int previousTotal = 0;
    int stageStartScore = 0;
    // A board that has ended: the score it ended with, before its bonus (-1: none).
    int endedTotal = -1;
  };

  // The store as the first launch on the folder found it.
  std::optional<std::string> Begin(const Json& prefs);
  // The first rule the store of this frame breaks, or nullopt. `events` are the frame's;
  // `game` is null when no play scene is loaded.
  std::optional<std::string> AfterFrame(const Json& prefs, const Json& events, const Game* game);
  // A new launch read its store from the folder: it must be what the last launch left,
  // apart from the saved run and the stage it names (the going-to-background save writes
  // those).
  std::optional<std::string> AfterRelaunch(const Json& prefs);

  // The highest score recorded for the mode (0 when none).
  int Best(const std::string& mode) const;
  bool HasSavedRun() const;
  const Json& last() const { return _last; }

  // The store's best-score key of a mode name, or empty.
  static const char* BestKey(const std::string& mode);

 private:
  Json _last = Json::object();  // the protected store as the last frame left it
};

}  // namespace soak
