/*
 * Keeps the scene builders by index and switches between scenes. LoadScene loads at once outside a
 * frame; during one it notes the index, and the engine's flush carries it out.
 */
#include "engine/app/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace eng {

std::function<void(int)> SceneManager::onLoaded;

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  _scenes[buildIndex] = {std::move(name), std::move(builder)};
}

bool SceneManager::HasScene(int buildIndex) { return _scenes.count(buildIndex) != 0; }

bool SceneManager::LoadScene(int buildIndex) {
  if (!HasScene(buildIndex)) {
    Log::Error("scene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  if (Time::phase() == FramePhase::Outside) {
    Load(buildIndex);
  } else {
    // A second request in the same frame replaces the first.
    _pending = buildIndex;
  }
  return true;
}

void SceneManager::RunPendingLoad() {
  if (_pending < 0) return;
  const int index = _pending;
  // Cleared before loading, so that a load requested by the new scene's builder is kept for the
  // next flush.
  _pending = -1;
  Load(index);
}

void SceneManager::Load(int buildIndex) {
  World& world = World::Get();
  world.DestroySceneObjects();
  // Set before the builder runs, which therefore already sees the new index.
  _active = buildIndex;
  const Entry& e = _scenes[buildIndex];
  if (e.builder) e.builder();
  world.NotifySceneLoaded(buildIndex);
  if (onLoaded) onLoaded(buildIndex);
}

void SceneManager::Reset() {
  _scenes.clear();
  _active = -1;
  _pending = -1;
  onLoaded = nullptr;
}

}  // namespace eng
