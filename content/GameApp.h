#pragma once

#include <memory>

#include "content/Game.h"
#include "engine/app/Backend.h"
#include "engine/app/Engine.h"
#include "sdk/games/LocalGameServices.h"
#include "sdk/platform/LocalPlatform.h"

namespace content {

// What one frame left behind, for the front end's pacing.
struct FrameResult {
  bool presented = false;  // a new picture was drawn/presented this frame
  bool idle = false;       // the engine reports nothing animating
  double nextDue = 0;      // game time of the next due timer (infinity: none; now: not idle)
  bool quit = false;       // the game asked to quit
};

// The game as every front end runs it: the desktop loop, the browser's animation-frame
// callback and the headless driver call Init once, Frame once per frame and Shutdown once.
// Pacing and sleeping belong to the front end; nothing here blocks.
class GameApp {
 public:
  GameApp() = default;
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;
  ~GameApp() { Shutdown(); }

  // Stores, sounds, scenes; loads the first scene. The backend is the platform's
  // (GlfwBackend on desktop, the headless backend in the driver, the web backend) and must
  // outlive Shutdown. Expects the fresh process state a new process has (or Shutdown
  // leaves). False, with an error line, when called twice.
  bool Init(const GameOptions& options, eng::Backend& backend);
  // One engine frame; never blocks, never sleeps. Does nothing before Init.
  FrameResult Frame();
  // The going-to-background save (unless the game is in the background already), then the
  // process state torn down. Safe to call more than once.
  void Shutdown();

  bool running() const { return _engine != nullptr; }
  // The engine of a running game (the desktop pacing reads its idle report).
  eng::Engine& engine() { return *_engine; }

 private:
  std::unique_ptr<eng::Engine> _engine;
  std::unique_ptr<sdk::LocalGameServices> _games;
  std::unique_ptr<sdk::LocalPlatform> _platform;
};

}  // namespace content
