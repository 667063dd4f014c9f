#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Handle.h"
#include "engine/tween/Ease.h"

namespace eng {

class Graphic;

enum class TweenProperty : uint8_t { Position, LocalPosition, Scale, Opacity, PunchScale };

// Axis mask of a move: which coordinates the tween writes.
enum TweenAxes : uint8_t { kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAxesAll = 7 };

// A reference to a running tween; its setters are no-ops once the tween has ended.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(uint32_t index, uint32_t generation) : _index(index), _generation(generation) {}
  TweenRef& SetEase(Ease ease);
  TweenRef& SetUnscaled(bool unscaled = true);
  TweenRef& OnComplete(std::function<void()> fn);
  bool active() const;
  void Kill();

 private:
  uint32_t _index = 0xFFFFFFFFu;
  uint32_t _generation = 0;
};

// Tweens write their target through a handle: a tween whose target is gone ends silently,
// without its completion. Each starts from the value its target has when it is made and
// first advances in the frame after.
class Tweens {
 public:
  static TweenRef Move(GameObject* target, Vec3 to, float duration);
  static TweenRef MoveX(GameObject* target, float x, float duration);
  static TweenRef MoveY(GameObject* target, float y, float duration);
  static TweenRef LocalMoveX(GameObject* target, float x, float duration);
  static TweenRef LocalMoveY(GameObject* target, float y, float duration);
  static TweenRef Scale(GameObject* target, Vec3 to, float duration);
  static TweenRef Scale(GameObject* target, float uniform, float duration) {
    return Scale(target, Vec3{uniform, uniform, uniform}, duration);
  }
  // Opacity of a sprite, image or text.
  static TweenRef Fade(Graphic* target, float alpha, float duration);
  // Shakes the scale around its value at the start and comes back to it exactly.
  static TweenRef PunchScale(GameObject* target, Vec3 punch, float duration, int vibrato = 10,
                             float elasticity = 1.0f);

  // Kills (without completions) the tweens of a target, all or those on one property.
  static int Kill(GameObject* target);
  static int Kill(GameObject* target, TweenProperty property);
  // Takes `axes` away from the target's moves on `property` (Position or LocalPosition), so
  // that the next move on those axes alone decides where they end; the moves keep their
  // other axes and completions, and one left writing nothing ends without its completion.
  // Returns how many moves lost an axis.
  static int KillAxes(GameObject* target, TweenProperty property, uint8_t axes);
  static int ActiveCount();
  static bool IsTweening(GameObject* target, TweenProperty property);

  // Frame phase: advances game-time tweens by `scaledDelta`, unscaled ones by
  // `unscaledDelta`; completions run here.
  static void Step(float scaledDelta, float unscaledDelta);
  static void Clear();

  // The closed form of the punch curve: offset factor at t in [0, 1].
  static float PunchFactor(float t, int vibrato, float elasticity);
};

// A routine's wait for a tween to end (completed or killed, its target gone): it resumes in
// the routine step of the frame after the one whose tween step ended it.
struct WaitForTween : WaitUntil {
  explicit WaitForTween(TweenRef tween) : WaitUntil{[tween] { return !tween.active(); }} {}
};

}  // namespace eng
