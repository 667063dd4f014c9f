#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "frontend/PopupManager.h"
#include "frontend/SoundManager.h"
#include "frontend/UIManager.h"
#include "play/Main.h"

// 1. The back key.
void Main::UpdateBackKey() {
  if (!eng::Input::GetKeyDown(eng::KeyCode::Escape)) return;
  // The settings popup lies above the other popups: the back key takes it away first.
  if (UIManager* ui = UIManager::ui_instance.get(); ui && ui->popupShown) {
    ui->Popoff();
    return;
  }
  PopupManager* pm = PopupManager::instance.get();
  if (!pm || !pm->isPopuped()) {
    OnPauseButton();
  } else if (pm->currentPopup.get() != gameOverPop.get() && !_gameOverPopRequested) {
    // Once the game is over the back key leaves its popup alone, also while it swaps in.
    pm->closeCurrentPopup();
  }
}

// 2. Pending points move into the visible score, a fifth at a time.
void Main::UpdateScoreCounter() {
  const PlayFlow::ScoreStep step = flow_.StepScore(ModeInfo(gameMode()));
  if (!step.counted) return;
  eng::Application::KeepAwake();
  SetLabel(scoreText, flow_.score());
  if (step.stageCleared) StartRoutine("routineForStageClear", routineForStageClear());
  // A retried stage starts below what was shown: the label keeps it.
  if (step.aboveBest && flow_.score() > _bestShown) SetLabel(bestText, _bestShown = flow_.score());
  if (step.newRecord) showNewScoreFx();
}

// 3. The countdown of a mode that runs out of time: at most one step per frame.
void Main::UpdateCountdown() {
  const PlayFlow::CountdownStep step =
      flow_.StepCountdown(ModeInfo(gameMode()), eng::Time::deltaTime());
  if (!step.running) return;
  eng::Application::KeepAwake();
  if (!step.stepped) return;
  eng::Audio& audio = eng::Audio::Get();
  if (step.ticking && !_tickSound) _tickSound = audio.Play("tick_tock", 1.0f);
  if (step.timeUp) {
    if (_tickSound) audio.Stop(_tickSound);
    _tickSound = {};
    StartRoutine("TimedGameFinished", TimedGameFinished());
  }
  SetLabel(modeNumberText, flow_.remainTime());
}

// 4. One finished touch (or mouse release) per frame, unless the UI took it: a button, a
// toggle or a popup's panel under it is its only consumer.
void Main::UpdateTouch() {
  if (eng::Input::clickTaken()) return;
  if (eng::Input::touchCount() > 0) {
    const eng::Input::Touch& t = eng::Input::touches().front();
    if (t.ended) HandleTouchEnded({t.position.x, t.position.y});
  } else if (eng::Input::GetMouseButtonUp(0)) {
    const eng::Vec2 m = eng::Input::mousePosition();
    HandleTouchEnded({m.x, m.y});
  }
}

void Main::OnPauseButton() {
  eng::Log::Info("OnPauseButton");
  if (flow_.finished() || _onProcessing) return;
  if (PopupManager* pm = PopupManager::instance.get()) pm->showThisPop(pausePop.get(), false);
}

void Main::OnSoundToggle(bool isOn) {
  eng::Log::Info(std::string("OnSoundToggle:") + (isOn ? "True" : "False"));
  SoundManager::instance()->setSountOn(!isOn);
}

void Main::OnHiddenButton() {
  if (flow_.finished()) return;
  if (PopupManager* pm = PopupManager::instance.get()) pm->closeCurrentPopup();
}

void Main::showNewScoreFx() {
  eng::World& world = eng::World::Get();
  eng::GameObject* fx = world.Instantiate(clearedPsPrefab, {0, 0, 0});
  world.Destroy(fx, 5.0f);
  PlaySound("Clear audio");
}
