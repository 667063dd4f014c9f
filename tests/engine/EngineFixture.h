#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Backend.h"
#include "engine/app/Engine.h"
#include "engine/app/EngineContext.h"
#include "engine/app/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

// A headless engine at a fixed 1/60 s step; every test starts from a fresh world and clock.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  eng::World& world() { return eng::World::Get(); }

  static void Reset() { eng::EngineContext::Reset(); }

  eng::HeadlessBackend backend;
  eng::Engine engine{backend};
};

// Appends to a shared trace; tests compare traces.
using Trace = std::vector<std::string>;
