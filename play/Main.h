#pragma once

// The play-scene controller. One class carries the scene's state and the game's operations;
// its definition is split by concern, all in play/:
//   Main.cpp          the life cycle: Awake, Start, Update, OnDestroy, the scene's content
//   MainLayout.cpp    grid, random blocks, lay-out and stage intro
//   MainTap.cpp       touches, selection, group finding
//   MainPop.cpp       popping, scoring, falls, column closing, refill, the end-of-pop rule
//   MainEffects.cpp   bursts, score numbers, total, praise
//   MainSetup.cpp     modes, camera fitting, best score, start operations
//   MainFrame.cpp     the steps of the frame and the scene's handlers
//   MainStages.cpp    Classic stage progression
//   MainBonus.cpp     end of board and bonus
//   MainResults.cpp   achievements and the end of a game, best scores, leaderboards
//   MainRetry.cpp     the Classic retry offer after a failed stage
//   MainProgress.cpp  saved runs, going to the background, restart, leaving
// What differs between the modes is read from the table of play/GameModes.h; the rules
// themselves (group search, pop order, falls, columns, end of board, scores) are the plain
// functions of board/BoardRules.h; the play counters and what follows a pop, a board, a
// frame's score step and countdown step are decided by the pure PlayFlow (play/PlayFlow.h).
// The operations here wait, animate and act on those results. The state is private: others
// read it through the accessors and the flow below.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BuildConfig.h"
#include "board/Block.h"
#include "board/BoardRules.h"
#include "board/Index.h"
#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/GameMode.h"
#include "play/GameModes.h"
#include "play/MainContent.h"
#include "play/PlayFlow.h"
#include "play/SavedRun.h"

// A screen point in pixels, origin bottom-left.
struct Finger {
  float x = 0;
  float y = 0;
};

class Main : public eng::Behaviour, private MainContent {
 public:
  // ---- Board constants ----
  static constexpr int WIDTH = 10;
  static constexpr int HEIGHT = 10;
  static constexpr float BLOCK_SIZE = 64.0f;
  static constexpr float block_move_time = 0.3f;
  static constexpr float block_rearrange_time = 0.5f;
  static constexpr float block_fx_time = 1.0f;
  static constexpr float score_move_time = 0.7f;

  // Smallest group sizes for the four praises.
  static constexpr int goodBubbleCount = 8;
  static constexpr int excellentBubbleCount = 12;
  static constexpr int awesomeBubbleCount = 16;
  static constexpr int unbelievableBubbleCount = 20;

  static constexpr int adFrequency = 3;  // one full-screen ad every this many stages cleared
  static constexpr const char* bgm_name = "casual menu loop";
  static constexpr float _block_z_value = 80.0f;

  static constexpr int timedGameDuration = 60;
  static constexpr int moveGameCount = 40;

  // Game-services ids (configuration values of the build).
  static constexpr const char* LEADERBOARD_CLASSIC_ID = BP_LEADERBOARD_CLASSIC_ID;
  static constexpr const char* LEADERBOARD_TIMED_ID = BP_LEADERBOARD_TIMED_ID;
  static constexpr const char* LEADERBOARD_MOVES_ID = BP_LEADERBOARD_MOVES_ID;
  static constexpr const char* LEADERBOARD_1STAGE_ID = BP_LEADERBOARD_1STAGE_ID;
  static constexpr const char* ACHIEVEMENT_MEGASHOT_ID = BP_ACHIEVEMENT_MEGASHOT_ID;
  static constexpr const char* ACHIEVEMENT_SEMIPRO_ID = BP_ACHIEVEMENT_SEMIPRO_ID;
  static constexpr const char* ACHIEVEMENT_PRO_ID = BP_ACHIEVEMENT_PRO_ID;
  static constexpr const char* ACHIEVEMENT_MASTER_ID = BP_ACHIEVEMENT_MASTER_ID;
  static constexpr const char* ACHIEVEMENT_CLEANUP_ID = BP_ACHIEVEMENT_CLEANUP_ID;

