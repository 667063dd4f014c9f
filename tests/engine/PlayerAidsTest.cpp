/*
 * Checks the player-aid switches against what obeys them: tweens, scale punches, particle bursts,
 * announcements and vibrations. The switches and sinks are static, so they outlive a single test's
 * engine, and the fixture puts them back after each test. Motion is measured by running frames at
 * the fixed step, while announcements and vibrations land in local vectors through the installed
 * sinks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/PlayerAids.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/EngineFixture.h"

namespace {

class PlayerAidsTest : public EngineTest {
 protected:
  // The sinks capture the test's local vectors by reference, and those are gone by now, so both
  // are cleared before anything could call them again.
  void TearDown() override {
    eng::PlayerAids::SetReducedMotion(false);
    eng::PlayerAids::SetHaptics(true);
    eng::PlayerAids::SetAnnouncer(nullptr);
    eng::PlayerAids::SetVibrator(nullptr);
    EngineTest::TearDown();
  }
};

// Reduced motion: the same tweens end where they would, sooner, with their completions; a
// punch completes without moving anything; bursts make no particles.
TEST_F(PlayerAidsTest, ReducedMotionShortensTweensStillsPunchesAndDropsBursts) {
  for (const bool reduced : {false, true}) {
    Reset();
    eng::PlayerAids::SetReducedMotion(reduced);
    eng::GameObject* o = world().Create("o");
    bool moved = false, punched = false;
    eng::Tweens::MoveX(o, 10, 1.0f).OnComplete([&] { moved = true; });
    int frames = 0;
    // The cap of 600 frames, 10 s, turns a lost completion into a failed check instead of an
    // endless loop.
    for (; !moved && frames < 600; ++frames) Frames(1);
    EXPECT_TRUE(moved);
    EXPECT_FLOAT_EQ(o->position().x, 10);
    EXPECT_NEAR(frames, reduced ? 60 * eng::PlayerAids::kReducedTweenScale : 60, 2);

    eng::GameObject* p = world().Create("p");
    float largest = 1;
    eng::Tweens::PunchScale(p, {0.5f, 0.5f, 0.5f}, 0.5f).OnComplete([&] { punched = true; });
    // The punch's 0.5 s is 30 frames; the other 10 are slack for its completion.
    for (int i = 0; i < 40 && !punched; ++i) {
      Frames(1);
      largest = std::max(largest, p->localScale.x);
    }
    EXPECT_TRUE(punched);
    if (reduced) {
      EXPECT_FLOAT_EQ(largest, 1) << "no punch under reduced motion";
    } else {
      EXPECT_GT(largest, 1.1f);
    }

    eng::GameObject* fx = world().Create("fx");
    auto* burst = fx->AddComponent<eng::ParticleSystem>();
    burst->Emit(12);
    EXPECT_EQ(burst->isPlaying(), !reduced);
  }
}

// Announcements and vibrations reach the platform's sinks; vibrations only with the switch on
// and reduced motion off, and nothing at all without a sink.
TEST_F(PlayerAidsTest, AnnouncementsAndVibrationsReachTheSinksTheSwitchesAllow) {
  // Calls made without a sink are not kept for later: neither turns up in the vectors below.
  eng::PlayerAids::Announce("nobody hears this");
  eng::PlayerAids::Vibrate(20);
  std::vector<std::string> said;
  std::vector<int> buzzed;
  eng::PlayerAids::SetAnnouncer([&](const std::string& s) { said.push_back(s); });
  eng::PlayerAids::SetVibrator([&](int ms) { buzzed.push_back(ms); });
  eng::PlayerAids::Announce("Stage 1 clear!");
  eng::PlayerAids::Announce("");
  eng::PlayerAids::Vibrate(20);
  eng::PlayerAids::SetHaptics(false);
  eng::PlayerAids::Vibrate(30);
  eng::PlayerAids::SetHaptics(true);
  eng::PlayerAids::SetReducedMotion(true);
  // Haptics are on again here, so reduced motion alone drops the 40.
  eng::PlayerAids::Vibrate(40);
  eng::PlayerAids::Announce("still told under reduced motion");
  EXPECT_EQ(said, (std::vector<std::string>{"Stage 1 clear!", "still told under reduced motion"}));
  EXPECT_EQ(buzzed, std::vector<int>{20});
}

}  // namespace
