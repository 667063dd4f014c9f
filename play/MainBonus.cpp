/*
 * Plays out the end of a board: counts the leftover blocks against a bonus, pays what remains of
 * it and starts whatever the mode has next. It is one coroutine working through timed waits on a
 * copy of the board's block handles. Objects may vanish during a wait, so blocks, labels and the
 * panel are looked up again through handles afterwards. Bonus points go through the flow: they are
 * put in flight before ShowScoreParticle starts, and that routine reports their landing.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/PlayerAids.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/tween/Tweens.h"
#include "play/Main.h"

namespace {

eng::Text* ChildText(eng::GameObject* panel, const char* name) {
  eng::GameObject* go = panel ? panel->Find(name) : nullptr;
  return go ? go->GetComponentInChildren<eng::Text>(true) : nullptr;
}

std::string BonusText(int bonusScore) {
  return eng::tr::Format(eng::Tr("Bonus score : {score}"), {{"score", std::to_string(bonusScore)}});
}

}  // namespace

eng::Routine Main::calculateBonusScore() {
  // The run as its board ended: what a save keeps from here until the next stage begins.
  flow_.KeepFinishedRun(SettledGrid());
  co_await eng::WaitSeconds{1.0f};

  // Filled column by column, each from y = 0 up, which is also the order in which the blocks
  // burst.
  std::vector<eng::Handle<Block>> remainBlocks;
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      if (_blocks[x][y]) remainBlocks.push_back(_blocks[x][y]);
    }
  }
  int poppedBlockCount = 0;
  int bonusScore = 2000;
  eng::GameObject* panel = bonusScoreGo.get();
  const eng::Handle<eng::Text> bonusScoreText(ChildText(panel, "Bonus Score"));
  if (eng::Text* remain = ChildText(panel, "Remain Block")) {
    remain->text = eng::tr::Format(eng::Tr("Remain block is {count}"),
                                   {{"count", std::to_string(remainBlocks.size())}});
  }
  SetLabel(bonusScoreText, BonusText(bonusScore));
  if (panel) panel->SetActive(true);

  eng::World& world = eng::World::Get();
  const auto burst = [this](const Block& b) {
    const eng::Vec3 p = b.gameObject()->position() + eng::Vec3{32, 32, 0};
    PopBubbleFx({p.x, p.y, 0}, b.colorType);
  };

  // The slow count: one block every 0.2 s while a bonus is left to lose.
  while (bonusScore >= 1 && !remainBlocks.empty()) {
    const eng::Handle<Block> tmp = remainBlocks.front();
    remainBlocks.erase(remainBlocks.begin());
    Block* b = tmp.get();
    // Skipped without a wait and without cost, since the counter is raised further down.
    if (!b) continue;  // removed from outside the game (a replaced board)
    ++poppedBlockCount;
    PlaySound("Bubble pop", 1.0f);
    burst(*b);
    // The nth block costs 40n - 20 points: 20, then 60, then 100, so n blocks cost 20 * n * n in
    // all. Three blocks leave 2000 - 180 = 1820, nine leave 380, and the tenth brings the bonus to
    // exactly 0, which ends this loop.
    bonusScore = std::max(0, bonusScore - 40 * poppedBlockCount + 20);
    SetLabel(bonusScoreText, BonusText(bonusScore));
    if (eng::Text* t = bonusScoreText.get()) {
      eng::GameObject* go = t->gameObject();
      // A punch still running would otherwise become the base of the next one.
      eng::Tweens::Kill(go, eng::TweenProperty::PunchScale);
      go->localScale = {1, 1, 1};
      eng::Tweens::PunchScale(go, eng::Vec3{0.1f, 0.1f, 0.1f}, 0.2f, 10, 1.0f);
    }
    co_await eng::WaitSeconds{0.1f};
    // The block stays for 0.1 s under its burst and may have gone during that wait, hence the
    // second lookup.
    if (Block* still = tmp.get()) world.Destroy(still->gameObject());
    co_await eng::WaitSeconds{0.1f};
  }

  // The bonus is gone: the rest burst one per frame, without sound.
  if (!remainBlocks.empty()) {
    co_await eng::WaitSeconds{0.5f};
    for (const eng::Handle<Block>& h : remainBlocks) {
      if (Block* b = h.get()) burst(*b);
      co_await eng::WaitEndOfFrame{};
      if (Block* b = h.get()) world.Destroy(b->gameObject());
    }
    remainBlocks.clear();
  }

  // Zero means the slow count burst nothing, so the bonus is still the full 2000. The fast loop
  // cannot have run either: it needs a bonus of 0, which takes ten bursts.
  if (poppedBlockCount == 0) {
    eng::GameObject* fx = world.Instantiate(clearedPsPrefab, {0, 0, 0});
    world.Destroy(fx, 5.0f);
    PlaySound("Clear audio");
    OpenAchievement(ACHIEVEMENT_CLEANUP_ID);
  }
  co_await eng::WaitSeconds{1.0f};

  if (bonusScore >= 1) {
    eng::Vec3 from{150, 0, 0};
    if (const eng::Text* t = bonusScoreText.get()) from = from + t->gameObject()->position();
    // Registered before the particle starts, because ShowScoreParticle later reports the same
    // number with PointsLanded; the two amounts have to match.
    flow_.AddPointsInFlight(bonusScore);
    eng::PlayerAids::Announce(eng::tr::Format(eng::Tr("No more groups. Bonus {points} points."),
                                              {{"points", std::to_string(bonusScore)}}));
    StartRoutine("ShowScoreParticle", ShowScoreParticle(bonusScore, from));
    co_await eng::WaitSeconds{1.0f};
  }

  co_await eng::WaitSeconds{0.5f};
  if (eng::GameObject* p = bonusScoreGo.get()) p->SetActive(false);
  co_await eng::WaitSeconds{0.5f};

  // What follows the board is the mode's: see the flow's AfterBoard.
  const GameModeInfo& mode = ModeInfo(gameMode());
  switch (flow_.AfterBoard(mode)) {
    case PlayFlow::Next::Nothing:
      break;
    case PlayFlow::Next::EndGame:
      CheckAchievement(0, flow_.score());
      StartRoutine("OneStageGameFinished", OneStageGameFinished());
      break;
    case PlayFlow::Next::NextStage: {
      // A stage is judged on its own points: a total of 5000 with 3200 at the stage's start passes
      // 1800 here, while EndGame passes the whole score.
      CheckAchievement(0, flow_.score() - flow_.stageStartScore());
      const float moveTime = 1.2f;
      showResultBanner(clearTextSprite, {0, 200, 0}, "fanfare win");
      co_await eng::WaitSeconds{moveTime + 1.0f};
      returnResultBanner();
      co_await eng::WaitSeconds{moveTime};
      removeStageClearIcon();
      co_await eng::WaitSeconds{0.5f};
      showFullBannerFrequently();
      goToNextStage();
      break;
    }
    case PlayFlow::Next::FailedStage: {
      const float moveTime = 1.2f;
      eng::PlayerAids::Announce(eng::tr::Format(eng::Tr("Stage {stage} failed."),
                                                {{"stage", std::to_string(flow_.currentStage())}}));
      showResultBanner(failedTextSprite, {0, 200, 0}, "casual lose");
      co_await eng::WaitSeconds{moveTime + 1.0f};
      returnResultBanner();
      co_await eng::WaitSeconds{moveTime + 0.5f};
      if (flow_.AfterFailedStage() == PlayFlow::AfterFailure::OfferRetry) {
        StartRoutine("ShowRetryPopUp", ShowRetryPopUp());
      } else {
        StartRoutine("ClassicGameFinished", ClassicGameFinished());
      }
      break;
    }
  }
}
