/*
 * Drives the popup presenter through showing, closing, swapping and being destroyed, counting
 * frames to pin down when each change takes effect. A show activates the popup at scale 0 and
 * grows it; a close shrinks it, and only the end of that shrink hides it and either goes idle or
 * opens the waiting popup. The presenter therefore counts as occupied, with its overlay up, until
 * the last shrink frame has run. The tests share one presenter, two overlay objects and three
 * hidden popups made in SetUp, plus a log sink that TearDown must remove.
 */
#include "frontend/PopupManager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::TweenProperty;

// 0.3 s at the fixed 1/60 s step.
constexpr int kTweenFrames = 18;

class PopupManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The sink captures this fixture and records every log line, so tests that compare the whole
    // list rely on nothing else logging in between.
    sink = eng::Log::AddSink(
        [this](eng::LogLevel, std::string_view text, bool) { logLines.emplace_back(text); });
    GameObject* host = world().Create("PopupManager");
    pm = host->AddComponent<PopupManager>();
    dimming = world().Create("Dimming");
    hidden = world().Create("HiddenButton");
    dimming->SetActive(false);
    hidden->SetActive(false);
    pm->dimmingPop = dimming;
    pm->hiddenButton = hidden;
    a = MakePopup("PausePopup");
    b = MakePopup("GameOverPopup");
    c = MakePopup("QuitPopup");
  }
  void TearDown() override {
    // Has to happen before the fixture is destroyed, since the sink writes into logLines.
    eng::Log::RemoveSink(sink);
    EngineTest::TearDown();
  }

  GameObject* MakePopup(const char* name) {
    GameObject* p = world().Create(name);
    p->SetActive(false);
    return p;
  }
  // True only when both objects are active; false means at least one of them is off.
  bool OverlayShown() const { return dimming->activeSelf() && hidden->activeSelf(); }
  int ScaleTweens(GameObject* p) const {
    return eng::Tweens::IsTweening(p, TweenProperty::Scale) ? 1 : 0;
  }
  // Runs frames one by one, checking that the presenter holds a popup the whole time.
  void FramesPopuped(int n) {
    // The state is checked before each frame, so what the last frame leaves behind is for the
    // caller to check. A failed ASSERT leaves only this helper, not the calling test.
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(pm->isPopuped()) << "frame " << i;
      ASSERT_TRUE(OverlayShown()) << "frame " << i;
      Frames(1);
    }
  }

  int sink = 0;
  std::vector<std::string> logLines;
  PopupManager* pm = nullptr;
  GameObject* dimming = nullptr;
  GameObject* hidden = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  GameObject* c = nullptr;
};

TEST_F(PopupManagerTest, ShowGrowsOnUnscaledTimeAndCloseShrinksToIdle) {
  EXPECT_FALSE(pm->isPopuped());
  pm->showThisPop(a, false);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pm->currentPopup.get(), a);
  EXPECT_EQ(a->localScale, (eng::Vec3{0, 0, 0}));
  EXPECT_TRUE(OverlayShown());
  Frames(kTweenFrames / 2);
  EXPECT_GT(a->localScale.x, 0.5f);  // ease-out: past half way at half time
  EXPECT_LT(a->localScale.x, 1.0f);
  EXPECT_EQ(a->localScale.x, a->localScale.z);
  Frames(kTweenFrames / 2);
  EXPECT_EQ(a->localScale, (eng::Vec3{1, 1, 1}));

  logLines.clear();
  pm->closeCurrentPopup();
  // The first line is logged on every call, the second only when a popup is up; closing with
  // nothing up logs just the first.
  EXPECT_EQ(logLines, (std::vector<std::string>{"closeCurrentPopup 1", "closeCurrentPopup 2"}));
  // Still present, input still refused, for the whole shrink.
  FramesPopuped(kTweenFrames - 1);
  EXPECT_TRUE(a->activeSelf());
  Frames(1);
  EXPECT_FALSE(pm->isPopuped());
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(a->localScale, (eng::Vec3{0, 0, 0}));
}

