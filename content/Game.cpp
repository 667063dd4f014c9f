#include "content/Game.h"

#include "board/Main.h"

#include "content/Scenes.h"
#include "content/Sounds.h"
#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "services/AdManager.h"

namespace content {

void StartGame(const GameOptions& options) {
  eng::Random::Seed(options.seed);
  eng::Prefs::Open(options.dataDir);
  eng::Audio& audio = eng::Audio::Get();
  RegisterSounds(audio);
  const auto& dir = eng::Prefs::dataDir();
  audio.LoadSettings(dir ? std::optional<std::filesystem::path>(*dir / "audio.json")
                         : std::nullopt);
  RegisterScenes();
  if (options.mode >= 1 && options.mode <= 4) Main::gameMode = static_cast<GameMode>(options.mode);
  // Straight into play, the player skips the title scene, which makes the ad service.
  if (options.firstScene == 1) AdManager::CreateIfMissing();
  eng::SceneManager::LoadScene(options.firstScene == 1 ? 1 : 0);
}

void StopGame() {
  eng::World::Get().Clear();
  AdManager::ResetProcessState();
  eng::Tweens::Clear();
  eng::SceneManager::Reset();
  eng::Audio::Get().Reset();
  eng::Application::Reset();
  eng::Input::Reset();
  eng::Time::Reset();
}

}  // namespace content
