#pragma once

// The title scene's controller, on the scene object "Main" beside the scene's fade overlay.
// Its definition is split by concern, all in frontend/:
//   TitleMain.cpp          start-up, the back key, the delayed steps, the fade to the play scene
//   TitleMainHandlers.cpp  the title buttons: Play and the continue prompt, services, sound,
//                          quit, and the cross-promotion links

#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "play/GameMode.h"

class TitleMain : public eng::Behaviour {
 public:
  // ---- Scene content ----
  // The mode chosen on the title screen; the mode picker selects Classic when the scene
  // starts.
  GameMode gameMode = GameMode::Classic;
  // The title's sound switch: on means sound off. Its child "Background" shows the state.
  eng::Handle<eng::Toggle> soundToggle;
  // The continue prompt (with a child label "Stage Lb" and Yes/No), the quit prompt and the
  // more-games popup.
  eng::Handle<eng::GameObject> continuePop, gameQuitPop, moreGamePop;
  // The statistics screen (a StatisticsPop).
  eng::Handle<eng::GameObject> statisticsPop;
  const eng::Sprite* soundOnImage = nullptr;
  const eng::Sprite* soundOffImage = nullptr;
  std::string bgm_name = "casual title loop";

  // ---- Process-wide values, never stored ----
  // The title scene has not started yet in this process.
  static inline bool initialSceneLoaded = true;
  // The more-games popup has been scheduled once in this process.
  static inline bool moreGamesShown = false;
  // Back to what a new process has (tests run many games in one process).
  static void ResetProcessState() {
    initialSceneLoaded = true;
    moreGamesShown = false;
  }

  // The controller of the loaded title scene, or none.
  static inline eng::Handle<TitleMain> current;

  // ---- Engine hooks: start-up steps one and two, the back key ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- Handlers bound to the title's controls ----
  void OnPlayButton();
  void OnYesOfContinueStage();
  void OnNoOfContinueStage();
  void SetGameMode(GameMode mode);
  void OnAchievementButton();
  void OnRankingButton();
  void OnInfoButton();
  void OnSoundToggle(bool isOn);
  // The title's quit button asks first, as the back key does.
  void OnQuitButton();
  void OnQuitConfirmButton();
  void OnQuitCancelButton();
  // The statistics screen: every mode's games, best and mean, and Classic's highest stage.
  void OnStatisticsButton();
  void OnHiddenButton();
  void OnMoreGameButton1();
  void OnMoreGameButton2();
  void OnMoreGameButton3();
  void OnMoreGameButton4();
  void OnMoreGameButton5();
  void OnMoreGameButton6();
  void OnMoreGameButton1_ios();
  void OnMoreGameButton4_ios();
  void OnMoreGameButton5_ios();
  void OnMoreGameButton6_ios();

  // ---- Helpers ----
  static bool isExistClassicData();
  static void clearClassicData();
  eng::Routine FadeToPlayScene();
  // Delayed steps, started by name.
  void doAutoLogin();
  static void ProcessAuthentication(bool status);
  void showMoreGamesPop();
  void lateAudioSetting();

  // True from the start of the fade to the play scene: the title is being left, and its
  // buttons, the back key and the more-games offer no longer act.
  bool leaving() const { return _leaving; }

 private:
  void ShowSoundState(bool toggleOn);
  void StartGame();
  static void OpenStorePage(std::string_view handler, bool log, int game, bool ios);

  bool _leaving = false;
};
