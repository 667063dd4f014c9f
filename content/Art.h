#pragma once

namespace eng {
class Sprite;
}

namespace content {

// The game's pictures, all made by code. Each accessor returns a sprite of the process-wide
// library; pixels are generated on first draw, so headless runs never pay for them.
namespace art {

// Adds every picture to the library (cheap: no pixels are made here).
void Register();

// colorType 0..4: blue, green, purple, red, yellow. 64 × 64, filling the square.
const eng::Sprite* Block(int colorType, bool selected);
// The small picture one burst particle draws (white, tinted by the burst colour).
const eng::Sprite* BurstParticle();
// level 0..3: "Good", "Excellent", "Awesome", "Unbelievable".
const eng::Sprite* Praise(int level);
enum class Result { Clear, Failed, NoMoreMoves, TimeOver };
const eng::Sprite* ResultPicture(Result result);
const eng::Sprite* StageClearBadge();
// gameMode as the game numbers it: 2 Timed, 3 Move, 4 OneStage (Classic has none).
const eng::Sprite* ModeIcon(int gameMode);
enum class ButtonStyle { Green, Blue, Red, Grey, Round };
const eng::Sprite* Button(ButtonStyle style);
const eng::Sprite* ToggleBackground(bool on);
const eng::Sprite* PopupPanel();
const eng::Sprite* BannerPanel();
// White, for plain quads, the dimming layer and the fade overlay (tinted by colour).
const eng::Sprite* White();
const eng::Sprite* Background();
const eng::Sprite* BoardBackground();

}  // namespace art
}  // namespace content
