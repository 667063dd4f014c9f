#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "play/GameMode.h"

namespace content {

struct GameOptions {
  // nullopt: stores in memory only.
  std::optional<std::filesystem::path> dataDir;
  // The settings (prefs.json, audio.json, consent.txt); nullopt: in `dataDir`.
  std::optional<std::filesystem::path> configDir;
  uint64_t seed = 1;
  // The build index of the scene loaded first: 0 the title scene; the window opens the play
  // scene (1) until the title scene exists, or the showcase. An unknown index loads 0.
  int firstScene = 0;
  // The game mode the play scene starts in.
  GameMode mode = GameMode::Classic;
  // The play scene continues the saved Classic run, as the title scene's prompt asks.
  bool continueRun = false;
  // The platform says the player wants less motion (the browser's prefers-reduced-motion):
  // reduced motion is on unless the player chose otherwise in the settings.
  bool lessMotion = false;
  // The desktop and web builds' game services: a local player, records in the data folder.
  // Off, the process keeps whatever is installed (the driver installs its scripted one).
  bool localGameServices = false;
  // The desktop and web builds' other platform SDKs (ads and consent, review, native
  // dialogs), drawn in the window. Off, the process keeps whatever is installed (the driver
  // installs its scripted ones). `wakeMainLoop` (any thread) wakes a loop waiting for input
  // when they hand it work.
  bool localPlatform = false;
  std::function<void()> wakeMainLoop;
  // The player's languages, the most wanted first, as the environment or the browser gives
  // them ("de_DE.UTF-8", "fr:en", "pt-BR,pt"); a choice stored in the settings comes first.
  // Empty: English.
  std::string languages;
  // A language asked for outright (the page's ?lang=): when an installed catalogue matches,
  // it wins over the stored choice and `languages`, and is not stored.
  std::string language;
};

// The plain store's key of the language chosen in the settings ("de"; absent: the
// environment's).
inline constexpr std::string_view kLanguageKey = "language";
// The game's language catalogues, made from po/ at build time.
void InstallCatalogues();
// Chooses the language: the one stored in the settings when the game has it, else the best
// match of `languages`; English when neither matches.
void ChooseLanguage(std::string_view languages);
// The player's choice in the settings (or a test's): the game shows `code` ("de"; "en") from
// now on, keeps it in the plain store under kLanguageKey and paints the word pictures again.
// False, with no change, for a code no catalogue has.
bool ChangeLanguage(std::string_view code);
// Called after every change of the language in use (the page sets its own language from it).
void OnLanguageChanged(std::function<void()> listener);

// Everything a freshly started process does before its first frame: the stores, the audio
// buses and groups with their stored volumes, the scenes; then the first scene is loaded.
void StartGame(const GameOptions& options);
// Tears the process state down again, engine and game alike (tests run many games in one
// process).
void StopGame();

}  // namespace content
