#pragma once

#include <limits>
#include <memory>

#include "content/Game.h"
#include "engine/app/Application.h"
#include "engine/app/Backend.h"
#include "engine/app/Engine.h"

namespace web {

// The application loop's three calls over today's start-up and engine, until the game has
// its own application object with this shape.
struct FrameResult {
  bool presented = false;
  bool idle = false;
  double nextDue = std::numeric_limits<double>::infinity();
  bool quit = false;
};

class GameApp {
 public:
  bool Init(const content::GameOptions& options, eng::Backend& backend) {
    _engine = std::make_unique<eng::Engine>(backend);
    content::StartGame(options);
    return true;
  }
  FrameResult Frame() {
    _engine->RunFrame();
    FrameResult r;
    r.presented = _engine->drawChanged();
    r.idle = _engine->idle();
    r.nextDue = _engine->NextDue();
    r.quit = eng::Application::quitting();
    return r;
  }
  void Shutdown() {
    _engine.reset();
    content::StopGame();
  }
  const eng::Engine* engine() const { return _engine.get(); }

 private:
  std::unique_ptr<eng::Engine> _engine;
};

}  // namespace web
