/*
 * Checks the fade overlay by running whole frames at a fixed step, then reading the component's
 * alpha and the texture the GUI recorded in the last frame. A frame steps the fade twice, so alpha
 * moves by 1.6 / 60 a frame and is held within 0 and 1. Each test makes its own Fading after SetUp
 * has set the screen size and added the picture, which Drawn uses to find the overlay. The screen
 * size outlives a test, so TearDown sets it again.
 */
#include "frontend/Fading.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Gui.h"
#include "engine/render/Screen.h"
#include "tests/engine/EngineFixture.h"

namespace {

constexpr float kDt = 1.0f / 60;

class FadingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Screen::Set(540, 960);
    picture = eng::SpriteLibrary::Add("FadingTestPicture", 2, 2, nullptr);
  }
  void TearDown() override {
    eng::Screen::Set(1080, 1920);
    EngineTest::TearDown();
  }
  Fading* MakeFading() {
    auto* f = world().Create("Main")->AddComponent<Fading>();
    f->fadeOutTexture = picture;
    return f;
  }
  // The overlay's texture of the last frame.
  const eng::Gui::Texture* Drawn() const {
    // The sprite pointer identifies the overlay; null means that no recorded texture used the
    // picture.
    for (const eng::Gui::Texture& t : eng::Gui::textures()) {
      if (t.sprite == picture) return &t;
    }
    return nullptr;
  }

  const eng::Sprite* picture = nullptr;
};

TEST_F(FadingTest, SceneOpensFromThePictureAndStepsOnBothPassesOfEveryFrame) {
  Fading* f = MakeFading();
  EXPECT_EQ(f->alpha, 1.0f);
  EXPECT_EQ(f->fadeDir, -1);
  Frames(1);
  const eng::Gui::Texture* t = Drawn();
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->color.a, 1 - 2 * 0.8f * kDt, 1e-6);  // the picture nearly opaque
  EXPECT_EQ(t->depth, -1000);
  EXPECT_EQ(t->rect.x, 0);
  EXPECT_EQ(t->rect.y, 0);
  EXPECT_EQ(t->rect.w, 540);
  EXPECT_EQ(t->rect.h, 960);
  EXPECT_EQ(eng::Gui::textures().size(), 1u);  // recorded once, on the repaint pass

  Frames(9);  // ten frames, twenty passes
  EXPECT_NEAR(f->alpha, 1 - 20 * 0.8f * kDt, 1e-5);
  EXPECT_TRUE(eng::Application::keepAwake());  // still moving: the loop must not sleep

  // A full fade takes 1 / (2 × 0.8) s ≈ 0.63 s: 38 frames; then clear, and still drawn.
  Frames(28);
  EXPECT_EQ(f->alpha, 0.0f);
  Frames(5);
  EXPECT_EQ(f->alpha, 0.0f);
  ASSERT_NE(Drawn(), nullptr);
  EXPECT_EQ(Drawn()->color.a, 0.0f);
  EXPECT_FALSE(eng::Application::keepAwake());
}

TEST_F(FadingTest, BeginFadeCoversTheSceneWithinItsOwnWaitAndStaysCovered) {
  Fading* f = MakeFading();
  Frames(60);
  ASSERT_EQ(f->alpha, 0.0f);
  EXPECT_EQ(f->BeginFade(1), 0.8f);  // the caller's wait
  EXPECT_EQ(f->fadeDir, 1);
  std::vector<float> seen;
  for (int i = 0; i < 96; ++i) {  // twice the returned wait
    Frames(1);
    seen.push_back(f->alpha);
  }
  // Index 36 is the 37th frame: 74 passes × 0.8 / 60 = 0.987. The 38th frame would reach 1.013 and
  // is held at exactly 1.
  EXPECT_LT(seen[36], 1.0f);
  EXPECT_EQ(seen[37], 1.0f);  // covered after 38 frames, well inside the 48-frame wait
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_LE(seen[i], 1.0f);
  }
  EXPECT_EQ(Drawn()->color.a, 1.0f);
}

TEST_F(FadingTest, TintKeepsItsColourAndTimeScaleZeroHoldsTheOverlay) {
  // The tint's colour comes from the GUI's current colour; only its alpha is the fade's.
  struct Tinter : eng::Behaviour {
    void OnGUI() override { eng::Gui::color = {0.2f, 0.4f, 0.6f, 0.9f}; }
  };
  world().Create("Tint")->AddComponent<Tinter>();
  Fading* f = MakeFading();
  // Three frames are six passes, so alpha is 1 - 6 × 0.8 / 60 = 0.92, which the tint's own 0.9
  // cannot be mistaken for.
  Frames(3);
  const float before = f->alpha;
  const eng::Gui::Texture* t = Drawn();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->color.r, 0.2f);
  EXPECT_EQ(t->color.g, 0.4f);
  EXPECT_EQ(t->color.b, 0.6f);
  EXPECT_EQ(t->color.a, before);

  // At scale 0 a pass adds nothing, so alpha rests part way and the overlay stops asking the loop
  // to stay awake.
  eng::Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(f->alpha, before);
  EXPECT_FALSE(eng::Application::keepAwake());
  eng::Time::SetTimeScale(1);
  Frames(1);
  EXPECT_LT(f->alpha, before);
}

TEST_F(FadingTest, SceneLoadTurnsAKeptOverlayBackToFadingOut) {
  eng::SceneManager::Register(0, "A", [] {});
  eng::SceneManager::Register(1, "B", [] {});
  Fading* f = MakeFading();
  // The overlay has to outlive the load, both for the behaviour tested and because f is read
  // afterwards.
  world().DontDestroyOnLoad(f->gameObject());
  Frames(1);
  f->BeginFade(1);
  Frames(60);
  ASSERT_EQ(f->alpha, 1.0f);
  eng::SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_EQ(f->fadeDir, -1);
  EXPECT_LT(f->alpha, 1.0f);
}

TEST_F(FadingTest, WithoutAPictureNothingIsDrawnButTheFadeStillRuns) {
  Fading* f = MakeFading();
  f->fadeOutTexture = nullptr;
  Frames(2);
  EXPECT_TRUE(eng::Gui::textures().empty());
  EXPECT_LT(f->alpha, 1.0f);
}

}  // namespace
