#include "content/PlayScene.h"

#include <vector>

#include "content/Art.h"
#include "content/BadgeWords.h"
#include "content/BlockSymbolsLook.h"
#include "content/FallMask.h"
#include "content/PlayLayoutFit.h"
#include "content/PlaySceneParts.h"
#include "content/SceneKit.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/Translation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "frontend/Fading.h"
#include "frontend/ModeImage.h"
#include "frontend/PopupManager.h"
#include "frontend/UIManager.h"
#include "play/Main.h"
#include "play/PlayLayout.h"

namespace content {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

// The background picture covers a 9:16 view at the controller's reference size 570.
constexpr Vec2 kBackgroundSize{641.25f, 1140.0f};
// Depths: the camera looks down +z from −10; the background lies farthest.
constexpr float kBackgroundZ = 100.0f;
constexpr float kBoardZ = 90.0f;

}  // namespace

void BuildPlayScene() {
  const PlayLayout layout = ComputePlayLayout(eng::Screen::width(), eng::Screen::height());
  std::vector<GameObject*> roots;

  GameObject* camGo = kit::MakeRoot("Main Camera", {0, layout.viewCenterY, -10});
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->orthographicSize = layout.viewHalfHeight;
  cam->backgroundColor = Color::FromBytes(143, 190, 245);
  roots.push_back(camGo);

  // The background: the controller scales bgObject with the camera; the picture below it is
  // widened by the layout when the view is wider than 9:16.
  GameObject* bg = kit::MakeRoot("bgObject", {0, 0, kBackgroundZ});
  GameObject* bgPicture = kit::SpriteObject("Background Picture", bg, {0, 0, 0}, art::Background(),
                                            kBackgroundSize, -100)
                              ->gameObject();
  roots.push_back(bg);

  GameObject* board = kit::MakeRoot("Board", {0, 0, kBoardZ});
  auto* boardSprite = board->AddComponent<eng::SpriteRenderer>();
  boardSprite->sprite = art::BoardBackground();
  boardSprite->size = {2 * kBoardExtent, 2 * kBoardExtent};
  boardSprite->sortingOrder = -10;
  roots.push_back(board);

  // The controller first, so that its start-up and frame step come before everything else.
  GameObject* mainGo = kit::MakeRoot("Main", {0, 0, 0});
  Main* main = mainGo->AddComponent<Main>();
  auto* popups = mainGo->AddComponent<PopupManager>();
  mainGo->AddComponent<UIManager>();
  // The scene opens from the fade picture and leaves through it.
  mainGo->AddComponent<Fading>()->fadeOutTexture = art::FadeCover();
  const eng::Handle<Main> mainRef(main);
  mainGo->AddComponent<BlockSymbolsLook>()->main = mainRef;
  mainGo->AddComponent<FallMask>()->main = mainRef;
  roots.push_back(mainGo);

  GameObject* canvas = kit::MakeRoot("Canvas", {0, 0, 0});
  canvas->AddComponent<eng::Canvas>();
  roots.push_back(canvas);

  const Hud hud = BuildHud(canvas, layout, mainRef);
  const Assists assists = BuildAssists(mainGo, canvas, hud);

  // Effects drawn in the UI above the board: the stage-clear badge, the result banner (at
  // rest above the view), the praise picture.
  eng::Image* badgeImage =
      kit::ImageObject("stageClearGo", canvas, {0, 200, 0}, art::StageClearBadge(), {128, 128});
  // Under its words' dark band (order −2) and their outline copies (order −1).
  badgeImage->sortingOrder = -3;
  GameObject* badge = badgeImage->gameObject();
  // Its words under the medal while it is large (ShadowedText: white with a dark outline).
  auto* words = badge->AddComponent<BadgeWords>();
  words->wordsTemplate.name = "Badge Words";
  words->wordsTemplate.build = [](GameObject& root) {
    // On a dark band of their own: they are wider than the ribbon.
    kit::ImageObject("Band", &root, {0, -34, 0}, art::White(), {210, 40},
                     eng::Color{0.09f, 0.10f, 0.28f, 0.92f})
        ->sortingOrder = -2;
    kit::ShadowedText("badgeWords", &root, {0, -34, 0}, TR_NOOP("STAGE CLEAR"), 20, kit::kWhite,
                      {190, 28});
  };
  badge->SetActive(false);
  GameObject* result = kit::ImageObject("resultImageGo", canvas, {0, 1150, 0},
                                        art::ResultPicture(art::Result::Clear), {520, 130})
                           ->gameObject();
  GameObject* praise =
      kit::ImageObject("extraPopImageGo", canvas, {0, 60, 0}, art::Praise(0), {500, 125})
          ->gameObject();
  praise->SetActive(false);

  GameObject* stageInfo = BuildStageInfo(canvas);
  GameObject* bonus = BuildBonusPanel(canvas);
  const kit::PopupOverlay overlay = kit::MakePopupOverlay(canvas, "OnHiddenButton", [mainRef] {
    if (Main* m = mainRef.get()) m->OnHiddenButton();
  });
  // The popups stand on a layer the fitter scales, so that they are as large as the view
  // lets them be (the presenters scale the popups themselves).
  GameObject* popupLayer = kit::Make("Popups", canvas, {0, 0, 0});
  popupLayer->localScale = {layout.popupScale, layout.popupScale, 1};
  GameObject* pausePop = BuildPausePopup(popupLayer, mainRef);
  GameObject* gameOverPop = BuildGameOverPopup(popupLayer, mainRef);

  // The fitter is the camera's rule for following the screen.
  GameObject* fitGo = kit::MakeRoot("Layout", {0, 0, 0});
  auto* fit = fitGo->AddComponent<PlayLayoutFit>();
  fit->main = mainRef;
  fit->hud = hud.root;
  fit->pauseButton = hud.pause;
  fit->stageGo = hud.stageGo;
  fit->soundToggle = hud.sound->gameObject();
  fit->modeGo = hud.modeGo;
  fit->scoreGo = hud.scoreGo;
  fit->bestGo = hud.bestGo;
  fit->hintButton = assists.hintButton;
  fit->popupLayer = popupLayer;
  fit->stageInfo = stageInfo;
  fit->bonusPanel = bonus;
  fit->preview = assists.preview;
  fit->Arrange(layout);
  fit->backgroundPicture = bgPicture;
  fit->backgroundSize = kBackgroundSize;
  cam->fitToScreen = [fitRef = eng::Handle<PlayLayoutFit>(fit)] {
    if (PlayLayoutFit* f = fitRef.get()) f->Fit();
  };
  roots.push_back(fitGo);

  MainContent c;
  c.block_blue = BlockTemplate(0);
  c.block_green = BlockTemplate(1);
  c.block_purple = BlockTemplate(2);
  c.block_red = BlockTemplate(3);
  c.block_yellow = BlockTemplate(4);
  c.bubbleFxPrefab = BurstTemplate();
  c.scoreFxPrefab = NumberTemplate("ScoreFx", 34, kit::kWhite);
  c.scoreBigFxPrefab = NumberTemplate("ScoreBigFx", 72, kit::kCaption);
  c.excellentPsPrefab = ConfettiTemplate("ExcellentFx", {{-200, -330}, {200, -330}}, 10, 760);
  c.clearedPsPrefab =
      ConfettiTemplate("ClearedFx", {{-260, -360}, {0, -360}, {260, -360}}, 12, 860);
  c.scoreText = hud.score;
  c.bestText = hud.best;
  c.stageText = hud.stage;
  c.modeNumberText = hud.modeNumber;
  c.modeGo = hud.modeGo;
  c.modeImage = hud.modeImage;
  c.stageGo = hud.stageGo;
  c.scoreGo = hud.scoreGo;
  c.bgObject = bg;
  c.soundToggle = hud.sound;
  c.stageInfoGo = stageInfo;
  c.bonusScoreGo = bonus;
  c.extraPopImageGo = praise;
  c.goodSprite = art::Praise(0);
  c.excellentSprite = art::Praise(1);
  c.awesomeSprite = art::Praise(2);
  c.unbelievableSprite = art::Praise(3);
  c.pausePop = pausePop;
  c.gameOverPop = gameOverPop;
  c.stageClearGo = badge;
  c.resultImageGo = result;
  c.clearTextSprite = art::ResultPicture(art::Result::Clear);
  c.failedTextSprite = art::ResultPicture(art::Result::Failed);
  c.nomoremoveTextSprite = art::ResultPicture(art::Result::NoMoreMoves);
  c.timeoverTextSprite = art::ResultPicture(art::Result::TimeOver);
  main->SetContent(c);

  popups->dimmingPop = overlay.dimming;
  popups->hiddenButton = overlay.catcher;

  for (GameObject* root : roots) root->SetActive(true);
}

}  // namespace content
