#include "content/Art.h"
#include "content/MuteToggleLook.h"
#include "content/PlaySceneParts.h"
#include "content/SceneKit.h"
#include "content/TitleArt.h"
#include "engine/ui/Image.h"
#include "frontend/ModeImage.h"
#include "play/GameModes.h"

namespace content {

using eng::Color;
using eng::GameObject;
using kit::kCaption;
using kit::kWhite;

namespace {

eng::Vec3 At(eng::Vec2 slot) { return {slot.x, slot.y, 0}; }

}  // namespace

// Made in the band arrangement; the layout fitter moves the parts for the screen.
Hud BuildHud(GameObject* canvas, const PlayLayout& layout, eng::Handle<Main> main) {
  const GameModeInfo& mode = ModeInfo(Main::gameMode);
  Hud h;
  h.root = kit::Make("HUD", canvas, {layout.hudX, layout.hudY, 0});
  h.root->localScale = {layout.hudScale, layout.hudScale, 1};

  // Top row: pause, stage, sound.
  eng::Button* pause =
      kit::MakeButton("PauseButton", h.root, At(kBandSlots.pause), art::ButtonStyle::Round,
                      {68, 68}, "", "OnPauseButton", [main] {
                        if (Main* m = main.get()) m->OnPauseButton();
                      });
  h.pause = pause->gameObject();
  for (float x : {-9.0f, 9.0f}) {
    kit::ImageObject("Bar", pause->gameObject(), {x, 2, 0}, art::White(), {10, 28});
  }

  h.stageGo = kit::Make("stageGo", h.root, At(kBandSlots.stage));
  kit::ShadowedText("Stage Caption", h.stageGo, {-42, 0, 0}, "STAGE", 24, kCaption, {110, 36});
  h.stage = kit::ShadowedText("stageText", h.stageGo, {46, 0, 0}, "1", 36, kWhite, {80, 44});

  GameObject* toggleGo = kit::Make("soundToggle", h.root, At(kBandSlots.sound));
  h.sound = toggleGo->AddComponent<eng::Toggle>();
  h.sound->handler = "OnSoundToggle";
  h.sound->SetIsOn(false, false);
  h.sound->onValueChanged = [main](bool on) {
    if (Main* m = main.get()) m->OnSoundToggle(on);
  };
  // The toggle's own hit area, a little larger than its picture.
  kit::AddImage(toggleGo, art::White(), {112, 64}, Color{1, 1, 1, 0}, true);
  eng::Image* look =
      kit::ImageObject("Background", toggleGo, {0, 0, 0}, art::ToggleBackground(true), {100, 50});
  auto* sync = toggleGo->AddComponent<MuteToggleLook>();
  sync->toggle = h.sound;
  sync->background = look;
  kit::ShadowedText("Sound Caption", toggleGo, {-86, 0, 0}, "SOUND", 20, kCaption, {90, 30},
                    eng::TextAlign::Right);

  // Middle row: the mode's number (target, seconds or moves) with its icon.
  h.modeGo = kit::Make("modeGo", h.root, At(kBandSlots.mode));
  // The caption ends just left of the centre and the number starts just right of it, so
  // that a longer number grows away from its caption.
  kit::ShadowedText("Mode Caption", h.modeGo, {-67, 0, 0}, std::string(mode.caption), 24, kCaption,
                    {110, 34}, eng::TextAlign::Right);
  // The scene's own picture is One Stage's; the controller's set-up shows the mode's.
  eng::Image* iconImage =
      kit::ImageObject("modeImage", h.modeGo, {-158, 0, 0}, art::ModeIcon(4), {60, 60});
  h.modeImage = iconImage->gameObject()->AddComponent<ModeImage>();
  h.modeImage->targetSprite = title_art::TargetIcon();
  h.modeImage->timeSprite = art::ModeIcon(2);
  h.modeImage->moveSprite = art::ModeIcon(3);
  h.modeNumber = kit::ShadowedText("modeNumberText", h.modeGo, {99, 0, 0}, "0", 54, kWhite,
                                   {190, 64}, eng::TextAlign::Left);

  // Bottom row: the score in the middle, the best on the right; the left corner is where the
  // stage-clear badge comes to rest.
  h.scoreGo = kit::Make("scoreGo", h.root, At(kBandSlots.score));
  kit::ShadowedText("Score Caption", h.scoreGo, {0, 32, 0}, "SCORE", 22, kCaption, {200, 30});
  h.score = kit::ShadowedText("scoreText", h.scoreGo, {0, -6, 0}, "0", 48, kWhite, {220, 58});

  h.bestGo = kit::Make("bestGo", h.root, At(kBandSlots.best));
  kit::ShadowedText("Best Caption", h.bestGo, {0, 30, 0}, "BEST", 20, kCaption, {160, 28});
  h.best = kit::ShadowedText("bestText", h.bestGo, {0, -4, 0}, "0", 32, kWhite, {160, 40});
  return h;
}

}  // namespace content
