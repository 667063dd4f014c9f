// The window sleeps while the engine reports itself idle; these are the cases that decide it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/Backend.h"
#include "engine/app/Engine.h"
#include "engine/app/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace {

class Counter : public eng::Behaviour {
 public:
  int starts = 0;
  void Start() override { ++starts; }
};

class IdleLoop : public ::testing::Test {
 protected:
  void TearDown() override { eng::EngineContext::Reset(); }
  eng::HeadlessBackend backend;
};

TEST_F(IdleLoop, InactiveObjectsWaitingToStartLetTheLoopSleep) {
  eng::Engine engine(backend);
  eng::World& world = eng::World::Get();
  world.Create("Main Camera")->AddComponent<eng::Camera>();
  eng::GameObject* popup = world.Create("popup");
  auto* counter = popup->AddComponent<Counter>();
  popup->SetActive(false);
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  EXPECT_TRUE(engine.idle());
  EXPECT_FALSE(engine.drawChanged());
  EXPECT_EQ(counter->starts, 0);

  // Shown: it needs a frame for its start-up, and gets it.
  popup->SetActive(true);
  EXPECT_EQ(engine.NextDue(), 0);
  engine.RunFrame();
  EXPECT_EQ(counter->starts, 1);
  engine.RunFrame();
  EXPECT_TRUE(engine.idle());
}

class Ticker : public eng::Behaviour {
 public:
  int updates = 0;
  void Update() override {
    ++updates;
    eng::Application::KeepAwake();  // busy, as a running countdown is
  }
};

// The window iconified or unfocused (the background): the loop may sleep until it comes back
// however busy the game was, no game time passes and nothing of the game runs; the first
// frame back takes one frame's step, not the time away.
TEST_F(IdleLoop, InTheBackgroundTheGameRestsAndTheLoopWaitsForTheWayBack) {
  eng::Engine engine(backend);
  eng::World& world = eng::World::Get();
  world.Create("Main Camera")->AddComponent<eng::Camera>();
  auto* ticker = world.Create("clock")->AddComponent<Ticker>();
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  EXPECT_FALSE(engine.idle());
  const int updates = ticker->updates;
  const double time = eng::Time::time(), unscaled = eng::Time::unscaledTime();

  world.NotifyApplicationPause(true);
  backend.step = 10.0f;  // ten seconds between frames, as a waiting loop's next one comes
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  EXPECT_TRUE(engine.idle());
  EXPECT_TRUE(std::isinf(engine.NextDue()));
  EXPECT_EQ(ticker->updates, updates);
  EXPECT_EQ(eng::Time::time(), time);
  EXPECT_EQ(eng::Time::unscaledTime(), unscaled);

  world.NotifyApplicationPause(false);
  engine.RunFrame();
  EXPECT_EQ(ticker->updates, updates + 1);
  EXPECT_NEAR(eng::Time::time() - time, 1.0 / 60, 1e-6) << "one frame's step";
  EXPECT_FALSE(engine.idle());
}

}  // namespace
