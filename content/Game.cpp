#include "content/Game.h"

#include "frontend/TitleMain.h"
#include "play/Main.h"

#include "content/FocusRing.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "engine/app/EngineContext.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "play/GameModes.h"
#include "play/StoredNumber.h"
#include "services/AdManager.h"

namespace content {

void StartGame(const GameOptions& options) {
  eng::Random::Seed(options.seed);
  eng::Prefs::Open(options.dataDir);
  // Two tabs of the page saving at once keep the higher best score of each mode.
  for (const GameModeInfo& m : kGameModes) {
    if (!m.bestScoreKey.empty()) eng::Prefs::secure().KeepHighest(std::string(m.bestScoreKey));
  }
  eng::Audio& audio = eng::Audio::Get();
  RegisterSounds(audio);
  const auto& dir = eng::Prefs::dataDir();
  audio.LoadSettings(dir ? std::optional<std::filesystem::path>(*dir / "audio.json")
                         : std::nullopt);
  RegisterScenes();
  FocusRing::Create();
  Main::gameMode = options.mode;
  Main::continueMode = options.continueRun;
  eng::SceneManager::LoadScene(eng::SceneManager::HasScene(options.firstScene) ? options.firstScene
                                                                               : 0);
}

void StopGame() {
  eng::EngineContext::Reset();
  // The game's own process-wide values, as a new process has them.
  Main::gameMode = GameMode::Classic;
  Main::continueMode = false;
  TitleMain::ResetProcessState();
  AdManager::ResetProcessState();
  StoredNumber::ForgetReports();
}

}  // namespace content
