#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace content {

// Where the title scene's parts stand for a screen size, in world units around the camera's
// centre. Portrait screens stack everything in one column over a 720 × 1280 design; wide
// screens (from 4:3 landscape on) put the name and the mode picker on the left, Play and the
// buttons on the right, over 1400 × 600. The design always fits whole; room to spare on a
// longer screen goes between the top, middle and bottom groups.
struct TitleLayout {
  bool landscape = false;
  float halfHeight = 640, halfWidth = 360;  // the camera's view
  eng::Vec2 logo, modeText, play, quit;
  // The mode plates, in the mode table's order: two to a row. More than two rows share the
  // room of two, the plates drawn at `modeScale`.
  std::vector<eng::Vec2> modes;
  float modeScale = 1;
  eng::Vec2 stats;                 // the statistics button, beside Quit
  std::array<eng::Vec2, 5> icons;  // leaderboards, achievements, info, sound, settings
  eng::Vec2 moreGames;             // the more-games popup's layout: columns × rows of games
};

// `modes` plates: the mode table's rows unless told.
TitleLayout ComputeTitleLayout(int width, int height);
TitleLayout ComputeTitleLayout(int width, int height, int modes);

// Sizes shared by both arrangements.
inline constexpr eng::Vec2 kLogoSize{600, 188};
inline constexpr eng::Vec2 kModeSize{330, 112};
inline constexpr eng::Vec2 kPlaySize{440, 130};
inline constexpr float kIconSize = 112;
inline constexpr eng::Vec2 kQuitSize{300, 104};
inline constexpr float kModeTextWidth = 700;

}  // namespace content
