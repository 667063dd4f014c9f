#include "play/PlayFlow.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

const GameModeInfo& Classic() { return ModeInfo(GameMode::Classic); }
const GameModeInfo& Timed() { return ModeInfo(GameMode::Timed); }
const GameModeInfo& Moves() { return ModeInfo(GameMode::Move); }

// A flow as a new game of `mode` has it, its first board begun.
PlayFlow Started(const GameModeInfo& mode) {
  PlayFlow f;
  f.Setup(mode);
  f.StartBoard(mode);
  return f;
}

board::Grid G(const char* text) {
  std::optional<board::Grid> g = board::Grid::Parse(text);
  EXPECT_TRUE(g.has_value()) << text;
  return g.value_or(board::Grid());
}

// A board with one pair left on its bottom row.
const char* const kPairLeft = "00........";

TEST(PlayFlow, EachModeStartsWithItsCounters) {
  struct Case {
    GameMode mode;
    int32_t stage, target, moves, seconds, modeNumber;
  };
  for (const Case& c :
       {Case{GameMode::Classic, 1, 1000, 0, 0, 1000}, Case{GameMode::Timed, 0, 0, 0, 60, 60},
        Case{GameMode::Move, 0, 0, 40, 0, 40}, Case{GameMode::OneStage, 0, 0, 0, 0, 0}}) {
    const GameModeInfo& mode = ModeInfo(c.mode);
    const PlayFlow f = Started(mode);
    SCOPED_TRACE(std::string(mode.name));
    EXPECT_EQ(f.score(), 0);
    EXPECT_EQ(f.currentStage(), c.stage);
    EXPECT_EQ(f.targetScore(), c.target);
    EXPECT_EQ(f.remainMoves(), c.moves);
    EXPECT_EQ(f.remainTime(), c.seconds);
    EXPECT_EQ(f.ModeNumber(mode), c.modeNumber);
    EXPECT_FALSE(f.finished() || f.gameOver() || f.stageCleared() || f.timedGameStarted());
    EXPECT_TRUE(f.retryRemained());
  }
  // A new game forgets the last one's record; a stage begins at the score it is reached with.
  PlayFlow f = Started(Classic());
  f.SetBestScore(10);
  f.AddPending(50);
  while (f.StepScore(Classic()).counted) {
  }
  EXPECT_TRUE(f.scoreNewRecord());
  f.StartBoard(Classic());
  EXPECT_EQ(f.stageStartScore(), 50);
  f.Setup(Classic());
  EXPECT_FALSE(f.scoreNewRecord());
  EXPECT_EQ(f.score(), 0);
}

