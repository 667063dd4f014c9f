#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "play/Main.h"

void Main::checkStageCleared() {
  if (!flow_.CheckStageCleared()) return;
  StartRoutine("routineForStageClear", routineForStageClear());
}

eng::Routine Main::routineForStageClear() {
  eng::Log::Info("routineForStageClear");
  PlaySound("stageclear_1");
  eng::GameObject* badge = stageClearGo.get();
  if (!badge) co_return;
  // A shrink still running from the last stage must not hide the new badge.
  eng::Tweens::Kill(badge);
  badge->SetActive(true);
  badge->SetPosition({0, 200, 0});
  badge->localScale = {0, 0, 0};
  eng::Tweens::Scale(badge, eng::Vec3{2, 2, 2}, 0.5f);
  co_await eng::WaitSeconds{1.0f};
  if (!(badge = stageClearGo.get())) co_return;
  eng::Tweens::Move(badge, {-224, 386, 0}, 0.5f);
  eng::Tweens::Scale(badge, eng::Vec3{0.8f, 0.8f, 0.8f}, 0.5f);
}

void Main::removeStageClearIcon() {
  eng::GameObject* badge = stageClearGo.get();
  if (!badge) return;
  // An entrance still under way ends here; its last step would bring the badge back.
  StopRoutine("routineForStageClear");
  eng::Tweens::Kill(badge);
  eng::Tweens::Scale(badge, eng::Vec3{0, 0, 0}, 0.3f).OnComplete([h = stageClearGo] {
    if (eng::GameObject* b = h.get()) b->SetActive(false);
  });
}

void Main::goToNextStage() {
  flow_.NextStage();
  rememberStageClearedInfo();
  StartRoutine("routineNextStage", routineNextStage());
}

void Main::rememberStageClearedInfo() {
  eng::ProtectedPrefs& store = eng::Prefs::secure();
  store.SetInt("classic_lastStage", flow_.currentStage());
  store.SetInt("classic_lastScore", flow_.score());
  store.Save();
}

eng::Routine Main::routineNextStage() {
  SetLabel(stageText, flow_.currentStage());
  flow_.SetStageTarget();
  SetLabel(modeNumberText, flow_.targetScore());
  ClearAll();
  // The saved run follows: the new stage, its board still to come.
  writeClassicRun();
  eng::Prefs::secure().Save();
  co_await eng::WaitSeconds{0.5f};
  startNewStage();
}
