// The window sleeps while the engine reports itself idle; these are the cases that decide it.
#include <gtest/gtest.h>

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

}  // namespace