TEST_F(PopupManagerTest, TimePausedFreezesGameTimeUntilClose) {
  eng::Time::SetTimeScale(1);
  pm->showThisPop(a, true);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  const double before = eng::Time::time();
  Frames(kTweenFrames);
  EXPECT_EQ(eng::Time::time(), before);            // game time stood still
  EXPECT_EQ(a->localScale, (eng::Vec3{1, 1, 1}));  // the grow played anyway

  // Asking for the popup that is up closes it; time runs again at once.
  pm->showThisPop(a, true);
  // Read before any frame runs, so time must be released by the request itself and not by the end
  // of the shrink.
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  FramesPopuped(kTweenFrames - 1);
  Frames(1);
  EXPECT_FALSE(pm->isPopuped());
  EXPECT_FALSE(a->activeSelf());
  EXPECT_GT(eng::Time::time(), before);
}

TEST_F(PopupManagerTest, CloseWithNothingUpOnlyLogs) {
  // Half speed differs from both the paused 0 and the running 1, so a write of either value would
  // show.
  eng::Time::SetTimeScale(0.5f);
  pm->closeCurrentPopup();
  EXPECT_EQ(logLines, (std::vector<std::string>{"closeCurrentPopup 1"}));
  EXPECT_EQ(eng::Time::timeScale(), 0.5f);
  EXPECT_FALSE(pm->isPopuped());
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
}

TEST_F(PopupManagerTest, SwapShrinksTheOldPopupThenGrowsTheNew) {
  pm->showThisPop(a, false);
  Frames(kTweenFrames);
  pm->showThisPop(b, true);
  // The old popup stays current while it shrinks; the new one waits hidden.
  for (int i = 0; i < kTweenFrames; ++i) {
    // The first pass runs before any frame, so it also checks that the request itself neither
    // switches the popup nor shows the new one.
    ASSERT_EQ(pm->currentPopup.get(), a) << i;
    ASSERT_FALSE(b->activeSelf()) << i;
    ASSERT_TRUE(OverlayShown()) << i;
    Frames(1);
  }
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pm->currentPopup.get(), b);
  EXPECT_TRUE(b->activeSelf());
  // The new popup opens in the same frame that ends the old one's shrink, and its grow has not
  // stepped yet. It needs 18 more frames to reach full size, even with game time at 0.
  EXPECT_EQ(b->localScale, (eng::Vec3{0, 0, 0}));
  // The new popup's own pause request applies once it opens.
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  FramesPopuped(kTweenFrames);
  EXPECT_EQ(b->localScale, (eng::Vec3{1, 1, 1}));
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
}

