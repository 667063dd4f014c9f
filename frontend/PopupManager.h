#pragma once

#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

// The modal presenter of a scene: one popup at a time over a dimming layer, grown in and
// shrunk out on unscaled time, optionally freezing game time while it is up.
//
// States: Idle (no popup), Shown, Swapping (the old popup shrinks before the new one grows)
// and Closing (the popup shrinks, then everything is hidden). A request that arrives while a
// shrink is running replaces that shrink: the popup shrinks from where it is and only the
// latest request's completion runs.
class PopupManager : public eng::Behaviour {
 public:
  static constexpr float durationPopupAnimation = 0.3f;
  static constexpr float durationCloseAnimation = 0.3f;

  // The presenter of the current scene; each scene's presenter stores itself here when it
  // wakes. Reads as none once that object is gone.
  static inline eng::Handle<PopupManager> instance;

  // The popup that is up, or being swapped out or closed.
  eng::Handle<eng::GameObject> currentPopup;
  // Scene content, set by the scene's author.
  eng::Handle<eng::GameObject> dimmingPop;
  eng::Handle<eng::GameObject> hiddenButton;

  void Awake() override;
  void OnDestroy() override;

  // True while a popup is present, including its close tween and the whole of a swap.
  bool isPopuped() const;
  // Shows `pop`; the popup that is up is shrunk away first. Asking for the popup that is up
  // closes it. With `timePaused` game time stands still until the next close.
  void showThisPop(eng::GameObject* pop, bool timePaused);
  void closeCurrentPopup();

  enum class State { Idle, Shown, Swapping, Closing };
  State state() const { return currentPopup ? _state : State::Idle; }
  // Told when a popup is opened (shown = true) and when one starts to go (a close, or the
  // old popup of a swap); the headless driver reports these.
  static inline std::function<void(const eng::GameObject& pop, bool shown)> onPopupEvent;

 private:
  void OpenPopup(eng::GameObject* pop, bool timePaused);
  static void AnnounceTexts(const eng::GameObject& pop);
  void KillCurrentTween();
  void SetOverlayShown(bool shown);
  static void Report(const eng::GameObject& pop, bool shown) {
    if (onPopupEvent) onPopupEvent(pop, shown);
  }

  State _state = State::Idle;
};