  // ---- Process-wide values, set by the title scene (or the driver), never stored ----
  // The mode the next play scene plays, and whether it continues the saved run.
  static GameMode gameMode() { return _gameMode; }
  static bool continueMode() { return _continueMode; }
  static void SetGameMode(GameMode mode) { _gameMode = mode; }
  static void SetContinueMode(bool continueRun) { _continueMode = continueRun; }

  // The controller of the loaded play scene, or null: what the driver, the benchmarks and
  // the tests drive. The aids are handed their controller instead.
  static Main* Current() { return current.get(); }

  // ---- Scene content: the fields of MainContent, handed over by SetContent ----
  // Takes the scene's references; the ones left unset are named in one error line when the
  // controller wakes.
  void SetContent(const MainContent& content);
  // The scene's references as handed over (read-only: the scene owns what they reach).
  const MainContent& content() const { return *this; }

  // ---- What the driver, the aids and the tests read (the state itself is private) ----
  // The counters of the game in play and the decisions at the ends of the routines. A test
  // sets a position through the flow's commands.
  const PlayFlow& flow() const { return flow_; }
  PlayFlow& flow() { return flow_; }
  // Taps are taken (no pop is removing its group).
  bool userInputEnabled() const { return _userInputEnabled; }
  // A lay-out or a restored board is being shown: no pause, no taps.
  bool onProcessing() const { return _onProcessing; }
  // Stages cleared in this scene (one full-screen ad every adFrequency).
  int32_t adCalled() const { return _adCalled; }
  bool blocksAllocated() const { return _blocksAllocated; }
  bool gameOverPopRequested() const { return _gameOverPopRequested; }
  // A pop is removing its group's cells.
  bool removing() const { return !_removing.empty(); }
  bool leaving() const { return _leaving; }
  // The retry offer is open (offered, its ad watched, or its reward being handed out).
  bool retryOffered() const { return _retryStep != RetryStep::None; }
  // The countdown's tick sound is playing.
  bool tickSoundPlaying() const { return static_cast<bool>(_tickSound); }
  eng::Vec3 resultHome() const { return _resultHome; }
  eng::Vec3 bgBaseScale() const { return _bgBaseScale; }

  // ---- Engine hooks (start-up steps one and two, the frame step) ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- Board model ----
  const eng::Template& GetRandomBlock() const;
  // Lower-left corner of cell (x, y) in the scene, at the blocks' depth.
  eng::Vec3 CellPosition(int x, int y) const;
  // The block in (x, y), or null for an empty or off-board cell.
  Block* BlockAt(int x, int y) const;
  // The board as colour numbers, for the rules.
  board::Grid ToGrid() const;
  // Empties the grid (destroying its blocks) and marks it allocated.
  void AllocateBlocks();
  // The template of colour number 0..4 (yellow for anything else, as GetRandomBlock).
  const eng::Template& BlockTemplate(int colorType) const;
  // Replaces every block of the board with a new block of `grid`'s colour, standing in its
  // cell (a replay or a test sets up a known board this way). Routines and tweens already
  // running go on.
  void ReplaceBoard(const board::Grid& grid);

  // ---- Lay-out and stage intro ----
  eng::Routine routineForLayAllBlocks();

  // ---- Taps and selection ----
  void HandleTouchEnded(Finger finger);
  void HandleTouchBegan(Finger finger);
  void HandleTouchMoved(Finger finger);
  void HandleTouchCanceled(Finger finger);
  void OnClick(int x, int y);
  void CancelAllOtherSelectedBlocks();
  void SelectThisBlock(int x, int y);
  std::vector<Index> GetAdjacentBlocks(int x, int y) const;
  static std::array<Index, 4> GetNeighbours(Index cur);

