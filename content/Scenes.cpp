/*
 * Hands SceneManager a builder function for each build index; the showcase adds itself under an
 * index of its own.
 */
#include "content/Scenes.h"

#include "content/PlayScene.h"
#include "content/Showcase.h"
#include "content/TitleScene.h"
#include "engine/app/SceneManager.h"

namespace content {

void RegisterScenes() {
  eng::SceneManager::Register(0, "Title", BuildTitleScene);
  eng::SceneManager::Register(1, "Play", BuildPlayScene);
  RegisterShowcase();
}

}  // namespace content
