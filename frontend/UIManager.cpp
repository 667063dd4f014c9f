/*
 * Keeps track of one popup at a time over a dimming layer. Popup records the object in currentPop
 * and grows it; Popoff starts the shrink and leaves the destroy and the clearing of state to
 * DismissPop, which waits as long as the shrink lasts.
 */
#include "frontend/UIManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

using eng::GameObject;
using eng::Tweens;

UIManager* UIManager::instance() {
  // A cached presenter that is gone or no longer alive fails this test, and the scene is searched
  // again.
  if (UIManager* cached = ui_instance.get(); cached && cached->alive()) return cached;
  ui_instance = eng::World::Get().FindObjectOfType<UIManager>();
  if (!ui_instance) eng::Log::Error("Fail to get UIManager Instance");
  return ui_instance.get();
}

void UIManager::Popup(GameObject* pop) {
  if (!pop) return;
  eng::Log::Info("Popup :" + pop->name);
  if (GameObject* earlier = currentPop.get()) {
    // The earlier popup stays on screen, untracked.
    eng::Log::Info("Another pop :" + earlier->name);
  }
  if (GameObject* d = popup_dimming.get()) d->SetActive(true);
  // Read before the scale is set to 0.1, because it is the end value of the growing tween.
  const eng::Vec3 authored = pop->localScale;
  Tweens::Kill(pop, eng::TweenProperty::Scale);
  pop->localScale = {0.1f, 0.1f, 0.1f};
  Tweens::Scale(pop, authored, kPopupAnimationTime).SetEase(eng::Ease::OutExpo);
  currentPop = pop;
  popupShown = true;
}

void UIManager::Popoff() {
  GameObject* pop = currentPop.get();
  if (!pop) {
    eng::Log::Info("There is no pop");
    return;
  }
  Tweens::Kill(pop, eng::TweenProperty::Scale);
  Tweens::Scale(pop, eng::Vec3{0, 0, 0}, kPopupAnimationTime).SetEase(eng::Ease::OutExpo);
  StartRoutine("DismissPop", DismissPop(kPopupAnimationTime));
}

eng::Routine UIManager::DismissPop(float delay) {
  // The popup being dismissed is the one presented when the dismissal began; one presented
  // during the wait stays up and tracked.
  const eng::Handle<GameObject> dismissed = currentPop;
  co_await eng::WaitSeconds{delay};
  if (GameObject* pop = dismissed.get()) eng::World::Get().Destroy(pop);
  // If B was presented while A shrank, currentPop is B, so the dimming and popupShown stay as B
  // needs them. An empty currentPop goes on to the clearing below.
  if (currentPop && currentPop != dismissed) co_return;
  if (GameObject* d = popup_dimming.get()) d->SetActive(false);
  currentPop = nullptr;
  popupShown = false;
}