// Requests that arrive while a shrink (or a grow) runs: the later one replaces the running
// tween, so only one scale tween is ever on the popup and only the last request completes.
TEST_F(PopupManagerTest, LaterRequestReplacesTheRunningTween) {
  // The lambdas capture nothing so that they convert to plain function pointers, which is why the
  // popups are passed in. expectedCurrent indexes the expected array below, and bEverShown tells a
  // popup that never opened from one that opened and closed again.
  struct Case {
    const char* name;
    void (*first)(PopupManager&, GameObject* a, GameObject* b, GameObject* c);
    void (*second)(PopupManager&, GameObject* a, GameObject* b, GameObject* c);
    int expectedCurrent;  // 0 none, 1 a, 2 b, 3 c
    bool bEverShown;
  };
  const Case cases[] = {
      {"close, close",
       [](PopupManager& p, GameObject*, GameObject*, GameObject*) { p.closeCurrentPopup(); },
       [](PopupManager& p, GameObject*, GameObject*, GameObject*) { p.closeCurrentPopup(); }, 0,
       false},
      {"close, show same",
       [](PopupManager& p, GameObject*, GameObject*, GameObject*) { p.closeCurrentPopup(); },
       [](PopupManager& p, GameObject* a, GameObject*, GameObject*) { p.showThisPop(a, false); }, 0,
       false},
      {"close, show other",
       [](PopupManager& p, GameObject*, GameObject*, GameObject*) { p.closeCurrentPopup(); },
       [](PopupManager& p, GameObject*, GameObject* b, GameObject*) { p.showThisPop(b, false); }, 2,
       true},
      {"swap, close",
       [](PopupManager& p, GameObject*, GameObject* b, GameObject*) { p.showThisPop(b, false); },
       [](PopupManager& p, GameObject*, GameObject*, GameObject*) { p.closeCurrentPopup(); }, 0,
       false},
      {"swap, swap to a third",
       [](PopupManager& p, GameObject*, GameObject* b, GameObject*) { p.showThisPop(b, false); },
       [](PopupManager& p, GameObject*, GameObject*, GameObject* c) { p.showThisPop(c, false); }, 3,
       false},
      {"swap, show the old one",
       [](PopupManager& p, GameObject*, GameObject* b, GameObject*) { p.showThisPop(b, false); },
       [](PopupManager& p, GameObject* a, GameObject*, GameObject*) { p.showThisPop(a, false); }, 0,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    pm->showThisPop(a, false);
    Frames(kTweenFrames);
    k.first(*pm, a, b, c);
    // Stops half way, with 9 of the first shrink's 18 frames still to run when the second request
    // arrives.
    Frames(kTweenFrames / 2);
    const float midway = a->localScale.x;
    k.second(*pm, a, b, c);
    // The replaced tween must be gone at once, not left running beside the new one.
    EXPECT_EQ(eng::Tweens::ActiveCount(), 1);
    EXPECT_TRUE(pm->isPopuped());
    bool bShown = false;
    // The replacing shrink starts where the first one was and takes a full 0.3 s.
    for (int i = 0; i < kTweenFrames - 1; ++i) {
      Frames(1);
      ASSERT_LE(a->localScale.x, midway);
      ASSERT_TRUE(OverlayShown()) << i;
      bShown |= b->activeSelf();
    }
    EXPECT_TRUE(a->activeSelf()) << "hidden before the replacing shrink ended";
    // One frame ends the shrink and 18 grow the next popup, if there is one. The other 17 give a
    // leftover completion time to show itself.
    for (int i = 0; i < 2 * kTweenFrames; ++i) {
      Frames(1);
      bShown |= b->activeSelf();
    }
    GameObject* const expected[] = {nullptr, a, b, c};
    EXPECT_EQ(pm->currentPopup.get(), expected[k.expectedCurrent]);
    EXPECT_EQ(pm->isPopuped(), k.expectedCurrent != 0);
    EXPECT_EQ(OverlayShown(), k.expectedCurrent != 0);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(bShown, k.bEverShown);
    if (GameObject* up = expected[k.expectedCurrent]) {
      EXPECT_TRUE(up->activeSelf());
      EXPECT_EQ(up->localScale, (eng::Vec3{1, 1, 1}));
    }
    EXPECT_EQ(eng::Tweens::ActiveCount(), 0);

    // Back to idle for the next case.
    if (pm->isPopuped()) pm->closeCurrentPopup();
    // The next case begins by showing the first popup, which opens directly only when the
    // presenter is idle.
    Frames(kTweenFrames);
    ASSERT_FALSE(pm->isPopuped());
  }
}

TEST_F(PopupManagerTest, CloseDuringGrowShrinksFromWhereItIs) {
  pm->showThisPop(a, false);
  Frames(kTweenFrames / 2);
  // The close replaces the grow, so this height is the ceiling for every later frame.
  const float grown = a->localScale.x;
  pm->closeCurrentPopup();
  EXPECT_EQ(eng::Tweens::ActiveCount(), 1);
  for (int i = 0; i < kTweenFrames; ++i) {
    Frames(1);
    ASSERT_LE(a->localScale.x, grown) << i;  // never grows on after the close
  }
  EXPECT_FALSE(pm->isPopuped());
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(PopupManagerTest, InstanceIsTheLatestPresenterAndReadsNoneWhenGone) {
  EXPECT_EQ(PopupManager::instance.get(), pm);
  GameObject* next = world().Create("NextScenePopupManager");
  auto* pm2 = next->AddComponent<PopupManager>();
  // A new presenter takes over as soon as its component is added, before any frame runs.
  EXPECT_EQ(PopupManager::instance.get(), pm2);
  // The old scene's presenter going away does not take the new one with it.
  world().Destroy(pm->gameObject());
  // The destroyed presenter is gone after this frame, so pm must not be used from here on.
  Frames(1);
  EXPECT_EQ(PopupManager::instance.get(), pm2);
  world().Destroy(next);
  Frames(1);
  EXPECT_FALSE(PopupManager::instance);
}

TEST_F(PopupManagerTest, PresenterDestroyedMidTweenRunsNoCompletion) {
  pm->showThisPop(a, false);
  Frames(kTweenFrames);
  pm->showThisPop(b, false);
  Frames(2);
  world().Destroy(pm->gameObject());
  // Two of the shrink's 18 frames had run. Waiting 36 more covers the other 16, after which a
  // surviving completion would have shown the second popup.
  Frames(2 * kTweenFrames);
  EXPECT_FALSE(b->activeSelf());
}

}  // namespace
