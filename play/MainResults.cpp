/*
 * Brings a finished game to its close and reports the outcome. One coroutine, shared by the four
 * endings, marks the flow as ended, may slide a banner in and out, waits until no points are still
 * to come, and then runs the closing steps. Those steps read the score from flow_, so they must
 * follow that wait. Achievements and the counted ad have entry points of their own.
 */
#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PlayerAids.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Translation.h"
#include "engine/tween/Tweens.h"
#include "frontend/PopupManager.h"
#include "play/GameOverDetails.h"
#include "play/GameStatistics.h"
#include "play/Main.h"
#include "play/PlayLayout.h"
#include "sdk/games/GameServices.h"
#include "services/AdManager.h"

// The endings differ only in the first wait and the banner; a null banner skips the slide.
eng::Routine Main::ClassicGameFinished() { return routineForGameEnd(1.0f, nullptr); }
eng::Routine Main::OneStageGameFinished() { return routineForGameEnd(1.0f, nullptr); }
eng::Routine Main::MoveGameFinished() { return routineForGameEnd(1.0f, nomoremoveTextSprite); }
eng::Routine Main::TimedGameFinished() { return routineForGameEnd(0.0f, timeoverTextSprite); }

eng::Routine Main::routineForGameEnd(float firstWait, const eng::Sprite* banner) {
  flow_.EndGame();
  if (firstWait > 0) co_await eng::WaitSeconds{firstWait};
  if (banner) {
    const float moveTime = 1.2f;
    showResultBanner(banner, {0, 380, 0}, "casual lose");
    // The slide in showResultBanner takes the same 1.2 s, so the banner rests for 1.0 s. With the
    // return, a timed game spends 2.2 + 1.7 = 3.9 s here.
    co_await eng::WaitSeconds{moveTime + 1.0f};
    returnResultBanner();
    co_await eng::WaitSeconds{moveTime + 0.5f};
  }

  // The closing steps. Score numbers still flying count as earned too: the popup shows the
  // final score.
  while (flow_.PointsToCome()) co_await eng::WaitSeconds{0.2f};
  // A restart or exit before this point stops the routine and records the score itself, as
  // _gameOverPopRequested is still false.
  if (ModeInfo(gameMode()).keepsRun) RemoveSavedRun();
  const int32_t best =
      std::max(flow_.score(), StoredInt(BestScoreKey(gameMode()), 0, INT32_MAX).value_or(0));
  recordScore();
  eng::PlayerAids::Announce(
      eng::tr::Format(eng::Tr("Game over. Score {score}. Best {best}."),
                      {{"score", std::to_string(flow_.score())}, {"best", std::to_string(best)}}));
  GameStatistics::RecordGame(gameMode(), flow_.score(), flow_.currentStage());
  showGameScore();
  submitGameScore();
  if (AdManager* ads = AdManager::instance.get()) ads->ShowFullBanner(2.0f, true);
}

void Main::showResultBanner(const eng::Sprite* sprite, eng::Vec3 to, std::string_view sound) {
  if (eng::GameObject* go = resultImageGo.get()) {
    if (eng::Image* image = go->GetComponent<eng::Image>()) image->sprite = sprite;
    eng::Tweens::Kill(go, eng::TweenProperty::Position);
    // Lower where the design's point would cover the HUD's numbers.
    to.y = ResultBannerY(CurrentPlayLayout(), to.y);
    eng::Tweens::Move(go, to, 1.2f).SetEase(eng::Ease::OutBack);
  }
  PlaySound(sound);
}

void Main::returnResultBanner() {
  if (eng::GameObject* go = resultImageGo.get()) {
    eng::Tweens::Kill(go, eng::TweenProperty::Position);
    eng::Tweens::Move(go, _resultHome, 1.2f).SetEase(eng::Ease::InBack);
  }
}

void Main::recordScore() {
  const std::string_view key = BestScoreKey(gameMode());
  if (key.empty()) return;
  // A missing or out-of-range record counts as 0, and a tie writes nothing: with 1200 stored, 1200
  // returns and 1201 is saved.
  const int32_t previous = StoredInt(key, 0, INT32_MAX).value_or(0);
  if (flow_.score() <= previous) return;
  eng::ProtectedPrefs& store = eng::Prefs::secure();
  store.SetInt(key, flow_.score());
  store.Save();
  eng::Log::Info("[New Score] : " + std::to_string(previous) + " -> " +
                 std::to_string(flow_.score()));
}

void Main::showGameScore() {
  eng::GameObject* pop = gameOverPop.get();
  if (!pop) return;
  if (eng::GameObject* s = pop->Find("Score")) {
    if (eng::Text* t = s->GetComponentInChildren<eng::Text>(true))
      t->text = std::to_string(flow_.score());
  }
  // bestScore is the mode's best as the game began.
  if (GameOverDetails* d = pop->GetComponent<GameOverDetails>()) {
    // The stored record will not do here: recordScore has already raised it to this score.
    d->Show(flow_.score() > flow_.bestScore(), gameMode(), flow_.currentStage());
  }
  // From here on RestartGame and GotoMainMenu skip recording, and keepGameOverPopup may bring the
  // popup back.
  _gameOverPopRequested = true;
  PopupManager* pm = PopupManager::instance.get();
  // Asking again for the popup that is up would close it.
  if (pm && pm->currentPopup.get() != pop) pm->showThisPop(pop, false);
}

std::string_view Main::LeaderboardId(GameMode mode) { return ModeInfo(mode).leaderboardId; }

void Main::submitGameScore() {
  sdk::GameServices& services = sdk::GameServices::Get();
  if (!services.IsSignedIn()) return;
  services.ReportScore(flow_.score(), std::string(LeaderboardId(gameMode())), [](bool) {});
}

void Main::CheckAchievement(int popBlocksCount, int score) {
  if (popBlocksCount >= 20) OpenAchievement(ACHIEVEMENT_MEGASHOT_ID);
  // A tier includes the lower ones: 3600 reports PRO and SEMIPRO. PopThisBlock passes 0 as the
  // score, so its calls can only meet the block-count test.
  if (score >= 5000) {
    OpenAchievement(ACHIEVEMENT_MASTER_ID);
    OpenAchievement(ACHIEVEMENT_PRO_ID);
    OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
  } else if (score >= 3500) {
    OpenAchievement(ACHIEVEMENT_PRO_ID);
    OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
  } else if (score >= 2000) {
    OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
  }
}

void Main::OpenAchievement(const char* id) {
  eng::Log::Info(std::string("OpenAchievement:") + id);
  sdk::GameServices& services = sdk::GameServices::Get();
  if (services.IsSignedIn()) services.ReportProgress(id, 100.0, [](bool) {});
}

void Main::showFullBannerFrequently() {
  _adCalled += 1;
  // With adFrequency 3, calls 3, 6 and 9 ask for an ad. Zero or less turns this off, and testing
  // it first avoids a remainder by zero.
  if (adFrequency > 0 && _adCalled % adFrequency == 0) {
    if (AdManager* ads = AdManager::instance.get()) ads->ShowFullBanner(0.0f, false);
  }
}
