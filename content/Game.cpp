#include "content/Game.h"

#include "play/Main.h"
#include "title/TitleMain.h"

#include "content/FocusRing.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "engine/app/EngineContext.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Translation.h"
#include "play/AssistSettings.h"
#include "play/StoredNumber.h"
#include "services/AdManager.h"

namespace content {

void ChooseLanguage(std::string_view languages) {
  const std::string stored = eng::Prefs::plain().GetString(kLanguageKey);
  if (!stored.empty() && !eng::tr::SetLanguage(stored)) {
    eng::Log::Error("The stored language \"" + stored + "\" is not one of the game's; " +
                    "the system's is used");
  } else if (!stored.empty()) {
    return;
  }
  eng::tr::SetLanguage(eng::tr::Pick(languages));
}

void StartGame(const GameOptions& options) {
  eng::Random::Seed(options.seed);
  eng::Prefs::Open(options.dataDir, options.configDir);
  InstallCatalogues();
  ChooseLanguage(options.languages);
  AssistSettings::Apply(options.lessMotion);
  eng::Audio& audio = eng::Audio::Get();
  RegisterSounds(audio);
  const auto& dir = eng::Prefs::configDir();
  audio.LoadSettings(dir ? std::optional<std::filesystem::path>(*dir / "audio.json")
                         : std::nullopt);
  RegisterScenes();
  FocusRing::Create();
  Main::SetGameMode(options.mode);
  Main::SetContinueMode(options.continueRun);
  eng::SceneManager::LoadScene(eng::SceneManager::HasScene(options.firstScene) ? options.firstScene
                                                                               : 0);
}

void StopGame() {
  eng::EngineContext::Reset();
  eng::tr::SetLanguage("en");
  // The game's own process-wide values, as a new process has them.
  Main::SetGameMode(GameMode::Classic);
  Main::SetContinueMode(false);
  TitleMain::ResetProcessState();
  AdManager::ResetProcessState();
  StoredNumber::ForgetReports();
}

}  // namespace content
