#include "content/GameApp.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace content {

bool GameApp::Init(const GameOptions& options, eng::Backend& backend) {
  if (_engine) {
    eng::Log::Error("GameApp: Init called on a running game");
    return false;
  }
  _engine = std::make_unique<eng::Engine>(backend);
  StartGame(options);
  return true;
}

FrameResult GameApp::Frame() {
  FrameResult r;
  if (!_engine) return r;
  _engine->RunFrame();
  r.presented = _engine->drawChanged();
  r.idle = _engine->idle();
  r.nextDue = _engine->NextDue();
  r.quit = eng::Application::quitting();
  return r;
}

void GameApp::Shutdown() {
  if (!_engine) return;
  // What a phone's game does before it is stopped: the scene keeps what must survive.
  eng::World& world = eng::World::Get();
  if (!world.applicationPaused()) world.NotifyApplicationPause(true);
  _engine.reset();
  StopGame();
}

}  // namespace content
