#pragma once

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

// A simple presenter: grows an already shown popup from a tenth of its size and, on
// dismissal, shrinks it away and destroys it.
class UIManager : public eng::Behaviour {
 public:
  static constexpr float kPopupAnimationTime = 0.3f;

  // The presenter of the loaded scene, found and cached on first use; none (with an error
  // line) when the scene has none.
  static UIManager* instance();
  static inline eng::Handle<UIManager> ui_instance;

  eng::Handle<eng::GameObject> popup_dimming;
  eng::Handle<eng::GameObject> currentPop;
  bool popupShown = false;

  void Popup(eng::GameObject* pop);
  void Popoff();
  // Finishes a dismissal after `delay` seconds of game time: destroys the popup that was
  // presented when the dismissal began, then hides the dimming layer and clears currentPop
  // and popupShown. One exception keeps a later popup usable: when another popup was
  // presented during the wait, it stays up, dimmed and tracked (its own Popoff dismisses it),
  // so only the destroy happens.
  eng::Routine DismissPop(float delay);
};
