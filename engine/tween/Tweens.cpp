/*
 * Animates positions, scales and opacity over time from one shared pool of slots. The factory
 * methods record the start value at once and hand the tween to Add, which returns its slot index
 * and generation as the caller's reference. Step advances each running tween, lets Apply write the
 * value to the target and calls the completion function at the end. Release retires a slot whether
 * the tween finished, was killed or lost its target. The index by target object serves the
 * per-object kills and queries and has to change together with the pool.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "engine/core/PlayerAids.h"
#include "engine/core/Time.h"
#include "engine/render/Graphic.h"
#include "engine/scene/GameObject.h"

namespace eng {

namespace {

struct Tween {
  uint32_t generation = 1;
  bool used = false;
  uint64_t createdFrame = 0;  // first advance happens in the frame after creation
  TweenProperty property{};
  uint8_t axes = kAxesAll;
  bool unscaled = false;
  Ease ease = Ease::OutQuad;
  Handle<GameObject> object;
  Handle<Graphic> graphic;
  // The object the tween belongs to, compared before the (dearer) liveness check.
  const GameObject* target = nullptr;
  // For opacity only `x` is used, holding the alpha. For a punch, `from` is the resting scale and
  // `to` the offset added to it.
  Vec3 from{}, to{};
  float duration = 0, elapsed = 0;
  int vibrato = 10;
  float elasticity = 1;
  std::function<void()> onComplete;
};

struct Pool {
  std::vector<Tween> tweens;
  // Live tweens by the object they belong to, so per-object questions skip the pool.
  std::unordered_multimap<const GameObject*, uint32_t> byTarget;
  // Indices of released slots, reused last in, first out before the pool grows.
  std::vector<uint32_t> free;
  int active = 0;
  bool stepping = false;
};

Pool& pool() {
  static Pool p;
  return p;
}

// Gives null for a stale reference: if slot 3 is released, its generation goes from 1 to 2 and a
// reference (3, 1) no longer matches. The pointer holds only until the pool grows, so don't keep
// it across Add.
Tween* Lookup(uint32_t index, uint32_t generation) {
  Pool& p = pool();
  if (index >= p.tweens.size()) return nullptr;
  Tween& t = p.tweens[index];
  return t.used && t.generation == generation ? &t : nullptr;
}

void Release(uint32_t index) {
  Pool& p = pool();
  Tween& t = p.tweens[index];
  t.used = false;
  ++t.generation;
  // Drops the function without calling it, so a killed tween, or one whose target is gone, never
  // reports completion.
  t.onComplete = nullptr;
  // Several tweens can share a target, so the entry is found by its pool index. This must come
  // before `target` is cleared below, as that pointer is the key.
  for (auto [it, end] = p.byTarget.equal_range(t.target); it != end; ++it) {
    if (it->second == index) {
      p.byTarget.erase(it);
      break;
    }
  }
  t.object = nullptr;
  t.graphic = nullptr;
  t.target = nullptr;
  --p.active;
  p.free.push_back(index);
}

TweenRef Add(Tween t) {
  Pool& p = pool();
  uint32_t index;
  if (!p.free.empty()) {
    index = p.free.back();
    p.free.pop_back();
  } else {
    index = static_cast<uint32_t>(p.tweens.size());
    p.tweens.emplace_back();
  }
  Tween& slot = p.tweens[index];
  // The slot's generation has to survive the assignment below, which overwrites the whole slot;
  // otherwise old references could match the new tween.
  t.generation = slot.generation;
  t.used = true;
  if (t.property == TweenProperty::Opacity) {
    const Graphic* g = t.graphic.get();
    t.target = g ? g->gameObject() : nullptr;
  } else {
    t.target = t.object.get();
  }
  t.createdFrame = Time::frameCount();
  // Scaled once, at creation. A result of zero or less still waits for the next frame's Step,
  // which then finishes the tween in one go.
  t.duration *= PlayerAids::motionScale();
  slot = std::move(t);
  p.byTarget.emplace(slot.target, index);
  ++p.active;
  return TweenRef(index, slot.generation);
}

TweenRef AddMove(GameObject* target, TweenProperty property, uint8_t axes, Vec3 to,
                 float duration) {
  if (!target || !target->alive()) return {};
  Tween t;
  t.property = property;
  t.axes = axes;
  t.object = target;
  // The start is taken now, not at the first step, so moving the object in between does not shift
  // the curve.
  t.from = property == TweenProperty::Position ? target->position() : target->localPosition;
  t.to = t.from;
  if (axes & kAxisX) t.to.x = to.x;
  if (axes & kAxisY) t.to.y = to.y;
  if (axes & kAxisZ) t.to.z = to.z;
  t.duration = duration;
  return Add(std::move(t));
}

// The end value itself at k = 1: a + (b - a) can miss b by a rounding step, and a block
// must come to rest exactly on its cell.
float Lerp(float a, float b, float k) { return k == 1.0f ? b : a + (b - a) * k; }

// Writes the tween's value at progress t (0..1). Returns false when the target is gone.
bool Apply(Tween& tw, float t) {
  if (tw.property == TweenProperty::Opacity) {
    Graphic* g = tw.graphic.get();
    // A false result makes Step release the tween without calling its completion function.
    if (!g || !g->alive()) return false;
    g->color.a = Lerp(tw.from.x, tw.to.x, Evaluate(tw.ease, t));
    return true;
  }
  GameObject* o = tw.object.get();
  if (!o || !o->alive()) return false;
  switch (tw.property) {
    case TweenProperty::Position:
    case TweenProperty::LocalPosition: {
      const float k = Evaluate(tw.ease, t);
      // Starts from the object's current value so that axes outside the mask stay untouched; a
      // MoveX and a MoveY can therefore run on the same object together.
      Vec3 cur = tw.property == TweenProperty::Position ? o->position() : o->localPosition;
      if (tw.axes & kAxisX) cur.x = Lerp(tw.from.x, tw.to.x, k);
      if (tw.axes & kAxisY) cur.y = Lerp(tw.from.y, tw.to.y, k);
      if (tw.axes & kAxisZ) cur.z = Lerp(tw.from.z, tw.to.z, k);
      if (tw.property == TweenProperty::Position) {
        o->SetPosition(cur);
      } else {
        o->localPosition = cur;
      }
      break;
    }
    case TweenProperty::Scale: {
      const float k = Evaluate(tw.ease, t);
      o->localScale = {Lerp(tw.from.x, tw.to.x, k), Lerp(tw.from.y, tw.to.y, k),
                       Lerp(tw.from.z, tw.to.z, k)};
      break;
    }
    case TweenProperty::PunchScale: {
      // Progress goes in directly, without Evaluate, so SetEase has no effect on a punch. The
      // factor is 0 at the end, which puts the scale back to `from`.
      const float f = t >= 1 ? 0.0f : Tweens::PunchFactor(t, tw.vibrato, tw.elasticity);
      o->localScale = tw.from + tw.to * f;
      break;
    }
    // Handled before the switch; the case only completes the list of properties.
    case TweenProperty::Opacity:
      break;
  }
  return true;
}

bool SameTarget(const Tween& t, GameObject* target) {
  if (t.target != target) return false;
  // A new object may sit where a destroyed one was: the handles tell them apart.
  return t.property == TweenProperty::Opacity ? t.graphic.get() != nullptr
                                              : t.object.get() != nullptr;
}

}  // namespace

TweenRef& TweenRef::SetEase(Ease ease) {
  // On a finished or killed tween the setters do nothing and still return the reference, so a
  // chain of calls goes on.
  if (Tween* t = Lookup(_index, _generation)) t->ease = ease;
  return *this;
}

TweenRef& TweenRef::SetUnscaled(bool unscaled) {
  if (Tween* t = Lookup(_index, _generation)) t->unscaled = unscaled;
  return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
  if (Tween* t = Lookup(_index, _generation)) t->onComplete = std::move(fn);
  return *this;
}

bool TweenRef::active() const { return Lookup(_index, _generation) != nullptr; }

void TweenRef::Kill() {
  if (Lookup(_index, _generation)) Release(_index);
}

TweenRef Tweens::Move(GameObject* target, Vec3 to, float duration) {
  return AddMove(target, TweenProperty::Position, kAxesAll, to, duration);
}
TweenRef Tweens::MoveX(GameObject* target, float x, float duration) {
  return AddMove(target, TweenProperty::Position, kAxisX, {x, 0, 0}, duration);
}
TweenRef Tweens::MoveY(GameObject* target, float y, float duration) {
  return AddMove(target, TweenProperty::Position, kAxisY, {0, y, 0}, duration);
}
TweenRef Tweens::LocalMoveX(GameObject* target, float x, float duration) {
  return AddMove(target, TweenProperty::LocalPosition, kAxisX, {x, 0, 0}, duration);
}
TweenRef Tweens::LocalMoveY(GameObject* target, float y, float duration) {
  return AddMove(target, TweenProperty::LocalPosition, kAxisY, {0, y, 0}, duration);
}

TweenRef Tweens::Scale(GameObject* target, Vec3 to, float duration) {
  if (!target || !target->alive()) return {};
  Tween t;
  t.property = TweenProperty::Scale;
  t.object = target;
  t.from = target->localScale;
  t.to = to;
  t.duration = duration;
  return Add(std::move(t));
}

TweenRef Tweens::Fade(Graphic* target, float alpha, float duration) {
  if (!target || !target->alive()) return {};
  Tween t;
  t.property = TweenProperty::Opacity;
  t.graphic = target;
  t.from = {target->color.a, 0, 0};
  t.to = {alpha, 0, 0};
  t.duration = duration;
  return Add(std::move(t));
}

TweenRef Tweens::PunchScale(GameObject* target, Vec3 punch, float duration, int vibrato,
                            float elasticity) {
  if (!target || !target->alive()) return {};
  Tween t;
  t.property = TweenProperty::PunchScale;
  t.object = target;
  // The current scale becomes the resting one, so a punch started while another is running returns
  // to whatever scale the object had at that moment.
  t.from = target->localScale;
  // Under reduced motion the punch runs (and completes) without moving anything.
  t.to = PlayerAids::reducedMotion() ? Vec3{} : punch;
  t.duration = duration;
  t.vibrato = vibrato < 1 ? 1 : vibrato;
  t.elasticity = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
  t.ease = Ease::Linear;
  return Add(std::move(t));
}

float Tweens::PunchFactor(float t, int vibrato, float elasticity) {
  if (t <= 0 || t >= 1) return 0;
  // A damped sine: `vibrato` half-swings; swings back through zero are scaled by the
  // elasticity, so elasticity 0 only pushes outwards.
  const float s = std::sin(std::numbers::pi_v<float> * static_cast<float>(vibrato) * t);
  const float decay = 1 - t;
  // With vibrato 10 and elasticity 0.5, t = 0.05 is the first peak: sine 1, decay 0.95, result
  // 0.95. At t = 0.15 the sine is -1 and the decay 0.85, giving -0.425.
  return decay * (s >= 0 ? s : s * elasticity);
}

namespace {

// Pool indices of the live tweens of `target` (all properties when `property` is null).
std::vector<uint32_t> TweensOf(GameObject* target, const TweenProperty* property) {
  Pool& p = pool();
  std::vector<uint32_t> found;
  for (auto [it, end] = p.byTarget.equal_range(target); it != end; ++it) {
    const Tween& t = p.tweens[it->second];
    // The map is keyed by raw address, so entries of a destroyed object can turn up under a new
    // one; SameTarget filters them out.
    if (t.used && (property == nullptr || t.property == *property) && SameTarget(t, target)) {
      found.push_back(it->second);
    }
  }
  return found;
}

}  // namespace

int Tweens::Kill(GameObject* target) {
  // Collected into a list first, because Release erases from the map that TweensOf walks.
  const std::vector<uint32_t> found = TweensOf(target, nullptr);
  for (uint32_t i : found) Release(i);
  return static_cast<int>(found.size());
}

int Tweens::Kill(GameObject* target, TweenProperty property) {
  const std::vector<uint32_t> found = TweensOf(target, &property);
  for (uint32_t i : found) Release(i);
  return static_cast<int>(found.size());
}

int Tweens::KillAxes(GameObject* target, TweenProperty property, uint8_t axes) {
  if (property != TweenProperty::Position && property != TweenProperty::LocalPosition) return 0;
  int changed = 0;
  for (uint32_t i : TweensOf(target, &property)) {
    Tween& t = pool().tweens[i];
    if ((t.axes & axes) == 0) continue;
    ++changed;
    // A tween that keeps some axes runs on and still completes: taking X from a three-axis Move
    // leaves Y and Z moving. The returned count includes such trimmed tweens.
    t.axes = static_cast<uint8_t>(t.axes & ~axes);
    if (t.axes == 0) Release(i);
  }
  return changed;
}

int Tweens::ActiveCount() { return pool().active; }

bool Tweens::IsTweening(GameObject* target, TweenProperty property) {
  Pool& p = pool();
  for (auto [it, end] = p.byTarget.equal_range(target); it != end; ++it) {
    const Tween& t = p.tweens[it->second];
    if (t.used && t.property == property && SameTarget(t, target)) return true;
  }
  return false;
}

void Tweens::Step(float scaledDelta, float unscaledDelta) {
  Pool& p = pool();
  // Tweens made during this frame (by a completion, say) wait for the next one.
  const size_t count = p.tweens.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = p.tweens[i];
    if (!t.used) continue;
    // The count above does not cover a new tween placed in a reused slot further on, so the
    // creation frame is checked too.
    if (t.createdFrame >= Time::frameCount()) continue;
    t.elapsed += t.unscaled ? unscaledDelta : scaledDelta;
    // The small tolerance absorbs rounding in the summed deltas, which could otherwise cost an
    // extra frame. Progress is then set to exactly 1, so Lerp can return the end value itself.
    const bool done = t.duration <= 0 || t.elapsed >= t.duration - 1e-6f;
    const float progress = done ? 1.0f : t.elapsed / t.duration;
    if (!Apply(p.tweens[i], progress)) {
      Release(static_cast<uint32_t>(i));
      continue;
    }
    if (done) {
      // The function is moved out and the slot released before the call. The callback may add
      // tweens, which can reuse this slot or reallocate the pool, so `t` must not be used after
      // it.
      std::function<void()> fn = std::move(p.tweens[i].onComplete);
      Release(static_cast<uint32_t>(i));
      if (fn) fn();
    }
  }
}

// Drops all tweens without calling their completion functions.
void Tweens::Clear() {
  Pool& p = pool();
  p.tweens.clear();
  p.free.clear();
  p.byTarget.clear();
  p.active = 0;
}

}  // namespace eng
