/*
 * Starts and tears down the game's process-wide state and switches its language. StartGame opens
 * the stores and installs the catalogues first, because the choice of language needs both, then
 * readies sound and scenes before it loads the first scene. A language switch goes through Apply,
 * which rewrites labels, has the word pictures repainted and calls the listener; ChangeLanguage
 * alone stores the code.
 */
#include "content/Game.h"

#include "play/Main.h"
#include "title/TitleMain.h"

#include "content/Art.h"
#include "content/FocusRing.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "engine/app/EngineContext.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Text.h"
#include "play/AssistSettings.h"
#include "play/GameModes.h"
#include "play/StoredNumber.h"
#include "services/AdManager.h"

namespace content {

namespace {

std::function<void()>& LanguageListener() {
  static std::function<void()> listener;
  return listener;
}

// The labels of the loaded scenes that still show their message as the language in use
// words it.
std::vector<eng::Text*> ShownMessages() {
  std::vector<eng::Text*> all, shown;
  eng::World::Get().ForEachRoot(
      [&](eng::GameObject* root) { root->GetComponentsInChildren(all, true); });
  for (eng::Text* t : all) {
    // A label whose text was changed since, say with a number filled in, no longer equals its
    // translation and is left to whoever wrote it.
    if (!t->message.empty() && t->text == eng::Tr(t->message)) shown.push_back(t);
  }
  return shown;
}

// Switches to `code` (known to exist); what shows words follows: the word pictures and every
// label showing a message.
void Apply(std::string_view code) {
  const std::string before(eng::tr::Language());
  if (code == before) return;
  // Collected before the switch: the test compares with the old language's wording, which the
  // labels would no longer match once SetLanguage has run.
  const std::vector<eng::Text*> labels = ShownMessages();
  eng::tr::SetLanguage(code);
  for (eng::Text* t : labels) t->text = std::string(eng::Tr(t->message));
  art::RepaintWords();
  if (LanguageListener()) LanguageListener()();
}

bool Known(std::string_view code) {
  // English needs no catalogue: the messages in the code are English.
  if (code == "en") return true;
  for (const eng::tr::Catalogue& c : eng::tr::Catalogues()) {
    if (c.code == code) return true;
  }
  return false;
}

}  // namespace

void ChooseLanguage(std::string_view languages) {
  const std::string stored = eng::Prefs::plain().GetString(kLanguageKey);
  if (!stored.empty() && Known(stored)) {
    Apply(stored);
    return;
  }
  if (!stored.empty()) {
    eng::Log::Error("The stored language \"" + stored + "\" is not one of the game's; " +
                    "the system's is used");
  }
  Apply(eng::tr::Pick(languages));
}

bool ChangeLanguage(std::string_view code) {
  if (!Known(code)) return false;
  // Stored even if the language is already in use, where Apply returns early: one asked for at
  // start becomes a kept choice this way.
  eng::Prefs::plain().SetString(kLanguageKey, std::string(code));
  eng::Prefs::plain().Save();
  Apply(code);
  return true;
}

void OnLanguageChanged(std::function<void()> listener) { LanguageListener() = std::move(listener); }

void StartGame(const GameOptions& options) {
  eng::Random::Seed(options.seed);
  eng::Prefs::Open(options.dataDir, options.configDir);
  InstallCatalogues();
  const std::string_view asked = eng::tr::Pick(options.language);
  // Pick answers "en" when nothing matches, so that answer counts only if English was asked for:
  // an unmatched "xx" is logged and goes on to ChooseLanguage, while "en_GB" is applied here.
  if (!options.language.empty() && (asked != "en" || options.language.rfind("en", 0) == 0)) {
    Apply(asked);
  } else {
    if (!options.language.empty()) {
      eng::Log::Error("No catalogue for the language \"" + options.language + "\"");
    }
    ChooseLanguage(options.languages);
  }
  AssistSettings::Apply(options.lessMotion);
  // Two tabs of the page saving at once keep the higher best score of each mode.
  for (const GameModeInfo& m : kGameModes) {
    if (!m.bestScoreKey.empty()) eng::Prefs::secure().KeepHighest(std::string(m.bestScoreKey));
  }
  eng::Audio& audio = eng::Audio::Get();
  RegisterSounds(audio);
  const auto& dir = eng::Prefs::configDir();
  audio.LoadSettings(dir ? std::optional<std::filesystem::path>(*dir / "audio.json")
                         : std::nullopt);
  RegisterScenes();
  FocusRing::Create();
  // Set before the load, so the first scene finds the mode and the continue flag in place.
  Main::SetGameMode(options.mode);
  Main::SetContinueMode(options.continueRun);
  eng::SceneManager::LoadScene(eng::SceneManager::HasScene(options.firstScene) ? options.firstScene
                                                                               : 0);
}

void StopGame() {
  eng::EngineContext::Reset();
  // The listener is cleared after this, so a game that ran in another language still reports its
  // return to English.
  Apply("en");
  LanguageListener() = nullptr;
  // The game's own process-wide values, as a new process has them.
  Main::SetGameMode(GameMode::Classic);
  Main::SetContinueMode(false);
  TitleMain::ResetProcessState();
  AdManager::ResetProcessState();
  StoredNumber::ForgetReports();
}

}  // namespace content
