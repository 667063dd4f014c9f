#include "engine/app/Engine.h"

#include <algorithm>
#include <limits>

#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Gui.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRender.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiFocus.h"

namespace eng {

Engine::Engine(Backend& backend)
    : _backend(backend), _pauseChangesSeen(World::Get().pauseChanges()) {
  Application::SetBackend(&backend);
}

Engine::~Engine() { Application::SetBackend(nullptr); }

void Engine::RunFrame() {
  World& world = World::Get();
  Application::ClearKeepAwake();

  Time::SetPhase(FramePhase::Input);
  Input::Frame input;
  const float dt = _backend.BeginFrame(input);
  // In the background the game rests: no time passes, no input reaches it and none of its
  // phases run; the frame only draws (an exposed window shows its picture again). The first
  // frame back takes the step of the last frame before, not the time away.
  const bool paused = world.applicationPaused();
  Input::Apply(paused ? Input::Frame{} : input);
  const bool back = !paused && world.pauseChanges() != _pauseChangesSeen;
  _pauseChangesSeen = world.pauseChanges();
  if (paused) {
    Time::Advance(0.0f);
  } else {
    Time::Advance(back ? std::min(dt, _lastStep) : dt);
    _lastStep = dt;
  }
  Audio::Get().Update();
  // The scene follows this frame's screen before any touch is mapped, so that a touch lands
  // where the picture of this frame shows it.
  if (Camera* cam = Camera::main(); cam && cam->fitToScreen) cam->fitToScreen();
  RunInput(paused);

  if (!paused) {
    Time::SetPhase(FramePhase::Start);
    world.RunStarts();
    Time::SetPhase(FramePhase::Update);
    world.RunUpdates();
    Time::SetPhase(FramePhase::Routines);
    world.RunRoutines();
    Time::SetPhase(FramePhase::DelayedCalls);
    world.RunDelayedCalls();
    Time::SetPhase(FramePhase::Tweens);
    Tweens::Step(Time::deltaTime(), Time::unscaledDeltaTime());
  }

  Time::SetPhase(FramePhase::Draw);
  Gui::Begin(Gui::Pass::Layout);
  world.RunGui();
  Gui::Begin(Gui::Pass::Repaint);
  world.RunGui();
  BuildDrawList(_list);
  const uint64_t digest = _list.Digest();
  _drawChanged = digest != _lastDigest;
  _lastDigest = digest;
  _backend.Present(_list);

  if (!paused) {
    Time::SetPhase(FramePhase::EndOfFrame);
    world.RunEndOfFrame();
    Time::SetPhase(FramePhase::Flush);
    world.Flush();
    SceneManager::RunPendingLoad();
  }
  Time::SetPhase(FramePhase::Outside);

  bool particles = false;
  for (const DrawItem& it : _list.items) {
    if (it.kind == DrawItem::Kind::Particle) {
      particles = true;
      break;
    }
  }
  _idle =
      world.applicationPaused() || (!particles && Tweens::ActiveCount() == 0 &&
                                    !Application::keepAwake() && world.NextDue() > Time::time());
}

void Engine::RunInput(bool paused) {
  if (paused) return;
  for (const Input::Touch& t : Input::touches()) {
    if (t.ended) {
      Input::SetClickTaken(UiEvents::Click(t.position));
      break;
    }
  }
  if (Input::touches().empty() && Input::GetMouseButtonUp(0)) {
    Input::SetClickTaken(UiEvents::Click(Input::mousePosition()));
  }
  // The keys go to the UI's focus as the click went to the UI, before the hooks: a platform
  // screen over the scene takes them through its own focus scope, and the hooks then hold
  // whatever is left.
  UiFocus::HandleKeys();
  Input::RunFrameHooks();
}

double Engine::NextDue() const {
  const World& world = World::Get();
  return world.applicationPaused() ? std::numeric_limits<double>::infinity() : world.NextDue();
}

}  // namespace eng