  // ---- Popping, scoring, collapse ----
  eng::Routine PopThisBlock(int x, int y);
  static int ScoreByBlockCount(int blockCount);
  void IncreaseScore(int increaseScore);
  void fillEmptyBlocks();
  void blockDropEnded();
  // The moves-left label flies in from (320, 240) and comes home over 0.5 s.
  void ShowMovesWarning();

  // ---- End of board ----
  bool CheckStageFinished() const;

  // ---- Pop effects ----
  static eng::Color getColorForBubbleColor(int _colorIndex);
  void PopBubbleFx(eng::Vec3 pos, int bubbleColor);
  eng::Routine ShowScoreParticle(int score, eng::Vec3 pos);
  eng::Routine ShowScoreFx(int score, eng::Vec3 pos);
  eng::Routine ShowGoodPopEffect(int blockCount);
  void showGoodTextEffect(const std::string& _text);
  eng::Routine routineForGoodTextEffect();
  void PopExcellentFx();

  // ---- Modes and set-up ----
  // Fits the camera (the board's full width, never below the layout's floor, lifted on
  // squat screens) and the background to the screen. Runs at start-up and, through the
  // scene's fitter, at the start of every frame whose screen size changed.
  void ApplyCameraOrthSize();
  void setupGameMode();
  void loadBestScore();
  static int getTargetScore(int stage);
  // Best-score key of a mode in the protected store.
  static std::string_view BestScoreKey(GameMode mode);
  void startNewStage();
  void startOneStage();
  void startMoveGame();
  void startTimeGame();
  // Start-up step two's last item, also run by a restart: the mode's first board.
  void startFirstBoard();

  // ---- Frame loop and handlers ----
  // The four steps of the frame, in the order Update runs them.
  void UpdateBackKey();
  void UpdateScoreCounter();
  void UpdateCountdown();
  void UpdateTouch();
  void OnPauseButton();
  void OnSoundToggle(bool isOn);
  void OnHiddenButton();
  void showNewScoreFx();

  // ---- End of board and bonus ----
  eng::Routine calculateBonusScore();

  // ---- Stage progression ----
  void checkStageCleared();
  eng::Routine routineForStageClear();
  void removeStageClearIcon();
  void goToNextStage();
  void rememberStageClearedInfo();
  eng::Routine routineNextStage();

  // ---- End of game and results ----
  eng::Routine ClassicGameFinished();
  eng::Routine OneStageGameFinished();
  eng::Routine MoveGameFinished();
  eng::Routine TimedGameFinished();
  // The four share these steps: the banner (if any) after `firstWait`, then the closing steps.
  eng::Routine routineForGameEnd(float firstWait, const eng::Sprite* banner);
  void recordScore();
  void showGameScore();
  void submitGameScore();
  void CheckAchievement(int popBlocksCount, int score);
  void OpenAchievement(const char* id);
  void showFullBannerFrequently();
  // Leaderboard of a mode; empty for an unknown mode.
  static std::string_view LeaderboardId(GameMode mode);

  // ---- Retry offer ----
  eng::Routine ShowRetryPopUp();
  void OnRetryAccepted(const std::string& message);
  void OnRetryDeclined(const std::string& message);
  // The reward handler. It runs on the ads SDK's thread, so it touches no state of the scene:
  // it logs and hands ShowRewardSuccess of the controller `self` to the main thread.
  static void OnRetryRewardEarned(eng::Handle<Main> self);
  void ShowRewardSuccess();
  void RestartCurrentStage(const std::string& message);

  // ---- Saved progress and leaving the game ----
  void OnApplicationPause(bool pause) override;
  void OnDisable() override;
  void saveCurrentState();
  void saveClassicData();
  bool isExistClassicData() const;
  void RestartGame();
  void Restart();
  void ClearAll();
  void GotoMainMenu();
  void LoadMainMenu();
  eng::Routine FadeToMainScene();

