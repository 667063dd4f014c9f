/*
 * Answers the buttons of the title screen. Play goes straight to StartGame or, when a Classic run
 * is stored, to the continue prompt, whose Yes and No both end in StartGame. Mode and continue
 * flag must reach Main before that call, because the fade it starts ends in loading the play
 * scene. StartGame also sets _leaving, after which the play, continue, service, quit and
 * statistics buttons return early. The remaining handlers close popups, switch the sound or open
 * store pages.
 */
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "frontend/PopupManager.h"
#include "frontend/SoundManager.h"
#include "play/GameModes.h"
#include "play/Main.h"
#include "sdk/games/GameServices.h"
#include "title/SiblingGames.h"
#include "title/TitleMain.h"

namespace {

// A descendant by name, nearest first: the popups' labels sit inside their panels.
eng::GameObject* FindBelow(eng::GameObject* root, std::string_view name) {
  // A null root is accepted, so OnPlayButton can pass the continue prompt's handle on unchecked.
  if (!root) return nullptr;
  // The search goes level by level from the children down; the root's own name is not compared. A
  // label inside a panel of the popup is found on the second pass, after all direct children have
  // been tried.
  std::vector<eng::GameObject*> level = root->children();
  while (!level.empty()) {
    std::vector<eng::GameObject*> next;
    for (eng::GameObject* o : level) {
      if (o->name == name) return o;
      next.insert(next.end(), o->children().begin(), o->children().end());
    }
    level.swap(next);
  }
  return nullptr;
}

void ShowPopup(eng::GameObject* pop) {
  if (PopupManager* pm = PopupManager::instance.get()) pm->showThisPop(pop, false);
}

}  // namespace

// ---- Play and the continue prompt ----

void TitleMain::OnPlayButton() {
  eng::Log::Info("OnPlayButton");
  if (_leaving) return;
  if (gameMode == GameMode::Classic) {
    if (isExistClassicData()) {
      const int stage = eng::Prefs::secure().GetInt("classic_lastStage");
      eng::GameObject* pop = continuePop.get();
      if (eng::GameObject* label = FindBelow(pop, "Stage Lb")) {
        // A prompt without this label or its text still opens, just without the stage number.
        if (auto* text = label->GetComponent<eng::Text>()) text->text = std::to_string(stage);
      }
      ShowPopup(pop);
      // Main is not touched until the prompt is answered, and _leaving is still false, so that Yes
      // and No can act.
      return;
    }
    Main::SetGameMode(GameMode::Classic);
    Main::SetContinueMode(false);
  } else {
    Main::SetGameMode(gameMode);
  }
  StartGame();
}

void TitleMain::OnYesOfContinueStage() {
  if (_leaving) return;
  Main::SetGameMode(gameMode);
  Main::SetContinueMode(true);
  StartGame();
}

void TitleMain::OnNoOfContinueStage() {
  if (_leaving) return;
  // The stored run is dropped before the new one starts. Until another is stored, Play finds no
  // ClassicGameData and skips the prompt.
  clearClassicData();
  Main::SetGameMode(gameMode);
  Main::SetContinueMode(false);
  StartGame();
}

void TitleMain::StartGame() {
  // One fade per visit: a second press during it would only repeat the sound.
  _leaving = true;
  // The routine plays the start sound, waits out the fade and then loads the play scene. No
  // handler here clears _leaving again, so the title stays closed to further presses meanwhile.
  StartRoutine("FadeToPlayScene", FadeToPlayScene());
}

// The presence of the key alone decides; its content is not read, so a leftover key is enough to
// bring up the prompt.
bool TitleMain::isExistClassicData() { return eng::Prefs::secure().HasKey("ClassicGameData"); }

void TitleMain::clearClassicData() {
  eng::ProtectedPrefs& store = eng::Prefs::secure();
  store.DeleteKey("classic_lastScore");
  store.DeleteKey("classic_lastStage");
  store.Save();
  // The second save is spent only when a run was really stored; the score and stage keys are
  // already saved by then.
  if (store.HasKey("ClassicGameData")) {
    store.DeleteKey("ClassicGameData");
    // Saved as well: a run the player declined must not come back after a crash.
    store.Save();
  }
}

// Only remembers the choice, so the player may change it freely; Main learns of it when a game is
// started.
void TitleMain::SetGameMode(GameMode mode) {
  eng::Log::Info("SetGameMode:" + std::string(ModeInfo(mode).name));
  gameMode = mode;
}

