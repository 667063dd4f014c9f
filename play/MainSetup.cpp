#include <climits>

#include "play/Main.h"

#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "frontend/ModeImage.h"
#include "play/PlayLayout.h"

namespace {

void ShowObject(const eng::Handle<eng::GameObject>& go, bool shown) {
  if (eng::GameObject* o = go.get()) o->SetActive(shown);
}

}  // namespace

// The table and the design's constants say the same.
static_assert(ModeInfo(GameMode::Timed).startNumber == Main::timedGameDuration);
static_assert(ModeInfo(GameMode::Move).startNumber == Main::moveGameCount);

void Main::ApplyCameraOrthSize() {
  const int w = eng::Screen::width(), h = eng::Screen::height();
  // An iconified window has no area: keep the last fit.
  if (w <= 0 || h <= 0) return;
  const PlayLayout layout = ComputePlayLayout(w, h);
  // The board's full width (324.9 × height / width), never shorter than the layout's floor.
  const float size = layout.widthFitHalfHeight;
  if (eng::Camera* cam = eng::Camera::main()) {
    cam->orthographicSize = layout.viewHalfHeight;
    cam->gameObject()->localPosition.y = layout.viewCenterY;
  }
  if (eng::GameObject* bg = bgObject.get()) {
    if (!_bgBaseKnown) {
      _bgBaseScale = bg->localScale;
      _bgBaseKnown = true;
    }
    // From the authored scale, so that a later refit does not compound.
    bg->localScale.x = _bgBaseScale.x * (size / 570.0f);
    bg->localScale.y = _bgBaseScale.y * (size / 570.0f);
  }
}

void Main::setupGameMode() {
  const GameModeInfo& mode = ModeInfo(gameMode());
  flow_.Setup(mode);
  SetLabel(scoreText, 0);
  SetLabel(bestText, _bestShown = 0);
  // One Stage keeps the icon the scene gave it (its group is hidden anyway).
  if (ModeImage* icon = modeImage.get()) icon->setModeImage(gameMode());
  ShowObject(modeGo, mode.counter != ModeCounter::None);
  ShowObject(stageGo, mode.stages);
  if (mode.counter == ModeCounter::None) {
    // The score takes the hidden mode group's place; the mode number is left as it is.
    if (eng::GameObject* s = scoreGo.get()) {
      if (const eng::GameObject* m = modeGo.get()) s->SetPosition(m->position());
    }
    return;
  }
  if (mode.stages) SetLabel(stageText, flow_.currentStage());
  SetLabel(modeNumberText, ModeNumber());
}

int32_t Main::ModeNumber() const { return flow_.ModeNumber(ModeInfo(gameMode())); }

std::string_view Main::BestScoreKey(GameMode mode) { return ModeInfo(mode).bestScoreKey; }

void Main::loadBestScore() {
  const std::string_view key = BestScoreKey(gameMode());
  flow_.SetBestScore(key.empty() ? 0 : StoredInt(key, 0, INT32_MAX).value_or(0));
  SetLabel(bestText, _bestShown = flow_.bestScore());
}

int Main::getTargetScore(int stage) { return board::getTargetScore(stage); }

// The four starts of a board: the flow resets what the mode's board begins with.
void Main::startNewStage() {
  flow_.StartBoard(ModeInfo(gameMode()));
  StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
}

void Main::startOneStage() {
  flow_.StartBoard(ModeInfo(gameMode()));
  StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
}

void Main::startMoveGame() {
  flow_.StartBoard(ModeInfo(gameMode()));
  StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
}

void Main::startTimeGame() {
  flow_.StartBoard(ModeInfo(gameMode()));
  StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
}
