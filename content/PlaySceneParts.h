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
  eng::Vec2 pause, stage, sound, mode, score, best, hint;
};
// A band above the board: pause, stage, sound; the mode's number; the score and the best
// (the band's left corner beside the score is where the stage-clear badge comes to rest).
inline constexpr HudSlots kBandSlots{{-270, 112}, {0, 112},    {270, 112}, {0, 20},
                                     {0, -100},   {225, -100}, {-180, 112}};
// Two columns beside the board, top to bottom: pause, stage, the mode's number on the left;
// sound, score, best on the right; the hint under the mode's number. The x here is the side
// (−1 left, +1 right): the layout puts each column at its distance from the board's centre.
inline constexpr HudSlots kColumnSlots{{-1, 150}, {-1, 45},  {1, 150},  {-1, -75},
                                       {1, 30},   {1, -115}, {-1, -185}};

struct Hud {
  eng::GameObject* root = nullptr;
  eng::Text *score = nullptr, *best = nullptr, *stage = nullptr, *modeNumber = nullptr;
  eng::GameObject *modeGo = nullptr, *stageGo = nullptr, *scoreGo = nullptr, *bestGo = nullptr;
  eng::GameObject* pause = nullptr;
  eng::Toggle* sound = nullptr;
  ModeImage* modeImage = nullptr;
};
Hud BuildHud(eng::GameObject* canvas, const PlayLayout& layout, eng::Handle<Main> main);

// ---- Play aids: the hint button in the HUD, the points preview under the board, the
// keyboard's cursor over it; their behaviours go on the controller's object, after Main ----
struct Assists {
  eng::GameObject* hintButton = nullptr;  // in the HUD, placed with its parts
  eng::GameObject* cursor = nullptr;
  eng::GameObject* preview = nullptr;  // placed by the layout
};
Assists BuildAssists(eng::GameObject* mainGo, eng::GameObject* canvas, const Hud& hud);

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
