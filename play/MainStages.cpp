#include <string>

#include "engine/core/Log.h"
#include "engine/core/PlayerAids.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Translation.h"
#include "engine/tween/Tweens.h"
#include "play/Main.h"
#include "play/PlayLayout.h"

void Main::checkStageCleared() {
  if (!flow_.CheckStageCleared()) return;
  StartRoutine("routineForStageClear", routineForStageClear());
}

eng::Routine Main::routineForStageClear() {
  eng::Log::Info("routineForStageClear");
  PlaySound("stageclear_1");
  eng::PlayerAids::Announce(eng::tr::Format(eng::Tr("Stage {stage} clear!"),
                                            {{"stage", std::to_string(flow_.currentStage())}}));
  eng::PlayerAids::Vibrate(150);
  eng::GameObject* badge = stageClearGo.get();
  if (!badge) co_return;
  // A shrink still running from the last stage must not hide the new badge.
  eng::Tweens::Kill(badge);
  badge->SetActive(true);
  // Its points come from the layout, so that it never covers the HUD's numbers.
  const PlayLayout layout = CurrentPlayLayout();
  badge->SetPosition({0, LandingY(layout, 200, 128), 0});
  badge->localScale = {0, 0, 0};
  eng::Tweens::Scale(badge, eng::Vec3{2, 2, 2}, 0.5f);
  co_await eng::WaitSeconds{1.0f};
  if (!(badge = stageClearGo.get())) co_return;
  const Placement rest = StageClearBadgeRest(CurrentPlayLayout());
  eng::Tweens::Move(badge, rest.at, 0.5f);
  eng::Tweens::Scale(badge, eng::Vec3{rest.scale, rest.scale, rest.scale}, 0.5f);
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
