#pragma once

#include <string_view>

struct GameModeInfo;
namespace eng {
class Sprite;
}

// The title scene's pictures (and the settings popup's), made by code like the rest of the
// art: pixels are generated on first draw.
namespace content {
class Paint;
}

namespace content::title_art {

// Letters as the logo has them, fitted to `p`: each a block, outlined in ink with a white
// rim, filled with the block colours `colors` (one per letter, kBlockColors of art) in turn.
void PaintLettering(Paint& p, std::string_view text, const int* colors);

// The game's name in chunky letters, each in a block colour.
const eng::Sprite* Logo();
// A mode button's plate: its position in the mode table (Classic, Timed, Moves, One Stage),
// selected or not.
// Selected plates are deep enough for white captions; unselected ones pale for dark ones.
const eng::Sprite* ModePlate(int position, bool selected);
// Classic's icon: a target (the play scene's mode icon, too).
const eng::Sprite* TargetIcon();
// A mode's icon as its row of the mode table names it (the target for a row without one).
const eng::Sprite* ModePicture(const GameModeInfo& mode);
// Round buttons with their pictogram.
enum class Icon { Leaderboards, Achievements, Info, SoundOn, SoundOff, Settings, Quit, Statistics };
const eng::Sprite* IconButton(Icon icon);

}  // namespace content::title_art
