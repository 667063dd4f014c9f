#include "play/Main.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "services/AdManager.h"

void Main::SetContent(const MainContent& content) { static_cast<MainContent&>(*this) = content; }

// Start-up, step one: as soon as the controller exists.
void Main::Awake() {
  current = this;
  if (const std::vector<std::string_view> missing = Missing(); !missing.empty()) {
    std::string names;
    for (const std::string_view name : missing)
      names += (names.empty() ? "" : ", ") + std::string(name);
    eng::Log::Error("Main: the scene gave no " + names);
  }
  // The mixer has no listener volume of its own apart from the buses; nothing lowers it, so
  // it is at full volume already.
  if (AdManager* ads = AdManager::instance.get()) ads->ShowBannerAd();
  if (eng::Toggle* t = soundToggle.get()) {
    // The switch only reflects the stored state here; nothing is switched.
    t->SetIsOn(eng::Audio::Get().BusVolume("SFX") <= 0, false);
  }
}

// Start-up, step two: just before the first frame.
void Main::Start() {
  ApplyCameraOrthSize();
  eng::Audio::Get().Play(bgm_name, 1.0f);
  AllocateBlocks();
  if (const eng::GameObject* banner = resultImageGo.get()) _resultHome = banner->position();
  if (const eng::Text* t = modeNumberText.get()) {
    _modeNumberLocalHome = t->gameObject()->localPosition;
  }
  setupGameMode();
  loadBestScore();
  startFirstBoard();
}

// Start-up step two's last item; a restart runs it too.
void Main::startFirstBoard() {
  const GameModeInfo& mode = ModeInfo(gameMode());
  if (mode.keepsRun) {
    // A saved run is continued when asked for; a damaged one gives way to a new run.
    if (continueMode() && isExistClassicData() && restoreClassicRun()) return;
    RemoveSavedRun();
  }
  if (mode.stages) {
    startNewStage();
  } else if (mode.counter == ModeCounter::Moves) {
    startMoveGame();
  } else if (mode.counter == ModeCounter::Seconds) {
    startTimeGame();
  } else {
    startOneStage();
  }
}

// The frame step. The camera was fitted before the frame's input was mapped, so the touch
// lands on the cell that is drawn under it.
void Main::Update() {
  UpdateBackKey();
  keepGameOverPopup();
  UpdateScoreCounter();
  UpdateCountdown();
  UpdateTouch();
}

void Main::OnDestroy() {
  if (current.get() == this || !current) current = nullptr;
}
