#include "play/PlayFlow.h"

#include <climits>

int32_t AddSaturated(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(s);
}

int32_t PlayFlow::ScoreWithEverything() const {
  return AddSaturated(AddSaturated(score_, pending_), pointsInFlight_);
}

int32_t PlayFlow::ModeNumber(const GameModeInfo& mode) const {
  switch (mode.counter) {
    case ModeCounter::Target:
      return targetScore_;
    case ModeCounter::Seconds:
      return remainTime_;
    case ModeCounter::Moves:
      return remainMoves_;
    case ModeCounter::None:
      break;
  }
  return 0;
}

void PlayFlow::Setup(const GameModeInfo& mode) {
  bestScore_ = 0;
  score_ = 0;
  scoreNewRecord_ = false;
  switch (mode.counter) {
    case ModeCounter::Target:
      currentStage_ = 1;
      targetScore_ = board::getTargetScore(1);
      break;
    case ModeCounter::Seconds:
      remainTime_ = mode.startNumber;
      break;
    case ModeCounter::Moves:
      remainMoves_ = mode.startNumber;
      break;
    case ModeCounter::None:
      break;
  }
}

void PlayFlow::StartBoard(const GameModeInfo& mode) {
  gameOver_ = false;
  finished_ = false;
  if (mode.stages) {
    finishedRun_.reset();
    stageCleared_ = false;
    stageStartScore_ = score_;
    return;
  }
  switch (mode.counter) {
    case ModeCounter::Moves:
      remainMoves_ = mode.startNumber;
      break;
    case ModeCounter::Seconds:
      timedGameStarted_ = false;
      remainTime_ = mode.startNumber;
      timer_ = 0;
      break;
    case ModeCounter::Target:
    case ModeCounter::None:
      stageCleared_ = false;
      break;
  }
}

void PlayFlow::AddPointsInFlight(int32_t points) {
  pointsInFlight_ = AddSaturated(pointsInFlight_, points);
}

void PlayFlow::PointsLanded(int32_t points) {
  pointsInFlight_ -= points;
  AddPending(points);
}

void PlayFlow::AddPending(int32_t points) { pending_ = AddSaturated(pending_, points); }

PlayFlow::ScoreStep PlayFlow::StepScore(const GameModeInfo& mode) {
  ScoreStep out;
  if (pending_ < 1) return out;
  out.counted = true;
  int32_t step = static_cast<int32_t>(0.2f * static_cast<float>(pending_));
  if (step <= 0) step = 2;
  if (step > pending_) step = pending_;
  score_ = AddSaturated(score_, step);
  pending_ -= step;
  if (mode.stages && !stageCleared_) out.stageCleared = CheckStageCleared();
  if (score_ > bestScore_) {
    out.aboveBest = true;
    if (!scoreNewRecord_) {
      scoreNewRecord_ = true;
      out.newRecord = bestScore_ >= 1;
    }
  }
  return out;
}

bool PlayFlow::CheckStageCleared() {
  if (score_ < targetScore_) return false;
  stageCleared_ = true;
  return true;
}

PlayFlow::CountdownStep PlayFlow::StepCountdown(const GameModeInfo& mode, float deltaTime) {
  CountdownStep out;
  if (mode.end != GameEnd::OutOfTime || !timedGameStarted_) return out;
  out.running = true;
  timer_ += deltaTime;
  if (timer_ <= timerInterval) return out;
  out.stepped = true;
  timer_ -= timerInterval;
  remainTime_ -= static_cast<int32_t>(timerInterval);
  out.ticking = tickStartTime > static_cast<float>(remainTime_);
  if (remainTime_ <= 0) {
    remainTime_ = 0;
    finished_ = true;
    timedGameStarted_ = false;
    out.timeUp = true;
  }
  return out;
}

bool PlayFlow::MayPop(const GameModeInfo& mode) const {
  return mode.end != GameEnd::OutOfMoves || remainMoves_ - popsInFlight_ > 0;
}

void PlayFlow::BeginPop(int32_t points) {
  ++popsInFlight_;
  AddPointsInFlight(points);
}

PlayFlow::PopEnd PlayFlow::EndPop(const GameModeInfo& mode, bool boardHasEnded) {
  PopEnd out;
  // A pop started during this one's slides is still changing the board: the last pop in
  // flight decides whether it has ended.
  --popsInFlight_;
  if (mode.end == GameEnd::BoardCleared && popsInFlight_ == 0)
    out.boardEnded = EndBoard(boardHasEnded);
  if (mode.end == GameEnd::OutOfMoves) {
    // A pop that began before the last move ended does not count below zero.
    if (remainMoves_ > 0) --remainMoves_;
    out.moveSpent = true;
    out.warn = remainMoves_ <= tickStartRemainMove;
  }
  out.refill = mode.refills;
  if (mode.end == GameEnd::OutOfMoves && remainMoves_ == 0 && !finished_) {
    finished_ = true;
    out.outOfMoves = true;
  }
  return out;
}

bool PlayFlow::EndBoard(bool boardHasEnded) {
  if (finished_ || !boardHasEnded) return false;
  finished_ = true;
  return true;
}

PlayFlow::Next PlayFlow::AfterBoard(const GameModeInfo& mode) const {
  switch (mode.afterBoard) {
    case ::AfterBoard::Nothing:
      return Next::Nothing;
    case ::AfterBoard::EndGame:
      return Next::EndGame;
    case ::AfterBoard::NextStageOrRetry:
      return stageCleared_ ? Next::NextStage : Next::FailedStage;
  }
  return Next::Nothing;
}

PlayFlow::AfterFailure PlayFlow::AfterFailedStage() const {
  return retryRemained_ ? AfterFailure::OfferRetry : AfterFailure::EndRun;
}

void PlayFlow::Cancel() {
  finishedRun_.reset();
  pending_ = 0;
  pointsInFlight_ = 0;
  popsInFlight_ = 0;
  timedGameStarted_ = false;
}

SavedRun PlayFlow::Snapshot(const board::Grid& settled) const {
  SavedRun run;
  run.stage = currentStage_;
  run.targetScore = targetScore_;
  run.score = ScoreWithEverything();
  run.stageStartScore = stageStartScore_;
  run.stageCleared = stageCleared_;
  run.board = settled;
  return run;
}

std::optional<SavedRun> PlayFlow::RunToSave(const board::Grid& settled, bool nextStage) const {
  if (gameOver_) return std::nullopt;
  // A board that has ended is kept as it ended until the next stage begins (its board still
  // to be laid out) or the run ends.
  if (finished_ && !nextStage) return finishedRun_;
  SavedRun run = Snapshot(settled);
  if (nextStage) {
    run.stageStartScore = run.score;
    run.stageCleared = false;
  }
  return run;
}

bool PlayFlow::Restore(const SavedRun& run) {
  currentStage_ = run.stage;
  targetScore_ = run.targetScore;
  score_ = run.score;
  pending_ = 0;
  // The record was passed earlier in this run if at all: its effect is not shown again.
  scoreNewRecord_ = score_ > bestScore_;
  gameOver_ = false;
  finished_ = false;
  stageStartScore_ = run.stageStartScore;
  // Saved while the stage's board was still to come (nothing of it played): it is laid out
  // anew. A board the last pop emptied has earned points in the stage: it resumes at its
  // end, with the bonus of a cleared board.
  if (board::CountBlocks(run.board) == 0 && run.score == run.stageStartScore) {
    finishedRun_.reset();
    stageCleared_ = false;
    return true;
  }
  stageCleared_ = run.stageCleared;
  return false;
}