// The end of a pop, per mode: what follows it and in which state it leaves the counters.
TEST(PlayFlow, ASettledPopLeadsToWhatItsModeSays) {
  struct Case {
    const char* what;
    GameMode mode;
    int32_t movesBefore;
    int otherPops;  // pops still in flight besides this one
    bool boardHasEnded;
    bool finishedBefore;
    PlayFlow::PopEnd expect;
    int32_t movesAfter;
    bool finishedAfter;
  };
  using E = PlayFlow::PopEnd;
  const Case cases[] = {
      {"Classic, groups left", GameMode::Classic, 0, 0, false, false, E{}, 0, false},
      {"Classic, board ended", GameMode::Classic, 0, 0, true, false, E{true}, 0, true},
      {"Classic, another pop still changes the board", GameMode::Classic, 0, 1, true, false, E{}, 0,
       false},
      {"Classic, board already ended", GameMode::Classic, 0, 0, true, true, E{}, 0, true},
      {"One Stage, board ended", GameMode::OneStage, 0, 0, true, false, E{true}, 0, true},
      {"Timed refills, never ends", GameMode::Timed, 0, 0, true, false,
       E{false, false, false, true, false}, 0, false},
      {"Moves, plenty left", GameMode::Move, 40, 0, true, false, E{false, true, false, true, false},
       39, false},
      {"Moves, the warning starts", GameMode::Move, 6, 0, false, false,
       E{false, true, true, true, false}, 5, false},
      {"Moves, the last move", GameMode::Move, 1, 0, false, false, E{false, true, true, true, true},
       0, true},
      {"Moves, a pop begun before the last one ended", GameMode::Move, 0, 0, false, true,
       E{false, true, true, true, false}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GameModeInfo& mode = ModeInfo(c.mode);
    PlayFlow f = Started(mode);
    f.SetRemainMoves(c.movesBefore);
    f.SetFinished(c.finishedBefore);
    for (int i = 0; i <= c.otherPops; ++i) f.BeginPop(0);
    const PlayFlow::PopEnd end = f.EndPop(mode, c.boardHasEnded);
    EXPECT_EQ(end.boardEnded, c.expect.boardEnded);
    EXPECT_EQ(end.moveSpent, c.expect.moveSpent);
    EXPECT_EQ(end.warn, c.expect.warn);
    EXPECT_EQ(end.refill, c.expect.refill);
    EXPECT_EQ(end.outOfMoves, c.expect.outOfMoves);
    EXPECT_EQ(f.remainMoves(), c.movesAfter);
    EXPECT_EQ(f.finished(), c.finishedAfter);
    EXPECT_EQ(f.popsInFlight(), c.otherPops);
  }
}

TEST(PlayFlow, NoPopBeyondTheLastMoveEvenWhileOneIsOnItsWay) {
  PlayFlow f = Started(Moves());
  f.SetRemainMoves(2);
  EXPECT_TRUE(f.MayPop(Moves()));
  f.BeginPop(20);
  EXPECT_TRUE(f.MayPop(Moves()));
  f.BeginPop(20);
  EXPECT_FALSE(f.MayPop(Moves()));
  EXPECT_EQ(f.pointsInFlight(), 40);
  // The other modes have no count of moves.
  PlayFlow c = Started(Classic());
  c.BeginPop(20);
  EXPECT_TRUE(c.MayPop(Classic()));
}

// What follows a board once its bonus is counted: the mode table's column.
TEST(PlayFlow, WhatFollowsABoardIsTheModesColumn) {
  using N = PlayFlow::Next;
  using A = PlayFlow::AfterFailure;
  struct Case {
    GameMode mode;
    bool stageCleared, retryRemained;
    N next;
    A failure;
  };
  for (const Case& c : {Case{GameMode::Classic, true, true, N::NextStage, A::OfferRetry},
                        Case{GameMode::Classic, false, true, N::FailedStage, A::OfferRetry},
                        Case{GameMode::Classic, false, false, N::FailedStage, A::EndRun},
                        Case{GameMode::OneStage, true, true, N::EndGame, A::OfferRetry},
                        Case{GameMode::OneStage, false, true, N::EndGame, A::OfferRetry},
                        Case{GameMode::Timed, false, true, N::Nothing, A::OfferRetry},
                        Case{GameMode::Move, false, true, N::Nothing, A::OfferRetry}}) {
    const GameModeInfo& mode = ModeInfo(c.mode);
    SCOPED_TRACE(std::string(mode.name) + (c.stageCleared ? " cleared" : " failed") +
                 (c.retryRemained ? "" : ", retry used"));
    PlayFlow f = Started(mode);
    f.SetStageCleared(c.stageCleared);
    if (!c.retryRemained) f.UseRetry();
    EXPECT_EQ(f.AfterBoard(mode), c.next);
    EXPECT_EQ(f.AfterFailedStage(), c.failure);
  }
  // A retry plays the failed stage again from its first score; the next stage has its target.
  PlayFlow f = Started(Classic());
  f.SetScore(1800);
  f.StartBoard(Classic());
  f.SetScore(2300);
  f.RetryStage();
  EXPECT_EQ(f.score(), 1800);
  f.NextStage();
  f.SetStageTarget();
  EXPECT_EQ(f.currentStage(), 2);
  EXPECT_EQ(f.targetScore(), board::getTargetScore(2));
}

// The score counter: a fifth of the pending points a step, at least 2, never beyond them.
TEST(PlayFlow, TheScoreCounterStepsAFifthAtATime) {
  struct Case {
    int32_t score, pending, best;
    int32_t scoreAfter, pendingAfter;
    bool aboveBest, newRecord;
  };
  for (const Case& c : {Case{0, 0, 0, 0, 0, false, false}, Case{0, 100, 0, 20, 80, true, false},
                        Case{0, 4, 0, 2, 2, true, false}, Case{0, 1, 0, 1, 0, true, false},
                        Case{0, 100, 5, 20, 80, true, true}, Case{0, 100, 50, 20, 80, false, false},
                        Case{INT32_MAX - 5, 1000, 0, INT32_MAX, 800, true, false}}) {
    SCOPED_TRACE(std::to_string(c.score) + " + " + std::to_string(c.pending));
    PlayFlow f = Started(Timed());
    f.SetBestScore(c.best);
    f.SetScore(c.score);
    f.SetPending(c.pending);
    const PlayFlow::ScoreStep step = f.StepScore(Timed());
    EXPECT_EQ(step.counted, c.pending > 0);
    EXPECT_EQ(f.score(), c.scoreAfter);
    EXPECT_EQ(f.pending(), c.pendingAfter);
    EXPECT_EQ(step.aboveBest, c.aboveBest);
    EXPECT_EQ(step.newRecord, c.newRecord);
    EXPECT_FALSE(step.stageCleared);
  }
  // The record is shown once a game; the stage's target is reached by the step that passes it.
  PlayFlow f = Started(Classic());
  f.SetBestScore(100);
  f.AddPending(1500);
  int records = 0, clears = 0;
  while (true) {
    const PlayFlow::ScoreStep step = f.StepScore(Classic());
    if (!step.counted) break;
    records += step.newRecord;
    clears += step.stageCleared;
    if (step.stageCleared) {
      EXPECT_GE(f.score(), f.targetScore());
    }
  }
  EXPECT_EQ(f.score(), 1500);
  EXPECT_EQ(records, 1);
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(f.stageCleared());
}

TEST(PlayFlow, TheCountdownStepsOnceASecondAndEndsTheGameAtZero) {
  PlayFlow f = Started(Timed());
  // Before the lay-out is done the clock stands.
  EXPECT_FALSE(f.StepCountdown(Timed(), 5.0f).running);
  EXPECT_EQ(f.remainTime(), 60);
  f.StartClock();
  PlayFlow::CountdownStep s = f.StepCountdown(Timed(), 0.6f);
  EXPECT_TRUE(s.running);
  EXPECT_FALSE(s.stepped);
  // A long frame steps one second only; the rest carries over.
  s = f.StepCountdown(Timed(), 2.9f);
  EXPECT_TRUE(s.stepped);
  EXPECT_EQ(f.remainTime(), 59);
  EXPECT_FLOAT_EQ(f.timer(), 2.5f);
  EXPECT_FALSE(s.ticking);
  f.SetRemainTime(10);
  EXPECT_TRUE(f.StepCountdown(Timed(), 0.0f).ticking);
  f.SetRemainTime(1);
  s = f.StepCountdown(Timed(), 0.0f);
  EXPECT_TRUE(s.timeUp);
  EXPECT_EQ(f.remainTime(), 0);
  EXPECT_TRUE(f.finished());
  EXPECT_FALSE(f.timedGameStarted());
  EXPECT_FALSE(f.StepCountdown(Timed(), 5.0f).running);
  // Only the timed mode counts down.
  PlayFlow m = Started(Moves());
  m.StartClock();
  EXPECT_FALSE(m.StepCountdown(Moves(), 5.0f).running);
}

// The saved run: what a save writes at each point of a board, and what a continued run
// takes back.
TEST(PlayFlow, TheSavedRunKeepsAnEndedBoardUntilTheNextStage) {
  PlayFlow f = Started(Classic());
  f.SetScore(900);
  f.AddPending(60);
  f.BeginPop(40);
  const board::Grid board = G(kPairLeft);
  std::optional<SavedRun> run = f.RunToSave(board, false);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->score, 1000);  // counted, pending and in flight
  EXPECT_EQ(run->stage, 1);
  EXPECT_EQ(run->board, board);

  // The board ends: until its bonus and banners are over, a save keeps it as it ended.
  f.SetFinished(true);
  EXPECT_FALSE(f.RunToSave(board, false).has_value());
  f.KeepFinishedRun(board);
  f.SetScore(3000);
  run = f.RunToSave(board::Grid(), false);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->score, 1000);
  EXPECT_EQ(run->board, board);
  // The next stage is about to be laid out: its score is where it begins.
  f.SetStageCleared(true);
  run = f.RunToSave(board::Grid(), true);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->stageStartScore, run->score);
  EXPECT_FALSE(run->stageCleared);
  // A game that is over saves nothing; a cancelled one forgets its ended board.
  f.Cancel();
  EXPECT_EQ(f.pointsInFlight(), 0);
  EXPECT_EQ(f.pending(), 0);
  EXPECT_FALSE(f.RunToSave(board, false).has_value());
  f.EndGame();
  EXPECT_FALSE(f.RunToSave(board, true).has_value());
}

