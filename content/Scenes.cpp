#include "content/Scenes.h"

#include "content/PlayScene.h"
#include "content/Showcase.h"
#include "engine/app/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace content {

namespace {

void AddCamera() {
  eng::GameObject* cam = eng::World::Get().Create("Main Camera");
  cam->localPosition = {0, 0, -10};
  cam->AddComponent<eng::Camera>();
}

}  // namespace

void RegisterScenes() {
  // The title scene comes with a later step; until then index 0 is an empty scene.
  eng::SceneManager::Register(0, "Title", [] { AddCamera(); });
  eng::SceneManager::Register(1, "Play", [] { BuildPlayScene(); });
  RegisterShowcase();
}

}  // namespace content
