#pragma once

#include <cstdint>

#include "board/BoardRules.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "play/HintSearch.h"

class Main;

// The hint: the group the search player would pop next, shown by a gentle pulse over its
// blocks, on the HUD's button or once kIdleSeconds after the last tap (while the player's
// switch is on). It never selects, pops or scores. It answers only on a board that takes taps now
// (no pop, lay-out, popup or end under way); a second ask in the same frame is ignored, and
// a board asked about before is answered from memory. The pulse ends with the next tap or
// any change of the board. Sits on the controller's object after Main.
class Hint : public eng::Behaviour {
 public:
  // The controller whose board it reads, handed over by the scene.
  eng::Handle<Main> main;
  static constexpr float kIdleSeconds = 12.0f;
  static constexpr int kPulses = 3;
  static constexpr float kBreathSeconds = 1.2f;
  static constexpr float kPeakAlpha = 0.85f;

  // The picture drawn over each hinted block (the scene's).
  const eng::Sprite* glowSprite = nullptr;

  // The HUD's hint button.
  void OnHintButton();

  // The group of the hint on show (empty when none).
  const board::Group& shown() const { return _shown; }
  bool pulsing() const { return _pulse.get() != nullptr; }

  void Update() override;

 private:
  static bool Playable(const Main& main);
  // Looks for the hint and starts its pulse; false when there is none to give now.
  bool ShowHint();
  void EndPulse();
  void RestartIdleTimer();
  void hintIdleTimeUp();
  eng::Routine routineForHintPulse(eng::Handle<eng::GameObject> root);

  HintSearch _search;
  board::Grid _askedGrid;
  board::Group _answer;
  bool _answered = false;
  uint64_t _askedFrame = UINT64_MAX;
  board::Group _shown;
  board::Grid _shownGrid;
  eng::Handle<eng::GameObject> _pulse;
  bool _wasPlayable = false;
  bool _pulseSwitch = false;
};