TEST(PlayFlow, ARestoredRunResumesItsBoardOrLaysOutItsStage) {
  struct Case {
    const char* what;
    const char* board;
    int32_t score, stageStart;
    bool cleared;
    bool layOut;
  };
  for (const Case& c : {Case{"board in play", kPairLeft, 2400, 1800, true, false},
                        Case{"stage still to come", "", 1800, 1800, false, true},
                        Case{"emptied by its last pop", "", 2400, 1800, true, false}}) {
    SCOPED_TRACE(c.what);
    SavedRun run;
    run.stage = 3;
    run.targetScore = board::getTargetScore(3);
    run.score = c.score;
    run.stageStartScore = c.stageStart;
    run.stageCleared = c.cleared;
    if (*c.board) run.board = G(c.board);
    PlayFlow f = Started(Classic());
    f.SetBestScore(2000);
    f.AddPending(30);
    EXPECT_EQ(f.Restore(run), c.layOut);
    EXPECT_EQ(f.currentStage(), 3);
    EXPECT_EQ(f.targetScore(), run.targetScore);
    EXPECT_EQ(f.score(), c.score);
    EXPECT_EQ(f.pending(), 0);
    EXPECT_EQ(f.stageStartScore(), c.stageStart);
    EXPECT_EQ(f.stageCleared(), c.cleared && !c.layOut);
    EXPECT_EQ(f.scoreNewRecord(), c.score > 2000);
    EXPECT_FALSE(f.finished() || f.gameOver());
    // What the run saves again is what it took.
    const std::optional<SavedRun> again = f.RunToSave(run.board, false);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Encode(), run.Encode());
  }
  // A restored board that has no group left ends by itself, once.
  PlayFlow f = Started(Classic());
  EXPECT_FALSE(f.EndBoard(false));
  EXPECT_TRUE(f.EndBoard(true));
  EXPECT_FALSE(f.EndBoard(true));
}

}  // namespace
