// One headless frame of a scene shaped like a busy play scene: 150 objects, 100 blocks with
// tweens running, 30 routines waiting, 20 delayed calls pending.
#include <benchmark/benchmark.h>

#include "engine/app/Application.h"
#include "engine/app/Backend.h"
#include "engine/app/Engine.h"
#include "engine/app/EngineContext.h"
#include "engine/app/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace {

// Builds a scene through the world, runs ten frames untimed, then times one RunFrame per iteration
// on the headless backend. Waiter supplies the pending load once, from Start, while Bobber
// supplies the moving load by restarting its block's tween from Update. The engine is made before
// the scene's objects, and the context is reset only after the counters are read.
const eng::Sprite* BenchSprite() { return eng::SpriteLibrary::Add("bench block", 64, 64, nullptr); }

class Waiter : public eng::Behaviour {
 public:
  void Start() override {
    // Due after 1000 to 1029 seconds, so the routines stay suspended in the wait instead of
    // finishing during the first frames.
    for (int i = 0; i < 30; ++i) StartRoutine("wait", Wait(1000.0f + i));
    for (int i = 0; i < 20; ++i) Invoke<Waiter>("Later", 1000.0f + i, &Waiter::Later);
  }
  void Later() {}
  eng::Routine Wait(float s) { co_await eng::WaitSeconds{s}; }
};

// Keeps its block moving: a new tween whenever the last one ends.
class Bobber : public eng::Behaviour {
 public:
  void Update() override {
    if (!eng::Tweens::IsTweening(gameObject(), eng::TweenProperty::Position)) {
      // The flag flips before use, so the first tween goes to 1 and the next to 0.
      _up = !_up;
      eng::Tweens::MoveY(gameObject(), _up ? 1.0f : 0.0f, 0.5f);
    }
  }

 private:
  bool _up = false;
};

void BM_BusySceneFrame(benchmark::State& state) {
  eng::World& world = eng::World::Get();
  eng::HeadlessBackend backend;
  eng::Engine engine(backend);
  world.Create("Main Camera")->AddComponent<eng::Camera>();
  world.Create("controller")->AddComponent<Waiter>();
  eng::GameObject* board = world.Create("board");
  for (int i = 0; i < 100; ++i) {
    eng::GameObject* b = world.Create("block", board);
    // Ten columns by ten rows: i = 37 gives x 7, y 3.
    b->localPosition = {float(i % 10), float(i / 10), 0};
    auto* sr = b->AddComponent<eng::SpriteRenderer>();
    sr->sprite = BenchSprite();
    b->AddComponent<Bobber>();
  }
  eng::GameObject* canvas = world.Create("Canvas");
  for (int i = 0; i < 48; ++i) {
    eng::GameObject* l = world.Create("label", canvas);
    l->AddComponent<eng::Text>()->text = "1000";
  }
  // First-frame work, such as starting the tweens, stays out of the timed loop.
  for (int i = 0; i < 10; ++i) engine.RunFrame();
  for (auto _ : state) engine.RunFrame();
  state.counters["objects"] = double(world.ObjectCount());
  state.counters["tweens"] = eng::Tweens::ActiveCount();
  state.SetLabel("goal <= 20 us per frame");
  eng::EngineContext::Reset();
}
BENCHMARK(BM_BusySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
