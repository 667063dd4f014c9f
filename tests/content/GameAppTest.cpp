#include "content/GameApp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "play/Main.h"

namespace {

int gPauses = 0;

class PauseProbe : public eng::Behaviour {
 public:
  void OnApplicationPause(bool paused) override { gPauses += paused ? 1 : 0; }
};

class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override { gPauses = 0; }
  void TearDown() override { app.Shutdown(); }
  eng::HeadlessBackend backend;
  content::GameApp app;
};

// Init loads the first scene; each Frame runs one engine frame and reports what the pacing
// needs; Shutdown tears the process state down to what a new process has.
TEST_F(GameAppTest, FramesReportAndShutdownLeavesAFreshProcess) {
  EXPECT_FALSE(app.Frame().presented) << "nothing runs before Init";
  content::GameOptions o;
  o.firstScene = 1;
  o.mode = GameMode::Move;
  ASSERT_TRUE(app.Init(o, backend));
  EXPECT_FALSE(app.Init(o, backend)) << "a second Init is refused";
  EXPECT_EQ(eng::SceneManager::activeScene(), 1);
  EXPECT_EQ(Main::gameMode(), GameMode::Move);

  const content::FrameResult first = app.Frame();
  const double started = eng::Time::time();
  EXPECT_TRUE(first.presented);
  EXPECT_FALSE(first.idle) << "the scene opens from its fade";
  EXPECT_FALSE(first.quit);
  EXPECT_EQ(eng::Time::frameCount(), 1u);
  // Once the fade is through, the intro's first step waits out its second: nothing else is
  // due until then.
  content::FrameResult r;
  for (int i = 0; i < 45 && !r.idle; ++i) r = app.Frame();
  EXPECT_TRUE(r.idle);
  EXPECT_NEAR(r.nextDue, started + 1.0, 1e-6);

  eng::Application::Quit();
  EXPECT_TRUE(app.Frame().quit);

  app.Shutdown();
  EXPECT_FALSE(app.running());
  EXPECT_EQ(eng::Time::frameCount(), 0u);
  EXPECT_EQ(eng::SceneManager::activeScene(), -1);
  EXPECT_EQ(Main::gameMode(), GameMode::Classic);
  EXPECT_FALSE(eng::Application::quitting());
  EXPECT_EQ(eng::World::Get().ObjectCount(), 0u);
  app.Shutdown();  // twice is harmless
}

// Once the title scene's fade and its delayed steps (the last at 1 s) are over, nothing moves:
// the engine goes idle with nothing due.
TEST_F(GameAppTest, AnIdleSceneSaysSo) {
  ASSERT_TRUE(app.Init({}, backend));
  const content::FrameResult first = app.Frame();
  EXPECT_FALSE(first.idle) << "the fade is under way";
  for (int i = 0; i < 70; ++i) app.Frame();
  const content::FrameResult r = app.Frame();
  EXPECT_TRUE(r.idle);
  EXPECT_FALSE(r.presented) << "the same picture again";
  EXPECT_TRUE(std::isinf(r.nextDue));
}

// Shutdown is the going-to-background moment, unless the game is there already.
TEST_F(GameAppTest, ShutdownSendsThePauseOnce) {
  for (const bool pausedBefore : {false, true}) {
    gPauses = 0;
    ASSERT_TRUE(app.Init({}, backend));
    eng::World::Get().Create("probe")->AddComponent<PauseProbe>();
    app.Frame();
    if (pausedBefore) eng::World::Get().NotifyApplicationPause(true);
    app.Shutdown();
    EXPECT_EQ(gPauses, 1) << pausedBefore;
  }
}

}  // namespace
