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
  if (_increaseScore < 1) return;
  eng::Application::KeepAwake();
  int32_t step = static_cast<int32_t>(0.2f * static_cast<float>(_increaseScore));
  if (step <= 0) step = 2;
  if (step > _increaseScore) step = _increaseScore;
  score = AddSaturated(score, step);
  SetLabel(scoreText, score);
  _increaseScore -= step;
  if (ModeInfo(gameMode).stages && !stageCleared) checkStageCleared();
  if (score > bestScore) {
    // A retried stage starts below what was shown: the label keeps it.
    if (score > _bestShown) SetLabel(bestText, _bestShown = score);
    if (!scoreNewRecord) {
      scoreNewRecord = true;
      if (bestScore >= 1) showNewScoreFx();
    }
  }
}

// 3. The countdown of a mode that runs out of time: at most one step per frame.
void Main::UpdateCountdown() {
  if (ModeInfo(gameMode).end != GameEnd::OutOfTime || !timedGameStarted) return;
  eng::Application::KeepAwake();
  timer += eng::Time::deltaTime();
  if (timer <= timerInterval) return;
  timer -= timerInterval;
  remainTime -= static_cast<int32_t>(timerInterval);
  eng::Audio& audio = eng::Audio::Get();
  if (tickStartTime > static_cast<float>(remainTime) && !tickSoundResult) {
    tickSoundResult = audio.Play("tick_tock", 1.0f);
  }
  if (remainTime <= 0) {
    if (tickSoundResult) audio.Stop(tickSoundResult);
    tickSoundResult = {};
    remainTime = 0;
    _finished = true;
    timedGameStarted = false;
    StartRoutine("TimedGameFinished", TimedGameFinished());
  }
  SetLabel(modeNumberText, remainTime);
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
  if (_finished || _onProcessing) return;
  if (PopupManager* pm = PopupManager::instance.get()) pm->showThisPop(pausePop.get(), false);
}

void Main::OnSoundToggle(bool isOn) {
  eng::Log::Info(std::string("OnSoundToggle:") + (isOn ? "True" : "False"));
  SoundManager::instance()->setSountOn(!isOn);
}

void Main::OnHiddenButton() {
  if (_finished) return;
  if (PopupManager* pm = PopupManager::instance.get()) pm->closeCurrentPopup();
}

void Main::showNewScoreFx() {
  eng::World& world = eng::World::Get();
  eng::GameObject* fx = world.Instantiate(clearedPsPrefab, {0, 0, 0});
  world.Destroy(fx, 5.0f);
  PlaySound("Clear audio");
}
