/*
 * Checks tweens against values worked out by hand or by a second copy of the formulas. Each test
 * makes a tween, steps the engine at 1/60 s and reads the object's transform or colour. Durations
 * therefore turn into whole frames, and a one-second tween has progress k / 60 after frame k. The
 * later tests cover how tweens end: by completing, by being killed whole or by axis, or with their
 * target, where only the first runs the completion callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "tests/engine/EngineFixture.h"

namespace {

// The curves written out independently of the engine's code.
double Closed(eng::Ease e, double t) {
  // Sets how far the Back curves run past their ends; a larger value swings further.
  const double s = 1.70158;
  switch (e) {
    case eng::Ease::Linear:
      return t;
    case eng::Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case eng::Ease::InOutCubic:
      return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case eng::Ease::OutExpo:
      // The formula alone gives 1 - 1/1024 at t = 1, so the end is pinned to land exactly on the
      // target.
      return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case eng::Ease::InExpo:
      // Likewise the formula gives 1/1024 at t = 0, where the curve has to start from nothing.
      return t == 0 ? 0 : std::pow(2, 10 * t - 10);
    case eng::Ease::OutBack:
      return 1 + (s + 1) * std::pow(t - 1, 3) + s * std::pow(t - 1, 2);
    case eng::Ease::InBack:
      return (s + 1) * t * t * t - s * t * t;
  }
  // Reached for an ease not listed above; the expected position of -8 then makes the comparison
  // fail.
  return -1;
}

using TweenTest = EngineTest;

// A one-second move from 2 to 12 sampled every frame against the curve's closed form.
TEST_F(TweenTest, MovesFollowTheirCurveFrameByFrame) {
  for (eng::Ease ease :
       {eng::Ease::Linear, eng::Ease::OutQuad, eng::Ease::InOutCubic, eng::Ease::OutExpo,
        eng::Ease::InExpo, eng::Ease::OutBack, eng::Ease::InBack}) {
    Reset();
    eng::GameObject* o = world().Create("o");
    o->localPosition = {2, 5, 0};
    eng::Tweens::MoveX(o, 12, 1).SetEase(ease);
    for (int k = 1; k <= 60; ++k) {
      Frames(1);
      // Start plus distance times the curve: Linear at frame 30 gives 2 + 10 * 0.5 = 7. The Back
      // curves leave the range 2 to 12 on the way, so the position must not be clamped to it.
      const double expected = 2 + 10 * Closed(ease, k / 60.0);
      ASSERT_NEAR(o->position().x, expected, 1e-4) << "ease " << int(ease) << " frame " << k;
      ASSERT_FLOAT_EQ(o->position().y, 5) << "only x moves";
    }
    EXPECT_FLOAT_EQ(o->position().x, 12) << "ends exactly on the target";
    EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndMoveWritesWorldPosition) {
  eng::GameObject* parent = world().Create("p");
  parent->localPosition = {10, 0, 0};
  eng::GameObject* child = world().Create("c", parent);
  eng::Tweens::Move(child, {14, 4, 0}, 0.5f);
  Frames(15);
  // Half way, OutQuad gives 0.75, so world x is 10 + 4 * 0.75 = 13.
  EXPECT_NEAR(child->position().x, 10 + 4 * Closed(eng::Ease::OutQuad, 0.5), 1e-4);
  Frames(15);
  // The target was given in world space; under a parent at x = 10, world 14 is stored as local 4.
  EXPECT_NEAR(child->localPosition.x, 4, 1e-5);
  EXPECT_NEAR(child->localPosition.y, 4, 1e-5);
}

TEST_F(TweenTest, PunchShakesAroundTheStartScaleAndReturnsExactly) {
  eng::GameObject* o = world().Create("o");
  o->localScale = {1, 1, 1};
  eng::Tweens::PunchScale(o, {0.5f, 0.5f, 0.5f}, 1, 10, 1);
  float maxScale = 1, minScale = 1;
  for (int k = 1; k <= 60; ++k) {
    Frames(1);
    const float t = k / 60.0f;
    // A sine of ten half-waves that dies away linearly. At frame 3, t = 0.05 gives 1 + 0.5 * 0.95
    // = 1.475; at frame 9, t = 0.15 gives 1 - 0.5 * 0.85 = 0.575. The last frame is expected to be
    // exactly 1, free of the sine's rounding error.
    const float expected = k == 60 ? 1 : 1 + 0.5f * (1 - t) * std::sin(float(M_PI) * 10 * t);
    ASSERT_NEAR(o->localScale.x, expected, 1e-4) << "frame " << k;
    maxScale = std::max(maxScale, o->localScale.x);
    minScale = std::min(minScale, o->localScale.x);
  }
  EXPECT_GT(maxScale, 1.3f);
  EXPECT_LT(minScale, 0.8f) << "elasticity 1 swings back through the base";
  EXPECT_EQ(o->localScale, eng::Vec3::One());
  // Elasticity 0 never shrinks below the base.
  eng::Tweens::PunchScale(o, {0.5f, 0.5f, 0.5f}, 1, 10, 0);
  for (int k = 1; k <= 60; ++k) {
    Frames(1);
    ASSERT_GE(o->localScale.x, 1 - 1e-6f);
  }
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStands) {
  eng::GameObject* a = world().Create("a");
  eng::GameObject* b = world().Create("b");
  eng::Tweens::Scale(a, 0.0f, 0.3f).SetUnscaled();
  eng::Tweens::Scale(b, 0.0f, 0.3f);
  eng::Time::SetTimeScale(0);
  // 18 frames are the full 0.3 s of real time, so the unscaled tween finishes while the other has
  // not moved.
  Frames(18);
  EXPECT_FLOAT_EQ(a->localScale.x, 0);
  EXPECT_FLOAT_EQ(b->localScale.x, 1);
}

TEST_F(TweenTest, CompletionRunsOnceAndNeverForADestroyedTarget) {
  eng::GameObject* a = world().Create("a");
  eng::GameObject* b = world().Create("b");
  int doneA = 0, doneB = 0;
  eng::Tweens::MoveY(a, 3, 0.1f).OnComplete([&] { ++doneA; });
  eng::Tweens::MoveY(b, 3, 0.1f).OnComplete([&] { ++doneB; });
  Frames(3);
  // The tweens need 6 frames; b goes after 3, in the middle of its move. The 20 frames that follow
  // are enough for a late callback to show up.
  world().Destroy(b);
  Frames(20);
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(doneB, 0);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByPropertyLeavesOthersAndSecondTweenDoesNotReplace) {
  eng::GameObject* o = world().Create("o");
  int moved = 0, scaled = 0;
  eng::Tweens::MoveX(o, 5, 0.2f).OnComplete([&] { ++moved; });
  eng::Tweens::Scale(o, 2.0f, 0.2f).OnComplete([&] { ++scaled; });
  // A second tween on the same property runs beside the first unless the caller kills it.
  eng::Tweens::Scale(o, 3.0f, 0.4f).OnComplete([&] { ++scaled; });
  EXPECT_EQ(eng::Tweens::ActiveCount(), 3);
  // Returns how many tweens it ended. No frame has run yet, so the scale must still be 1 at the
  // end, and killed tweens do not run their callbacks.
  EXPECT_EQ(eng::Tweens::Kill(o, eng::TweenProperty::Scale), 2);
  Frames(30);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(o->localScale.x, 1);
}

TEST_F(TweenTest, KillAxesHandsAnAxisToTheNextMoveAndKeepsTheRest) {
  eng::GameObject* o = world().Create("o");
  int diagonal = 0, sideways = 0;
  eng::Tweens::Move(o, {4, 8, 0}, 0.5f).OnComplete([&] { ++diagonal; });
  eng::Tweens::MoveX(o, 6, 0.2f).OnComplete([&] { ++sideways; });
  Frames(3);
  // Both earlier moves write x: the first keeps its y, the second has nothing left.
  EXPECT_EQ(eng::Tweens::KillAxes(o, eng::TweenProperty::Position, eng::kAxisX), 2);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 1);
  eng::Tweens::MoveX(o, -2, 0.3f);
  EXPECT_EQ(eng::Tweens::KillAxes(o, eng::TweenProperty::Scale, eng::kAxisX), 0);
  // The diagonal move still held z as well as y, hence 1; the new MoveX never had z. What remains
  // moves y to 8 and still completes.
  EXPECT_EQ(eng::Tweens::KillAxes(o, eng::TweenProperty::Position, eng::kAxisZ), 1);
  Frames(60);
  EXPECT_FLOAT_EQ(o->position().x, -2);
  EXPECT_FLOAT_EQ(o->position().y, 8);
  EXPECT_EQ(diagonal, 1);
  EXPECT_EQ(sideways, 0);
}

TEST_F(TweenTest, FadeChangesOpacityOfAGraphic) {
  eng::GameObject* o = world().Create("o");
  auto* sprite = o->AddComponent<eng::SpriteRenderer>();
  sprite->color = {1, 0.5f, 0.25f, 1};
  eng::Tweens::Fade(sprite, 0, 0.5f).SetEase(eng::Ease::Linear);
  Frames(15);
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(sprite->color.r, 1) << "only opacity changes";
  Frames(15);
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
}

TEST_F(TweenTest, ACallbackMayDestroyItsTargetAndStartNewTweens) {
  eng::GameObject* o = world().Create("o");
  eng::GameObject* p = world().Create("p");
  bool second = false;
  // The callback runs while the engine is stepping its tweens, so it both removes the finished
  // tween's target and adds a tween during that step. Each move takes 3 frames, so 10 are enough
  // for the pair.
  eng::Tweens::MoveX(o, 1, 0.05f).OnComplete([&] {
    world().Destroy(o);
    eng::Tweens::MoveX(p, 1, 0.05f).OnComplete([&] { second = true; });
  });
  Frames(10);
  EXPECT_TRUE(second);
  EXPECT_EQ(world().Find("o"), nullptr);
}

}  // namespace
