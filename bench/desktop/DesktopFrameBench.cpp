// A busy frame of the desktop build with a real GL context (Xvfb will do): 100 blocks, 300
// particles and 40 labels, laid out into the draw list and handed to OpenGL ES 2.
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "content/Art.h"
#include "engine/desktop/GlRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRender.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

namespace {

// Fills the world with a fixed scene, then repeatedly builds the draw list from it and passes the
// list to the GL renderer. Both benchmarks run the same template and differ in whether the wait
// for GL to finish counts towards the time. The order matters: the context must be current before
// the renderer is set up, and the world is cleared after the last frame.
constexpr int kWidth = 540, kHeight = 960;

// Runs the set-up once, on the first call; both benchmarks then share the window. A failure is
// kept as well: later calls return the same null without trying again.
GLFWwindow* Context() {
  static GLFWwindow* window = [] {
    if (!glfwInit()) return static_cast<GLFWwindow*>(nullptr);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* w = glfwCreateWindow(kWidth, kHeight, "bench", nullptr, nullptr);
    if (w) glfwMakeContextCurrent(w);
    return w;
  }();
  return window;
}

void BuildBusyScene() {
  eng::World& world = eng::World::Get();
  eng::GameObject* cam = world.Create("Main Camera");
  cam->localPosition = {0, 0, -10};
  cam->AddComponent<eng::Camera>()->orthographicSize = 577.6f;
  for (int i = 0; i < 100; ++i) {
    eng::GameObject* b = world.Create("block");
    // Ten by ten cells, 64 apart and centred on the origin: i = 0 sits at (-288, -288), i = 99 at
    // (288, 288).
    b->localPosition = {-288.0f + 64.0f * static_cast<float>(i % 10),
                        -288.0f + 64.0f * static_cast<float>(i / 10), 0};
    auto* sr = b->AddComponent<eng::SpriteRenderer>();
    sr->sprite = content::art::Block(i % 5, i % 7 == 0, true);
    sr->size = {64, 64};
  }
  eng::GameObject* fx = world.Create("burst");
  auto* ps = fx->AddComponent<eng::ParticleSystem>();
  // Emission is by hand: 300 particles at once, then half a second of simulation to spread them.
  // The lifetime of 1000 keeps them alive through that step.
  ps->playOnAwake = false;
  ps->sprite = content::art::BurstParticle();
  ps->lifetime = 1000;
  ps->speed = 200;
  ps->startSize = 24;
  ps->Emit(300);
  ps->Simulate(0.5f);
  for (int i = 0; i < 40; ++i) {
    eng::GameObject* l = world.Create("label");
    // Five columns by eight rows, going down: i = 39 lands at (200, -40).
    l->localPosition = {-200.0f + 100.0f * static_cast<float>(i % 5),
                        380.0f - 60.0f * static_cast<float>(i / 5), 0};
    auto* t = l->AddComponent<eng::Text>();
    t->text = i % 2 ? "+" + std::to_string(10 * i + 5) : "Score " + std::to_string(1000 + 37 * i);
    t->fontSize = i % 3 ? 28 : 44;
    t->size = {200, 60};
  }
}

template <bool kFinish>
void BusyFrame(benchmark::State& state) {
  if (!Context()) {
    state.SkipWithError("no GL context (run under Xvfb)");
    return;
  }
  eng::Screen::Set(kWidth, kHeight);
  BuildBusyScene();
  eng::GlRenderer renderer;
  if (!renderer.Init()) {
    state.SkipWithError("renderer set-up failed");
    return;
  }
  eng::DrawList list;
  // Warm: sprite pixels, glyphs and textures are made once, not per frame.
  for (int i = 0; i < 3; ++i) {
    eng::BuildDrawList(list);
    renderer.Render(list);
    glFinish();
  }
  for (auto _ : state) {
    eng::BuildDrawList(list);
    renderer.Render(list);
    if (kFinish) {
      // Waits for GL inside the timing, so the drawing itself is counted too.
      glFinish();
    } else {
      // The GPU's share is not the CPU's: let it drain outside the timing.
      state.PauseTiming();
      glFinish();
      state.ResumeTiming();
    }
  }
  state.counters["items"] = static_cast<double>(list.items.size());
  state.counters["quads"] = renderer.stats().quads;
  state.counters["draws"] = renderer.stats().drawCalls;
  state.SetLabel(kFinish ? "drawn to the end (software GL under Xvfb)"
                         : "goal <= 1 ms CPU to build and submit");
  // The library may call this function several times while it settles the iteration count; without
  // the clearing, each call would add another scene to the world.
  eng::World::Get().Clear();
}

void BM_BusyFrameBuildAndSubmit(benchmark::State& state) { BusyFrame<false>(state); }
void BM_BusyFrameDrawnToTheEnd(benchmark::State& state) { BusyFrame<true>(state); }
BENCHMARK(BM_BusyFrameBuildAndSubmit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameDrawnToTheEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
