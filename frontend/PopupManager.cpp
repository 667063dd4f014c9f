#include "frontend/PopupManager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PlayerAids.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

using eng::GameObject;
using eng::Tweens;

void PopupManager::Awake() { instance = this; }

void PopupManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

bool PopupManager::isPopuped() const { return static_cast<bool>(currentPopup); }

void PopupManager::showThisPop(GameObject* pop, bool timePaused) {
  if (!pop) return;
  GameObject* present = currentPopup.get();
  if (present == pop) {
    closeCurrentPopup();
    return;
  }
  if (present) {
    // Swap: the new popup grows only once the old one has shrunk away. A later request
    // replaces this one by killing the shrink, so its completion never runs.
    eng::Handle<PopupManager> self(this);
    eng::Handle<GameObject> next(pop);
    KillCurrentTween();
    _state = State::Swapping;
    Report(*present, false);
    Tweens::Scale(present, 0.0f, durationCloseAnimation)
        .SetUnscaled()
        .OnComplete([self, next, present = eng::Handle<GameObject>(present), timePaused] {
          PopupManager* pm = self.get();
          if (!pm) return;
          if (GameObject* old = present.get()) old->SetActive(false);
          if (GameObject* n = next.get()) {
            pm->OpenPopup(n, timePaused);
          } else {
            // The popup asked for went away meanwhile: end as a close would.
            pm->currentPopup = nullptr;
            pm->_state = State::Idle;
            pm->SetOverlayShown(false);
          }
        });
    return;
  }
  OpenPopup(pop, timePaused);
}

// The popup's texts (its title, message, numbers and button captions) in their order, once
// each, for a player who cannot see it.
void PopupManager::AnnounceTexts(const GameObject& pop) {
  std::vector<eng::Text*> texts;
  pop.GetComponentsInChildren(texts);
  std::string line;
  std::vector<std::string_view> said;
  for (const eng::Text* t : texts) {
    if (t->text.empty() || std::find(said.begin(), said.end(), t->text) != said.end()) continue;
    said.push_back(t->text);
    line += (line.empty() ? "" : ". ") + t->text;
  }
  eng::PlayerAids::Announce(line);
}

void PopupManager::OpenPopup(GameObject* pop, bool timePaused) {
  currentPopup = pop;
  _state = State::Shown;
  Report(*pop, true);
  pop->SetActive(true);
  AnnounceTexts(*pop);
  Tweens::Kill(pop, eng::TweenProperty::Scale);
  pop->localScale = {0, 0, 0};
  Tweens::Scale(pop, 1.0f, durationPopupAnimation).SetUnscaled();
  SetOverlayShown(true);
  if (timePaused) eng::Time::SetTimeScale(0);
}

void PopupManager::closeCurrentPopup() {
  eng::Log::Info("closeCurrentPopup 1");
  GameObject* pop = currentPopup.get();
  if (!pop) return;
  eng::Log::Info("closeCurrentPopup 2");
  eng::Handle<PopupManager> self(this);
  KillCurrentTween();
  _state = State::Closing;
  Report(*pop, false);
  Tweens::Scale(pop, 0.0f, durationCloseAnimation)
      .SetUnscaled()
      .OnComplete([self, popup = eng::Handle<GameObject>(pop)] {
        if (GameObject* p = popup.get()) p->SetActive(false);
        PopupManager* pm = self.get();
        if (!pm) return;
        pm->currentPopup = nullptr;
        pm->_state = State::Idle;
        pm->SetOverlayShown(false);
      });
  eng::Time::SetTimeScale(1);
}

// Only one scale tween runs on the present popup: a grow, a close or a swap's shrink.
void PopupManager::KillCurrentTween() {
  if (GameObject* pop = currentPopup.get()) Tweens::Kill(pop, eng::TweenProperty::Scale);
}

void PopupManager::SetOverlayShown(bool shown) {
  if (GameObject* d = dimmingPop.get()) d->SetActive(shown);
  if (GameObject* h = hiddenButton.get()) h->SetActive(shown);
}
