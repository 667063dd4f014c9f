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
//   MainResults.cpp   achievements and the end of a game
// What differs between the modes is read from the table of play/GameModes.h; the rules
// themselves (group search, pop order, falls, columns, end of board, scores) are the plain
// functions of board/BoardRules.h, and the operations here animate their results.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A screen point in pixels, origin bottom-left.
struct Finger {
  float x = 0;
  float y = 0;
};

class Main : public eng::Behaviour, public MainContent {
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

  static constexpr int timedGameDuration = 60;
  static constexpr int moveGameCount = 40;

  // Game-services ids (configuration values of the build).
  static constexpr const char* LEADERBOARD_CLASSIC_ID = BP_LEADERBOARD_CLASSIC_ID;
  static constexpr const char* LEADERBOARD_TIMED_ID = BP_LEADERBOARD_TIMED_ID;
  static constexpr const char* LEADERBOARD_MOVES_ID = BP_LEADERBOARD_MOVES_ID;
  static constexpr const char* LEADERBOARD_1STAGE_ID = BP_LEADERBOARD_1STAGE_ID;
  static constexpr const char* ACHIEVEMENT_MEGASHOT_ID = "achievement_megashot";
  static constexpr const char* ACHIEVEMENT_SEMIPRO_ID = "achievement_semipro";
  static constexpr const char* ACHIEVEMENT_PRO_ID = "achievement_pro";
  static constexpr const char* ACHIEVEMENT_MASTER_ID = "achievement_master";
  static constexpr const char* ACHIEVEMENT_CLEANUP_ID = "achievement_cleanup";

  // ---- Process-wide values, written by the title scene, never stored ----
  static inline GameMode gameMode = GameMode::Classic;
  static inline bool continueMode = false;

  // The controller of the loaded play scene, or none.
  static inline eng::Handle<Main> current;

  // ---- Scene content: the fields of MainContent, handed over by SetContent ----
  // Takes the scene's references; the ones left unset are named in one error line when the
  // controller wakes.
  void SetContent(const MainContent& content);

  // ---- Play state (values a new controller has) ----
  int32_t score = 0;
  int32_t _increaseScore = 0;
  int32_t bestScore = 0;
  bool scoreNewRecord = false;
  int32_t currentStage = 0;
  int32_t targetScore = 0;
  bool stageCleared = false;
  int32_t stage_start_score = 0;
  int32_t remainMoves = 0;
  int32_t remainTime = 0;
  float timer = 0;
  float timerInterval = 1.0f;
  bool timedGameStarted = false;
  float tickStartTime = 10.0f;
  eng::SoundHandle tickSoundResult;
  int32_t tickStartRemainMove = 5;
  bool userInputEnabled = true;
  bool _onProcessing = false;
  bool _finished = false;
  bool _gameOver = false;
  bool _retry_remained = true;
  int32_t adCalled = 0;
  int32_t adFrequency = 3;
  std::string bgm_name = "casual menu loop";
  float _block_z_value = 80.0f;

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

  // ---- Stage and results operations the core calls ----
  void checkStageCleared();
  void CheckAchievement(int popBlocksCount, int score);
  void OpenAchievement(const char* id);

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
};
