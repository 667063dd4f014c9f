#include "content/Scenes.h"

#include "content/PlayScene.h"
#include "content/Showcase.h"
#include "engine/app/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "services/AdManager.h"

namespace content {

namespace {

// The title scene's start-up makes the ad service (once per process: it is kept across scene
// changes); this stands in for that step until the title scene has its controller.
class TitleServices : public eng::Behaviour {
 public:
  void Start() override { AdManager::CreateIfMissing(); }
};

void AddCamera() {
  eng::GameObject* cam = eng::World::Get().Create("Main Camera");
  cam->localPosition = {0, 0, -10};
  cam->AddComponent<eng::Camera>();
}

}  // namespace

void RegisterScenes() {
  // The title scene comes with a later step; until then index 0 is an empty scene.
  eng::SceneManager::Register(0, "Title", [] {
    AddCamera();
    eng::World::Get().Create("Main")->AddComponent<TitleServices>();
  });
  eng::SceneManager::Register(1, "Play", [] { BuildPlayScene(); });
  RegisterShowcase();
}

}  // namespace content
