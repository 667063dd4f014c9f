#include <climits>
#include <string>
#include <vector>

#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "frontend/Fading.h"
#include "frontend/PopupManager.h"
#include "play/Main.h"
#include "play/PlayLayout.h"
#include "services/AdManager.h"

namespace {

void KillAndHide(eng::GameObject* go) {
  if (!go) return;
  eng::Tweens::Kill(go);
  go->SetActive(false);
}

}  // namespace

std::optional<int32_t> Main::StoredInt(std::string_view key, int32_t lo, int32_t hi) {
  const eng::ProtectedPrefs& store = eng::Prefs::secure();
  if (!store.HasKey(key)) return std::nullopt;
  const int32_t v = store.GetInt(key);
  if (v < lo || v > hi) {
    eng::Log::Error("prefs: stored " + std::string(key) + " = " + std::to_string(v) +
                    " is out of range; treated as absent");
    return std::nullopt;
  }
  return v;
}

// ---- Going to the background ----

void Main::OnApplicationPause(bool pause) {
  eng::Log::Info(std::string("OnApplicationPause : ") + (pause ? "True" : "False"));
  if (pause) saveCurrentState();
}

void Main::saveCurrentState() {
  if (ModeInfo(gameMode()).keepsRun && !flow_.gameOver()) saveClassicData();
  eng::Prefs::secure().Save();
}

void Main::saveClassicData() {
  eng::Log::Info("saveClassicData");
  writeClassicRun();
}

void Main::writeClassicRun() {
  if (!ModeInfo(gameMode()).keepsRun || _leaving) return;
  // A controller that has not started yet (the scene was loaded this frame) has no run.
  if (!_blocksAllocated) return;
  // What the run is, the flow decides (a board that has ended is kept as it ended).
  const std::optional<SavedRun> toSave =
      flow_.RunToSave(SettledGrid(), IsRoutineRunning("routineNextStage"));
  if (!toSave) return;
  const SavedRun& run = *toSave;
  eng::ProtectedPrefs& store = eng::Prefs::secure();
  for (const auto& [key, value] : run.Encode()) store.SetInt(key, value);
  store.SetInt("classic_lastStage", run.stage);
  store.SetInt("classic_lastScore", run.stageStartScore);
}

bool Main::isExistClassicData() const { return eng::Prefs::secure().HasKey(SavedRun::kMarkerKey); }

void Main::RemoveSavedRun() {
  eng::ProtectedPrefs& store = eng::Prefs::secure();
  for (std::string_view key : SavedRun::Keys()) store.DeleteKey(key);
  store.Save();
}

board::Grid Main::SettledGrid() const {
  board::Grid grid = ToGrid();
  for (const Index& c : _removing) grid.Set(c.row, c.col, board::kEmpty);
  board::MoveList falls;
  board::ApplyFalls(grid, falls);
  board::ColumnMoveList slides;
  board::CloseColumns(grid, slides);
  return grid;
}

SavedRun Main::CurrentRun() const { return flow_.Snapshot(SettledGrid()); }

bool Main::restoreClassicRun() {
  const eng::ProtectedPrefs& store = eng::Prefs::secure();
  std::string error;
  const std::optional<SavedRun> run = SavedRun::Decode(
      [&store](std::string_view key) -> std::optional<int32_t> {
        if (!store.HasKey(key)) return std::nullopt;
        return store.GetInt(key);
      },
      &error);
  // The saved run stays until the run in play is saved over it or ends, so that a crash
  // right after the restore still finds it.
  if (!run) {
    eng::Log::Error("saved Classic run is damaged (" + error + "); a new run starts");
    return false;
  }
  eng::Log::Info("continuing the Classic run at stage " + std::to_string(run->stage));
  const bool layOut = flow_.Restore(*run);
  SetLabel(stageText, flow_.currentStage());
  SetLabel(modeNumberText, flow_.targetScore());
  SetLabel(scoreText, flow_.score());
  // The record was passed earlier in this run if at all: its effect is not shown again.
  if (flow_.scoreNewRecord()) SetLabel(bestText, _bestShown = flow_.score());
  // Saved while the stage's board was still to come: it is laid out now.
  if (layOut) {
    StartRoutine("routineForLayAllBlocks", routineForLayAllBlocks());
    return true;
  }
  ReplaceBoard(run->board);
  if (eng::GameObject* badge = stageClearGo.get(); badge && flow_.stageCleared()) {
    badge->SetActive(true);
    const Placement rest = StageClearBadgeRest(CurrentPlayLayout());
    badge->SetPosition(rest.at);
    badge->localScale = {rest.scale, rest.scale, rest.scale};
  }
  StartRoutine("routineForRestoredBoard", routineForRestoredBoard());
  return true;
}

