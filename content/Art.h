#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace eng {
class Sprite;
}

namespace content {

// The game's pictures, all made by code. Each accessor returns a sprite of the process-wide
// library; pixels are generated on first draw, so headless runs never pay for them.
namespace art {

// The base colour of each block, colorType 0..4: blue, green, purple, red, yellow. A block's
// picture is shaded around this colour (lighter above, darker below), so the average colour
// of a normal block's face is close to it; the selected picture is brighter.
struct Rgb {
  uint8_t r, g, b;
};
inline constexpr int kBlockColors = 5;
inline constexpr Rgb kBlockBase[kBlockColors] = {
    {0x2F, 0x7D, 0xF6},  // blue
    {0x3C, 0xC8, 0x4A},  // green
    {0x9B, 0x4D, 0xE0},  // purple
    {0xF0, 0x42, 0x3C},  // red
    {0xFF, 0xC2, 0x1E},  // yellow
};
// The keyboard's focus: the frame around a focused control and the board's cursor.
inline constexpr Rgb kFocus = {0xFF, 0xEC, 0x6E};
// Blocks are square pictures of this many pixels.
inline constexpr int kBlockSize = 64;

// Adds every picture to the library (cheap: no pixels are made here).
void Register();

// colorType 0..4: blue, green, purple, red, yellow. 64 × 64, filling the square. With
// `symbol` the face carries the colour's own shape (ring, triangle, diamond, heart, star).
const eng::Sprite* Block(int colorType, bool selected, bool symbol);
// The small picture one burst particle draws (white, tinted by the burst colour).
const eng::Sprite* BurstParticle();
// level 0..3: "Good", "Excellent", "Awesome", "Unbelievable".
const eng::Sprite* Praise(int level);
// The words drawn into a picture (praise and result words), for measuring them on screen:
// the words, and their capitals' top and bottom as shares of the picture's height from its
// top. Null for a picture without words. The letters' light part (a white rim around the
// fill) is white; their dark outline is `outline`.
struct PictureWords {
  const char* text;
  float capTop, capBottom;
  Rgb outline;
};
const PictureWords* WordsOf(const eng::Sprite* sprite);
enum class Result { Clear, Failed, NoMoreMoves, TimeOver };
const eng::Sprite* ResultPicture(Result result);
const eng::Sprite* StageClearBadge();
// The pictures that show words (the praise, the results, the stage-clear ribbon) are painted
// in the language in use: after a change of language they are painted again on next use.
void RepaintWords();
// A mode's icon by the picture number its row of the mode table gives (play/GameModes.h:
// 2 Timed, 3 Move, 4 OneStage); null for a number without a picture (Classic's is the title
// art's target).
const eng::Sprite* ModeIcon(int number);
enum class ButtonStyle { Green, Blue, Red, Grey, Round };
const eng::Sprite* Button(ButtonStyle style);
// The dark ink of a button's colour: the outline that keeps its white caption legible.
eng::Color ButtonInk(ButtonStyle style);
const eng::Sprite* ToggleBackground(bool on);
const eng::Sprite* PopupPanel();
const eng::Sprite* BannerPanel();
// White, for plain quads, the dimming layer and the fade overlay (tinted by colour).
const eng::Sprite* White();
// The picture the fade overlay draws over the whole screen.
const eng::Sprite* FadeCover();
const eng::Sprite* Background();
const eng::Sprite* BoardBackground();
// The keyboard's cursor over a cell (drawn 80 units across, centred on the cell).
const eng::Sprite* BoardCursor();
// The hint's glow over each block of its group.
const eng::Sprite* HintGlow();
// The hint button's light bulb.
const eng::Sprite* HintIcon();

}  // namespace art
}  // namespace content
