#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/search/Bot.h"
#include "board/search/Rng.h"
#include "play/SavedRun.h"
#include "tools/soak/Chaos.h"
#include "tools/soak/Invariants.h"
#include "tools/soak/ReplayLog.h"
#include "tools/soak/SoakOptions.h"
#include "tools/soak/StoreModel.h"

namespace driver {
class Driver;
}

namespace soak {

// One whole game through the driver's command layer, in this process: a mode, the play
// scene, the bot's taps (select, then pop) with chaos mixed in, the invariants after every
// frame, until a game has shown its game-over popup and its points have landed. On the way
// the chaos may restart the game, leave for the title scene and come back (in any mode), or
// kill the app and launch it again on the same data folder (a Classic run is continued);
// each such start begins a new set of tallies, while the store is judged across all of them.
// Its definition is split by concern:
//   SoakGame.cpp        the frames, the events that start and end games, the checks
//   SoakGameLaunch.cpp  launching and relaunching the driver, the lines sent, expected errors
//   SoakGamePlayer.cpp  the player at the title scene and in play
class SoakGame {
 public:
  struct Report {
    bool ok = true;
    std::string failure;  // what broke, with the frame
    std::string mode;     // of the game that ended (or was playing when it broke)
    uint64_t seed = 0;    // the first launch's driver --seed
    int frames = 0;
    int pops = 0;
    int score = 0;        // the last score seen
    int finalScore = -1;  // the ended game's (none when a Classic run stopped at the cap)
    int stage = 0;        // the highest Classic stage reached
    bool capped = false;  // a Classic run stopped at the stage cap
    int restarts = 0;
    int leaves = 0;
    int relaunches = 0;
    int retries = 0;
    int secondRuns = 0;  // second runs started on the data folder (each refused)
    std::string board;   // the last board seen, rows top first joined by '/'
    std::string script;  // shell lines that replay the game (on failure, or when asked)
    // The same, launch by launch: each driver run's seed and its lines.
    std::vector<std::pair<uint64_t, std::string>> launches;
  };

  // `dataDir`: the game's own data folder (made empty here), or empty for stores in memory.
  SoakGame(const SoakOptions& options, int index, std::filesystem::path dataDir = {});
  ~SoakGame();
  Report Play();

 private:
  // A started game: its tallies and what the player does in it.
  struct Round {
    Invariants checks;
    std::string mode;
    int weakAfter;  // Classic: the player plays badly beyond this stage
    int leaderboards = 0;
    std::set<std::string> achievements{};  // ids reported during the game
    bool signedOutSeen = false;
    int tail = 0;  // frames since its game-over popup came with every point landed
  };

  // A new driver on the game's folder, at the title scene (the first launch or a relaunch).
  bool Launch();
  // The app is killed in the background and launched again.
  bool Relaunch();
  // Starts the driver as a second process on this game's data folder, which must refuse to
  // run; the next frame's store check finds anything it wrote.
  bool SecondRun();
  // The player at the title scene: closes what is in the way, answers the continue prompt,
  // picks a mode and plays.
  void TitleAct(const Json& state, std::vector<std::string>& lines);
  // The Classic run the store holds for a continue.
  std::optional<SavedRun> StoredRun() const;
  void BeginRound(const std::string& mode, int baseScore, bool continued = false);

  // Runs one frame and judges it; false when the game is over (ended or broken).
  bool Frame();
  // The frame's events: the ones that start or end a game split them between games.
  bool Events(const Json& state, const Json& events);
  void PlayerAct(const Json& state, std::vector<std::string>& lines);
  // The settings popup is up: the line that closes it (true), as the player's first move.
  bool CloseSettings(const Json& state, std::vector<std::string>& lines);
  // The weakened player's tap.
  std::optional<board::Cell> WeakMove(const board::Grid& grid);

  // Sends a line and parses the reply; a line the game must take (`must`) that gets an
  // error reply fails the game. Queries are not replayed.
  std::optional<Json> Send(const std::string& line, bool must);
  void Fail(const std::string& why);
  // Keeps the score and board of the last state for the report.
  void Remember(const Json& state);
  bool ErrorAllowed(const std::string& text) const;
  // The achievement a game that ended signed in has earned but not reported, if any.
  std::optional<std::string> MissingAchievement(const Round& round, int final) const;
  StoreModel::Game GameView(const Json& state) const;

  SoakOptions _options;
  int _index;
  uint64_t _seed;
  std::filesystem::path _dataDir;
  bot::Rng _rng;
  bot::Bot _bot;
  Chaos _chaos;
  ReplayLog _log;
  std::unique_ptr<driver::Driver> _driver;
  Report _report;
  StoreModel _store;
  std::optional<Round> _round;
  Json _state;     // the last frame's state
  Json _previous;  // the one before
  int _frame = 0;
  int _launches = 0;
  bool _ended = false;
  // The player's plan: the cell just highlighted, to be tapped again; frames to wait.
  std::optional<board::Cell> _intent;
  int _wait = 0;
  // At the title scene: frames until the player picks a mode and plays (-1: not counting).
  int _comeBackIn = -1;
  bool _relaunched = false;
  int _lastMode = 0;  // the title's mode button last pressed
  // The run a continued game must restore: the store's, as the frame before left it.
  std::optional<SavedRun> _continuing;
  bool _checkRestore = false;
  // Frames of the current board (or Timed or Move game) in which the player could play, and
  // frames since the player chose to leave.
  int _boardFrames = 0;
  int _leavingFor = -1;
  // A restart or a leave recorded the game's score: the best must hold it.
  std::optional<std::pair<std::string, int>> _recorded;
  // The platform settings of this launch: each key's value, the value before it and the
  // frame it changed.
  struct Setting {
    std::string value;
    std::string before;
    int changedAt = 0;
    std::set<std::string> seen;  // every value it had in this launch
  };
  std::map<std::string, Setting> _platform;
  bool _signedIn = true;
  // The ad service has an interstitial ready, as its log lines tell.
  bool _interstitialLoaded = false;
  // The frame the player last made a full-screen ad fail (-1: never).
  int _adFailedAt = -1;
  // A dialog or an ad is up and the player has not made up their mind yet.
  bool _considering = false;
  // The relaunch comes straight from play (the app went to the background just now).
  bool _relaunchFromPlay = false;
  // The play scene was loaded at the end of this frame; its controller has not started.
  bool _starting = false;
  // The game asked to quit this frame.
  bool _quit = false;
  // The player was away (background, no screen) for the frame just run.
  bool _awayThisFrame = false;
  // ... and of those, in the background (the game rests).
  bool _backgroundThisFrame = false;
};

}  // namespace soak
