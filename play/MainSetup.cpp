#include <climits>

#include "engine/audio/Audio.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "play/Main.h"
#include "play/PlayServices.h"

#if __has_include("frontend/ModeImage.h")
#include "frontend/ModeImage.h"
#define BP_HAS_MODE_IMAGE 1
#endif

namespace {

void ShowObject(const eng::Handle<eng::GameObject>& go, bool shown) {
  if (eng::GameObject* o = go.get()) o->SetActive(shown);
}

}  // namespace

// Start-up, step one: as soon as the controller exists.
void Main::Awake() {
  current = this;
  // The mixer has no listener volume of its own apart from the buses; nothing lowers it, so
  // it is at full volume already.
  PlayServices::Get().ShowBannerAd();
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
  if (const eng::Text* t = modeNumberText.get())
    _modeNumberLocalHome = t->gameObject()->localPosition;
  setupGameMode();
  loadBestScore();
  startFirstBoard();
}

void Main::startFirstBoard() {
  switch (gameMode) {
    case GameMode::Classic:
      // A saved run is continued when asked for; a damaged one gives way to a new run.
      if (continueMode && isExistClassicData() && restoreClassicRun()) break;
      RemoveSavedRun();
      startNewStage();
      break;
    case GameMode::OneStage:
      startOneStage();
      break;
    case GameMode::Move:
      startMoveGame();
      break;
    case GameMode::Timed:
      startTimeGame();
      break;
  }
}

void Main::OnDestroy() {
  if (current.get() == this || !current) current = nullptr;
}

void Main::ApplyCameraOrthSize() {
  const int w = eng::Screen::width(), h = eng::Screen::height();
  // An iconified window has no area: keep the last fit.
  if (w <= 0 || h <= 0) return;
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const float size = 64980.0f / aspect / 200.0f;
  if (eng::Camera* cam = eng::Camera::main()) cam->orthographicSize = size;
  if (eng::GameObject* bg = bgObject.get()) {
    if (!_bgBaseKnown) {
      _bgBaseScale = bg->localScale;
      _bgBaseKnown = true;
    }
    // From the authored scale, so that a later refit does not compound.
    bg->localScale.x = _bgBaseScale.x * (size / 570.0f);
    bg->localScale.y = _bgBaseScale.y * (size / 570.0f);
  }
  _fittedWidth = w;
  _fittedHeight = h;
}

void Main::setupGameMode() {
  bestScore = 0;
  score = 0;
  SetLabel(scoreText, 0);
  SetLabel(bestText, 0);
  switch (gameMode) {
    case GameMode::Classic:
      ShowObject(modeGo, true);
      ShowObject(stageGo, true);
      currentStage = 1;
      SetLabel(stageText, currentStage);
      targetScore = getTargetScore(1);
      SetLabel(modeNumberText, targetScore);
      break;
    case GameMode::Timed:
      ShowObject(modeGo, true);
      ShowObject(stageGo, false);
      remainTime = 60;
      SetLabel(modeNumberText, remainTime);
      break;
    case GameMode::Move:
      ShowObject(modeGo, true);
      ShowObject(stageGo, false);
      remainMoves = 40;
      SetLabel(modeNumberText, remainMoves);
      break;
    case GameMode::OneStage:
      ShowObject(modeGo, false);
      ShowObject(stageGo, false);
      if (eng::GameObject* s = scoreGo.get()) {
        if (const eng::GameObject* m = modeGo.get()) s->SetPosition(m->position());
      }
      break;
  }
#ifdef BP_HAS_MODE_IMAGE
  if (gameMode != GameMode::OneStage) {
    if (ModeImage* icon = modeImage.get()) icon->setModeImage(gameMode);
  }
#endif
}

std::string_view Main::BestScoreKey(GameMode mode) {
  switch (mode) {
    case GameMode::Classic:
      return "bestScore_classic";
    case GameMode::Timed:
      return "bestScore_timed";
    case GameMode::Move:
      return "bestScore_moves";
    case GameMode::OneStage:
      return "bestScore_1stage";
  }
  return {};
}

void Main::loadBestScore() {
  const std::string_view key = BestScoreKey(gameMode);
  bestScore = key.empty() ? 0 : StoredInt(key, 0, INT32_MAX).value_or(0);
  SetLabel(bestText, bestScore);
}

int Main::getTargetScore(int stage) { return board::getTargetScore(stage); }

void Main::startNewStage() {
  _gameOver = false;
  _finished = false;
  stageCleared = false;
  stage_start_score = score;
  StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
}

void Main::startOneStage() {
  _gameOver = false;
  _finished = false;
  stageCleared = false;
  StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
}

void Main::startMoveGame() {
  _gameOver = false;
  _finished = false;
  remainMoves = 40;
  StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
}

void Main::startTimeGame() {
  _gameOver = false;
  _finished = false;
  timedGameStarted = false;
  remainTime = 60;
  timer = 0;
  StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
}
