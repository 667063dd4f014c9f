#include <algorithm>

#include "content/Art.h"
#include "content/MuteToggleLook.h"
#include "content/PlaySceneParts.h"
#include "content/SceneKit.h"
#include "content/TitleArt.h"
#include "engine/text/Translation.h"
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
  const GameModeInfo& mode = ModeInfo(Main::gameMode());
  Hud h;
  h.root = kit::Make("HUD", canvas, {layout.hudX, layout.hudY, 0});
  h.root->localScale = {layout.hudScale, layout.hudScale, 1};

  // Top row: pause, stage, sound. Every caption is at least 36 units, so that it reads on a
  // 360 × 640 phone.
  eng::Button* pause =
      kit::MakeButton("PauseButton", h.root, At(kBandSlots.pause), art::ButtonStyle::Round,
                      {84, 84}, "", "OnPauseButton", [main] {
                        if (Main* m = main.get()) m->OnPauseButton();
                      });
  h.pause = pause->gameObject();
  for (float x : {-11.0f, 11.0f}) {
    kit::ImageObject("Bar", pause->gameObject(), {x, 2, 0}, art::White(), {12, 34},
                     art::ButtonInk(art::ButtonStyle::Round));
  }

  // A longer caption than English's keeps its start and pushes the number right, into the
  // room before the sound switch (60 units at most).
  const float stageMore = std::min(60.0f, kit::LongerBy(TR_NOOP("STAGE"), 36));
  h.stageGo = kit::Make("stageGo", h.root, At(kBandSlots.stage));
  kit::ShadowedText("Stage Caption", h.stageGo, {-60 + stageMore / 2, 0, 0}, TR_NOOP("STAGE"), 36,
                    kCaption, {150 + stageMore, 50}, eng::TextAlign::Right);
  h.stage = kit::ShadowedText("stageText", h.stageGo, {95 + stageMore, 0, 0}, "1", 48, kWhite,
                              {130, 60}, eng::TextAlign::Left);

  // The sound switch: a speaker, crossed out while the switch (a mute switch) is on.
  GameObject* toggleGo = kit::Make("soundToggle", h.root, At(kBandSlots.sound));
  h.sound = toggleGo->AddComponent<eng::Toggle>();
  h.sound->handler = "OnSoundToggle";
  h.sound->SetIsOn(false, false);
  h.sound->onValueChanged = [main](bool on) {
    if (Main* m = main.get()) m->OnSoundToggle(on);
  };
  kit::AddImage(toggleGo, art::White(), {96, 96}, Color{1, 1, 1, 0}, true);
  eng::Image* look = kit::ImageObject("Background", toggleGo, {0, 0, 0},
                                      title_art::IconButton(title_art::Icon::SoundOn), {84, 84});
  auto* sync = toggleGo->AddComponent<MuteToggleLook>();
  sync->toggle = h.sound;
  sync->background = look;
  sync->soundOn = title_art::IconButton(title_art::Icon::SoundOn);
  sync->soundOff = title_art::IconButton(title_art::Icon::SoundOff);

  // Middle row: the mode's number (target, seconds or moves) with its icon.
  h.modeGo = kit::Make("modeGo", h.root, At(kBandSlots.mode));
  // The caption ends just left of the centre and the number starts just right of it, so
  // that a longer number grows away from its caption.
  // A longer caption than English's grows to the left, and the icon moves with its start.
  const float modeMore = kit::LongerBy(mode.caption, 36);
  kit::ShadowedText("Mode Caption", h.modeGo, {-95 - modeMore / 2, 0, 0}, std::string(mode.caption),
                    36, kCaption, {150 + modeMore, 50}, eng::TextAlign::Right);
  // The scene's own picture is One Stage's; the controller's set-up shows the mode's.
  eng::Image* iconImage =
      kit::ImageObject("modeImage", h.modeGo, {-203 - modeMore, 0, 0},
                       art::ModeIcon(ModeInfo(GameMode::OneStage).icon), {64, 64});
  h.modeImage = iconImage->gameObject()->AddComponent<ModeImage>();
  for (const GameModeInfo& m : kGameModes) {
    h.modeImage->modeSprites.push_back({static_cast<int32_t>(m.mode), title_art::ModePicture(m)});
  }
  h.modeNumber = kit::ShadowedText("modeNumberText", h.modeGo, {125, 0, 0}, "0", 64, kWhite,
                                   {230, 76}, eng::TextAlign::Left);

  // Bottom row: the score in the middle, the best on the right; the left corner is where the
  // stage-clear badge comes to rest.
  h.scoreGo = kit::Make("scoreGo", h.root, At(kBandSlots.score));
  kit::ShadowedText("Score Caption", h.scoreGo, {0, 40, 0}, TR_NOOP("SCORE"), 36, kCaption,
                    {240, 50});
  h.score = kit::ShadowedText("scoreText", h.scoreGo, {0, -14, 0}, "0", 64, kWhite, {240, 76});

  h.bestGo = kit::Make("bestGo", h.root, At(kBandSlots.best));
  kit::ShadowedText("Best Caption", h.bestGo, {0, 40, 0}, TR_NOOP("BEST"), 36, kCaption, {180, 50});
  h.best = kit::ShadowedText("bestText", h.bestGo, {0, -10, 0}, "0", 48, kWhite, {180, 60});
  return h;
}

}  // namespace content