  // What the BEST label shows: never less than the stored best, never lowered in a visit.
  int32_t _bestShown = 0;
  // The board as it will stand once the pop being removed has fallen and closed up.
  board::Grid SettledGrid() const;
  // The Classic run as it stands now (score with everything still to be counted).
  SavedRun CurrentRun() const;
  // saveClassicData's work: writes the run while a Classic board is in play or the next
  // stage is about to be laid out (the store is saved by the caller).
  void writeClassicRun();
  // Puts a saved run on the board; false (with an error line) when the store's run is
  // missing or damaged.
  bool restoreClassicRun();
  eng::Routine routineForRestoredBoard();
  static void RemoveSavedRun();
  // Stops everything of the game in progress: routines, delayed calls, score numbers in
  // flight, pending points, the tick sound, the banners and panels of its ends.
  void CancelGame();
  // Opens the game-over popup again when something closed it or swapped it away.
  void keepGameOverPopup();
  // Moves the result banner from its home to `to` with `sprite` and plays `sound`; the
  // caller waits, then sends it home.
  void showResultBanner(const eng::Sprite* sprite, eng::Vec3 to, std::string_view sound);
  void returnResultBanner();
  // A stored value within [lo, hi], or nullopt (an absent key, or an error line for a value
  // out of range).
  static std::optional<int32_t> StoredInt(std::string_view key, int32_t lo, int32_t hi);

  // ---- Helpers shared by the files above ----
  // The number the HUD's mode label counts in this mode (target, seconds, moves; 0).
  int32_t ModeNumber() const;
  static bool PopupIsUp();
  static void PlaySound(std::string_view group, float pitch = 1.0f);
  static void SetLabel(const eng::Handle<eng::Text>& label, int value);
  static void SetLabel(const eng::Handle<eng::Text>& label, std::string text);
  // Saturating addition for the score counters.
  static int32_t AddSaturated(int32_t a, int32_t b);
  // The UI root "Canvas" the score numbers are attached to.
  static eng::GameObject* CanvasObject();

 private:
  static inline GameMode _gameMode = GameMode::Classic;
  static inline bool _continueMode = false;
  static inline eng::Handle<Main> current;

  // ---- Play state (values a new controller has) ----
  PlayFlow flow_;
  eng::SoundHandle _tickSound;  // the countdown's tick_tock
  bool _userInputEnabled = true;
  bool _onProcessing = false;
  int32_t _adCalled = 0;

  // The board, indexed [x][y] (x = 0 left, y = 0 bottom). A destroyed block reads as an
  // empty cell. Empty until start-up allocates it.
  eng::Handle<Block> _blocks[WIDTH][HEIGHT];
  bool _blocksAllocated = false;

  // Where the moves-left label rests within its group, taken before its first warning
  // animation; the group itself goes wherever the current layout puts it.
  eng::Vec3 _modeNumberHome{};
  bool _modeNumberHomeKnown = false;
  // The background's authored scale.
  eng::Vec3 _bgBaseScale{1, 1, 1};
  bool _bgBaseKnown = false;

  // ---- Ends of boards and games: state kept between the operations above ----
  // The cells of the group being removed (at most one pop removes at a time).
  std::vector<Index> _removing;
  // The game-over popup has been asked for: it stays on screen until the next game.
  bool _gameOverPopRequested = false;
  // The player is leaving for the title scene.
  bool _leaving = false;
  // Where the retry offer stands. Each step takes only the answer it waits for, so a late or
  // repeated report (an ad closing after its reward, a dialog answered twice) changes nothing.
  enum class RetryStep : uint8_t { None, Offered, Watching, Rewarded };
  RetryStep _retryStep = RetryStep::None;
  // The offer ends without a retry: the end of the run.
  void EndRetryOffer(const char* why);
  // Where the result banner and the mode number rest, as the scene placed them.
  eng::Vec3 _resultHome{};
  eng::Vec3 _modeNumberLocalHome{};
};