// ---- Game services ----

void TitleMain::OnAchievementButton() {
  eng::Log::Info("OnAchievementButton");
  if (_leaving) return;
  sdk::GameServices& services = sdk::GameServices::Get();
  // When signed out, the press does nothing: no sign-in is started from here.
  if (services.IsSignedIn()) services.ShowAchievementsUI();
}

void TitleMain::OnRankingButton() {
  eng::Log::Info("OnRankingButton");
  if (_leaving) return;
  sdk::GameServices& services = sdk::GameServices::Get();
  if (services.IsSignedIn()) services.ShowLeaderboardUI();
}

void TitleMain::OnInfoButton() { eng::Log::Info("OnInfoButton"); }

// ---- Sound and quit ----

void TitleMain::OnSoundToggle(bool isOn) {
  eng::Log::Info(std::string("OnSoundToggle:") + (isOn ? "True" : "False"));
  ShowSoundState(isOn);
  // The switch is inverted: on means muted. With isOn true the sound-off picture is shown and
  // false goes to the SoundManager.
  SoundManager::instance()->setSountOn(!isOn);
}

void TitleMain::OnQuitButton() {
  if (_leaving) return;
  PopupManager* pm = PopupManager::instance.get();
  // A press while the quit prompt is up leaves it standing. If no popup is up and gameQuitPop is
  // empty, both sides are null and nothing is shown.
  if (pm && pm->currentPopup.get() != gameQuitPop.get()) pm->showThisPop(gameQuitPop.get(), false);
}

void TitleMain::OnQuitConfirmButton() {
  // Quit is requested only once, however often the button is pressed during shutdown.
  if (!eng::Application::quitting()) eng::Application::Quit();
}

void TitleMain::OnQuitCancelButton() {
  if (PopupManager* pm = PopupManager::instance.get()) pm->closeCurrentPopup();
}

void TitleMain::OnStatisticsButton() {
  if (_leaving) return;
  PopupManager* pm = PopupManager::instance.get();
  // Asking again for the popup that is up would close it.
  if (pm && pm->currentPopup.get() != statisticsPop.get()) {
    pm->showThisPop(statisticsPop.get(), false);
  }
}

void TitleMain::OnHiddenButton() {
  // Closes whichever popup is current, and does so even while the title is being left.
  if (PopupManager* pm = PopupManager::instance.get()) pm->closeCurrentPopup();
}

// ---- Cross-promotion links ----

void TitleMain::OpenStorePage(std::string_view handler, bool log, int game, bool ios) {
  if (log) eng::Log::Info(handler);
  // Games are counted from 1 like the buttons, so button 4 reads index 3. The number is not
  // checked: callers must pass 1 to 6.
  const SiblingGame& g = kSiblingGames[static_cast<size_t>(game - 1)];
  eng::Application::OpenURL(ios ? IosStoreLink(kAppStoreHost, g.appNumber)
                                : AndroidStoreLink(g.packageId));
}

// Each button has a handler of its own that fixes the game number and the store. The _ios handlers
// cover games 1, 4, 5 and 6 only.
void TitleMain::OnMoreGameButton1() { OpenStorePage("OnMoreGameButton1", false, 1, false); }
void TitleMain::OnMoreGameButton2() { OpenStorePage("OnMoreGameButton2", true, 2, false); }
void TitleMain::OnMoreGameButton3() { OpenStorePage("OnMoreGameButton3", true, 3, false); }
void TitleMain::OnMoreGameButton4() { OpenStorePage("OnMoreGameButton4", true, 4, false); }
void TitleMain::OnMoreGameButton5() { OpenStorePage("OnMoreGameButton5", false, 5, false); }
void TitleMain::OnMoreGameButton6() { OpenStorePage("OnMoreGameButton6", true, 6, false); }
void TitleMain::OnMoreGameButton1_ios() { OpenStorePage("OnMoreGameButton1_ios", true, 1, true); }
void TitleMain::OnMoreGameButton4_ios() { OpenStorePage("OnMoreGameButton4_ios", true, 4, true); }
void TitleMain::OnMoreGameButton5_ios() { OpenStorePage("OnMoreGameButton5_ios", true, 5, true); }
void TitleMain::OnMoreGameButton6_ios() { OpenStorePage("OnMoreGameButton6_ios", true, 6, true); }
