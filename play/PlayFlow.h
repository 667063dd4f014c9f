#pragma once

#include <cstdint>
#include <optional>

#include "board/BoardRules.h"
#include "play/GameMode.h"
#include "play/GameModes.h"
#include "play/SavedRun.h"

// The play flow: the counters of a game in play and the decisions the play scene's routines
// make at their ends. The routines (play/Main*.cpp) wait, animate and ask this class what
// follows; this class never waits and knows no engine, so a test drives it like the board
// rules, without a scene.
//
// Every decision takes the mode's row of the table (play/GameModes.h): the mode is the
// process-wide value the title sets, read when the decision is made.
class PlayFlow {
 public:
  // The HUD's moves warning starts at this many moves left; the countdown's tick below this
  // many seconds.
  static constexpr int32_t tickStartRemainMove = 5;
  static constexpr float tickStartTime = 10.0f;
  // One step of the countdown.
  static constexpr float timerInterval = 1.0f;

  // ---- The counters, under the names the state reports ----
  int32_t score() const { return score_; }
  // Points earned but not yet counted into the visible score.
  int32_t pending() const { return pending_; }
  int32_t bestScore() const { return bestScore_; }
  bool scoreNewRecord() const { return scoreNewRecord_; }
  int32_t currentStage() const { return currentStage_; }
  int32_t targetScore() const { return targetScore_; }
  bool stageCleared() const { return stageCleared_; }
  int32_t stageStartScore() const { return stageStartScore_; }
  int32_t remainMoves() const { return remainMoves_; }
  int32_t remainTime() const { return remainTime_; }
  float timer() const { return timer_; }
  bool timedGameStarted() const { return timedGameStarted_; }
  // The board (or the game) has ended: no more taps.
  bool finished() const { return finished_; }
  bool gameOver() const { return gameOver_; }
  bool retryRemained() const { return retryRemained_; }
  // Points of score numbers started or still to be started, not yet pending.
  int32_t pointsInFlight() const { return pointsInFlight_; }
  int32_t popsInFlight() const { return popsInFlight_; }
  // Points still to come: pending or in flight. A game's final score waits for them.
  bool PointsToCome() const { return pending_ > 0 || pointsInFlight_ > 0; }
  // The score with everything still to be counted.
  int32_t ScoreWithEverything() const;
  // The number the HUD's mode label counts (target, seconds, moves; 0).
  int32_t ModeNumber(const GameModeInfo& mode) const;

  // ---- Set-up and the start of a board ----
  // A new game of `mode`: no score (nor record), the mode's first stage, seconds or moves.
  void Setup(const GameModeInfo& mode);
  void SetBestScore(int32_t best) { bestScore_ = best; }
  // A board begins: a stage of a run (the score it begins with is kept), One Stage's board,
  // a Moves or a Timed game with its full count.
  void StartBoard(const GameModeInfo& mode);
  // The lay-out is done: the clock of a timed mode runs.
  void StartClock() { timedGameStarted_ = true; }

  // ---- Points ----
  // A score number (a pop's or the bonus's) starts on its way to the score.
  void AddPointsInFlight(int32_t points);
  // A score number of `points` reaches the score: they become pending.
  void PointsLanded(int32_t points);
  // Points handed straight to the counter.
  void AddPending(int32_t points);

  // The score counter's step (once a frame): a fifth of the pending points move into the
  // score, at least 2, at most all.
  struct ScoreStep {
    bool counted = false;       // the score changed: the label follows
    bool stageCleared = false;  // this step reached the stage's target
    bool aboveBest = false;     // the score is above the best: the best label follows
    bool newRecord = false;     // the record was first passed now, past a best of 1 or more
  };
  ScoreStep StepScore(const GameModeInfo& mode);
  // The stage's target is reached now (not before): the badge shows.
  bool CheckStageCleared();

  // ---- The countdown (once a frame) ----
  struct CountdownStep {
    bool running = false;  // the clock runs (the screen stays awake)
    bool stepped = false;  // a second has gone: the label follows
    bool ticking = false;  // within the last seconds: the tick sound plays
    bool timeUp = false;   // the game has ended now
  };
  CountdownStep StepCountdown(const GameModeInfo& mode, float deltaTime);

