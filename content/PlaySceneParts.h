#pragma once

// The play scene's builders, one file per concern: templates (PlayTemplates.cpp), the HUD
// (PlayHud.cpp), panels and popups (PlayPopups.cpp); PlayScene.cpp puts them together and
// PlayLayoutFit keeps the whole fitted to the screen.

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "play/Main.h"
#include "play/PlayLayout.h"

namespace content {

// ---- Templates ----
eng::Template BlockTemplate(int colorType);
eng::Template BurstTemplate();
// A number that flies (score numbers, the total), with its shadow.
eng::Template NumberTemplate(const char* name, float fontSize, eng::Color color);
// Confetti in the five block colours from a few points: the praise and the record effects.
eng::Template ConfettiTemplate(const char* name, std::vector<eng::Vec2> origins, int count,
                               float speed);

// ---- The HUD: pause, stage, sound; the mode's number; score and best ----
// Where the HUD's parts stand in each arrangement, relative to the HUD's centre.
struct HudSlots {
  eng::Vec2 pause, stage, sound, mode, score, best;
};
// A band above the board: pause, stage, sound; the mode's number; the score and the best
// (the band's left corner beside the score is where the stage-clear badge comes to rest).
inline constexpr HudSlots kBandSlots{{-272, 82}, {0, 82}, {258, 82}, {0, 14}, {0, -78}, {214, -78}};
// A column beside the board, top to bottom.
inline constexpr HudSlots kColumnSlots{{-100, 218}, {0, 130}, {90, 218},
                                       {0, 30},     {0, -80}, {0, -190}};

struct Hud {
  eng::GameObject* root = nullptr;
  eng::Text *score = nullptr, *best = nullptr, *stage = nullptr, *modeNumber = nullptr;
  eng::GameObject *modeGo = nullptr, *stageGo = nullptr, *scoreGo = nullptr, *bestGo = nullptr;
  eng::GameObject* pause = nullptr;
  eng::Toggle* sound = nullptr;
  ModeImage* modeImage = nullptr;
};
Hud BuildHud(eng::GameObject* canvas, const PlayLayout& layout, eng::Handle<Main> main);

// ---- Panels and popups ----
// The stage intro with its lines "Line1" … "Line3".
eng::GameObject* BuildStageInfo(eng::GameObject* canvas);
// The bonus with "Bonus Score" and "Remain Block".
eng::GameObject* BuildBonusPanel(eng::GameObject* canvas);
// Popups with their buttons bound to the controller: resume, restart and main menu; play
// again and main menu.
eng::GameObject* BuildPausePopup(eng::GameObject* canvas, eng::Handle<Main> main);
eng::GameObject* BuildGameOverPopup(eng::GameObject* canvas, eng::Handle<Main> main);

}  // namespace content
