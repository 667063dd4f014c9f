#include "content/GameApp.h"

#include "content/GameServicesEntries.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "services/AdManager.h"

namespace content {

bool GameApp::Init(const GameOptions& options, eng::Backend& backend) {
  if (_engine) {
    eng::Log::Error("GameApp: Init called on a running game");
    return false;
  }
  // Two runs on one data folder would each save over what the other stored.
  if (std::string busy; options.dataDir && !eng::Prefs::LockDataFolder(*options.dataDir, &busy)) {
    eng::Log::Error("GameApp: " + busy + "; not starting");
    return false;
  }
  _engine = std::make_unique<eng::Engine>(backend);
  if (options.localGameServices) {
    // Made before the first scene, so that its screens see a frame's input first.
    _games = std::make_unique<sdk::LocalGameServices>();
    RegisterGameServicesEntries(*_games);
    sdk::GameServices::Install(_games.get());
  }
  if (options.localPlatform) {
    // Its consent choice is a setting, beside the settings store.
    _platform = std::make_unique<sdk::LocalPlatform>(
        options.configDir ? options.configDir : options.dataDir, options.wakeMainLoop);
    _platform->Install();
  }
  StartGame(options);
  // Straight into play, the player skips the title scene, which makes the ad service.
  if (options.firstScene == 1) AdManager::CreateIfMissing();
  if (_games) {
    const auto& dir = eng::Prefs::dataDir();
    _games->Open(
        dir ? std::optional<std::filesystem::path>(*dir / sdk::LocalGameServices::kFileName)
            : std::nullopt);
  }
  return true;
}

FrameResult GameApp::Frame() {
  FrameResult r;
  if (!_engine) return r;
  _engine->RunFrame();
  r.presented = _engine->drawChanged();
  r.idle = _engine->idle();
  // Only an idle engine lets the front end wait; a busy one is due again at once (and the
  // search costs a walk over every behaviour).
  r.nextDue = r.idle ? _engine->NextDue() : eng::Time::time();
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
  if (_games) {
    sdk::GameServices::Install(nullptr);
    _games.reset();
  }
  _platform.reset();
  // Every store has been saved: another run may have the folder now.
  eng::Prefs::UnlockDataFolder();
}

}  // namespace content