  // ---- Pops ----
  // A pop may start: not beyond the last move (one still on its way counts).
  bool MayPop(const GameModeInfo& mode) const;
  // A pop of `points` starts.
  void BeginPop(int32_t points);
  // What a settled pop leads to, in the order the pop routine acts on it.
  struct PopEnd {
    bool boardEnded = false;  // the board has ended: its bonus count follows
    bool moveSpent = false;   // a move was spent: the label follows
    bool warn = false;        // few moves are left: the warning flies in
    bool refill = false;      // the popped cells are refilled
    bool outOfMoves = false;  // the last move is done: the game ends
  };
  // `boardHasEnded`: no group of two is left on the board.
  PopEnd EndPop(const GameModeInfo& mode, bool boardHasEnded);
  // A board that has ended by itself (a restored run saved on its last pop): its bonus count
  // follows when this says so.
  bool EndBoard(bool boardHasEnded);

  // ---- What follows a board (its bonus counted) ----
  enum class Next : uint8_t { Nothing, EndGame, NextStage, FailedStage };
  Next AfterBoard(const GameModeInfo& mode) const;
  // After a failed stage's banner: a retry is offered once per run.
  enum class AfterFailure : uint8_t { OfferRetry, EndRun };
  AfterFailure AfterFailedStage() const;
  // The retry offer is made (it is not made again this run).
  void UseRetry() { retryRemained_ = false; }
  // The failed stage is played again from the score it began with.
  void RetryStage() { score_ = stageStartScore_; }
  // The next stage: its number now, its target when it is laid out.
  void NextStage() { ++currentStage_; }
  void SetStageTarget() { targetScore_ = board::getTargetScore(currentStage_); }

  // ---- Ends ----
  void EndGame() { gameOver_ = true; }
  // The game is cut short (a restart or leaving): everything earned is counted.
  void CountEverything() { score_ = ScoreWithEverything(); }
  // Nothing more happens on the board (the player leaves).
  void Finish() { finished_ = true; }
  // The game in progress stops: nothing is pending, in flight or kept of its end.
  void Cancel();

  // ---- Positions set up from outside the game (a test, a benchmark, a replay) ----
  // The counters as given; nothing else follows from them until the next decision.
  void SetScore(int32_t score) { score_ = score; }
  void SetPending(int32_t points) { pending_ = points; }
  void SetStage(int32_t stage) { currentStage_ = stage; }
  void SetTargetScore(int32_t target) { targetScore_ = target; }
  void SetStageStartScore(int32_t score) { stageStartScore_ = score; }
  void SetStageCleared(bool cleared) { stageCleared_ = cleared; }
  void SetRemainMoves(int32_t moves) { remainMoves_ = moves; }
  void SetRemainTime(int32_t seconds) { remainTime_ = seconds; }
  void SetTimer(float seconds) { timer_ = seconds; }
  void SetFinished(bool finished) { finished_ = finished; }
  void SetRetryRemained(bool remained) { retryRemained_ = remained; }

  // ---- The saved run ----
  // The run as it stands, on the board `settled` (the board once the pop in progress has
  // fallen and closed up).
  SavedRun Snapshot(const board::Grid& settled) const;
  // The board has ended: the run as it stands is kept until the next stage begins.
  void KeepFinishedRun(const board::Grid& settled) { finishedRun_ = Snapshot(settled); }
  // The run a save writes (the mode keeps runs), or none. `nextStage`: the next stage is
  // about to be laid out.
  std::optional<SavedRun> RunToSave(const board::Grid& settled, bool nextStage) const;
  // Takes over a saved run. Its board still to come (nothing of it played): true, and the
  // stage begins as laid out anew; otherwise the board resumes as saved.
  bool Restore(const SavedRun& run);

 private:
  int32_t score_ = 0;
  int32_t pending_ = 0;
  int32_t bestScore_ = 0;
  bool scoreNewRecord_ = false;
  int32_t currentStage_ = 0;
  int32_t targetScore_ = 0;
  bool stageCleared_ = false;
  int32_t stageStartScore_ = 0;
  int32_t remainMoves_ = 0;
  int32_t remainTime_ = 0;
  float timer_ = 0;
  bool timedGameStarted_ = false;
  bool finished_ = false;
  bool gameOver_ = false;
  bool retryRemained_ = true;
  int32_t pointsInFlight_ = 0;
  int32_t popsInFlight_ = 0;
  // A board that has ended, as it stood then (its leftovers, the score without its bonus):
  // its bonus count and banners change the board and the score, so a save until the next
  // stage keeps this, and a continued run plays that board's end again.
  std::optional<SavedRun> finishedRun_;
};

// Saturating addition for the score counters.
int32_t AddSaturated(int32_t a, int32_t b);