eng::Routine Main::routineForRestoredBoard() {
  _onProcessing = true;
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      eng::SpriteRenderer* r = _blocks[x][y] ? _blocks[x][y]->render() : nullptr;
      if (!r) continue;
      r->SetAlpha(0);
      eng::Tweens::Fade(r, 1, 0.3f);
    }
  }
  PlaySound("pass_2");
  co_await eng::WaitSeconds{0.5f};
  _onProcessing = false;
  if (!flow_.stageCleared()) checkStageCleared();
  // A run saved on its last pop resumes at its board's end.
  if (flow_.EndBoard(CheckStageFinished())) {
    StartRoutine("calculateBonusScore", calculateBonusScore());
  }
}

// ---- Restart and leaving ----

void Main::CancelGame() {
  StopAllRoutines();
  CancelInvoke();
  flow_.Cancel();
  _removing.clear();
  _gameOverPopRequested = false;
  // An open retry offer belongs to the game that goes: its late answers do nothing.
  _retryStep = RetryStep::None;
  _userInputEnabled = true;
  _onProcessing = false;
  if (_tickSound) eng::Audio::Get().Stop(_tickSound);
  _tickSound = {};

  // Score numbers and totals still on their way.
  if (eng::GameObject* canvas = CanvasObject()) {
    eng::World& world = eng::World::Get();
    for (eng::GameObject* child : std::vector<eng::GameObject*>(canvas->children())) {
      if (child->alive() &&
          (child->name == scoreFxPrefab.name || child->name == scoreBigFxPrefab.name)) {
        world.Destroy(child);
      }
    }
  }
  if (eng::GameObject* go = resultImageGo.get()) {
    eng::Tweens::Kill(go);
    go->SetPosition(_resultHome);
  }
  if (eng::GameObject* panel = bonusScoreGo.get()) {
    if (eng::GameObject* t = panel->Find("Bonus Score")) {
      eng::Tweens::Kill(t);
      t->localScale = {1, 1, 1};
    }
    KillAndHide(panel);
  }
  if (eng::GameObject* panel = stageInfoGo.get()) {
    for (eng::GameObject* line : panel->children()) eng::Tweens::Kill(line);
    KillAndHide(panel);
  }
  KillAndHide(extraPopImageGo.get());
  if (eng::Text* t = modeNumberText.get()) {
    eng::GameObject* go = t->gameObject();
    eng::Tweens::Kill(go);
    go->localPosition = _modeNumberLocalHome;
    go->localScale = {1, 1, 1};
    t->SetAlpha(1);
  }
}

void Main::RestartGame() {
  eng::Log::Info("Restart game");
  if (_leaving) return;
  // A game cut short counts for the best score, with the points it has earned; one whose
  // closing steps ran has been recorded there.
  if (!_gameOverPopRequested) {
    flow_.CountEverything();
    recordScore();
  }
  Restart();
}

void Main::Restart() {
  CancelGame();
  setupGameMode();
  loadBestScore();
  if (eng::GameObject* badge = stageClearGo.get(); badge && badge->activeSelf()) {
    removeStageClearIcon();
  }
  ClearAll();
  // A restart begins a new run, never the saved one.
  if (ModeInfo(gameMode()).keepsRun) RemoveSavedRun();
  startFirstBoard();
}

void Main::ClearAll() {
  eng::World& world = eng::World::Get();
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      if (Block* b = _blocks[x][y].get()) world.Destroy(b->gameObject());
      _blocks[x][y] = nullptr;
    }
  }
}

void Main::GotoMainMenu() {
  eng::Log::Info("GotoMainMenu");
  if (_leaving) return;
  if (!_gameOverPopRequested) {
    saveClassicData();
    flow_.CountEverything();
    recordScore();
  }
  // A run that has ended cannot be continued.
  if (ModeInfo(gameMode()).keepsRun && flow_.gameOver()) RemoveSavedRun();
  eng::Prefs::secure().Save();
  CancelGame();
  _leaving = true;
  flow_.Finish();
  Invoke("LoadMainMenu", 0.5f, &Main::LoadMainMenu);
}

void Main::LoadMainMenu() { StartRoutine("FadeToMainScene", FadeToMainScene()); }

eng::Routine Main::FadeToMainScene() {
  Fading* fading = gameObject()->GetComponent<Fading>();
  const float wait = fading ? fading->BeginFade(1) : 0.0f;
  co_await eng::WaitSeconds{wait};
  eng::SceneManager::LoadScene(0);
}

void Main::OnDisable() {
  if (AdManager* ads = AdManager::instance.get()) ads->HideBannerAd();
}

// ---- The game-over popup stays ----

void Main::keepGameOverPopup() {
  if (!_gameOverPopRequested) return;
  PopupManager* pm = PopupManager::instance.get();
  eng::GameObject* pop = gameOverPop.get();
  if (!pm || !pop) return;
  const PopupManager::State state = pm->state();
  // A swap or a close finishes first; whatever it leaves, the game-over popup follows.
  if (state == PopupManager::State::Idle ||
      (state == PopupManager::State::Shown && pm->currentPopup.get() != pop)) {
    pm->showThisPop(pop, false);
  }
}
