#pragma once

namespace content {

// Builds the title scene (build index 0) into the loaded world: the game's name, the mode
// picker, Play, the leaderboards, achievements, info, sound and settings buttons, quit, the
// quit, continue and more-games popups, and the fade overlay on "Main".
void BuildTitleScene();

}  // namespace content
