#include "content/TitleLayout.h"

#include <algorithm>

#include "play/GameModes.h"

namespace content {

namespace {

constexpr eng::Vec2 kPortrait{720, 1280};
constexpr eng::Vec2 kLandscape{1400, 600};
// From this width-to-height ratio on the screen is laid out side by side.
constexpr float kLandscapeFrom = 1.3f;

}  // namespace

TitleLayout ComputeTitleLayout(int width, int height) {
  return ComputeTitleLayout(width, height, static_cast<int>(kGameModes.size()));
}

TitleLayout ComputeTitleLayout(int width, int height, int modeCount) {
  TitleLayout l;
  const float aspect =
      width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.5625f;
  l.landscape = aspect >= kLandscapeFrom;
  const eng::Vec2 design = l.landscape ? kLandscape : kPortrait;
  l.halfHeight = std::max(design.y * 0.5f, design.x * 0.5f / aspect);
  l.halfWidth = l.halfHeight * aspect;
  // What a longer screen adds above and below the design, shared out between the groups.
  const float spare = l.halfHeight - design.y * 0.5f;
  const float up = spare * 0.5f, down = -spare * 0.5f;
  // The plates in two columns around (cx, cy), rows `spacing` apart; the rows past two are
  // fitted into the height of two.
  const auto modes = [&l, modeCount](float cx, float cy, float dx, float spacing) {
    const int count = std::max(0, modeCount);
    const int rows = std::max(1, (count + 1) / 2);
    // Scaled by s, the rows span s * (spacing * (rows - 1) + plate): two rows' span at most.
    const float plate = kModeSize.y, extra = static_cast<float>(std::max(0, rows - 2));
    l.modeScale = rows > 2 ? (spacing + plate) / (spacing * (1 + extra) + plate) : 1.0f;
    const float pitch = spacing * l.modeScale;
    for (int i = 0; i < count; ++i) {
      const int rowOf = i / 2;
      const float row = static_cast<float>(rowOf) - 0.5f * static_cast<float>(rows - 1);
      l.modes.push_back({cx + (i % 2 == 0 ? -dx : dx) * l.modeScale, cy - pitch * row});
    }
  };
  const auto icons = [&l](float cx, float y, float spacing) {
    for (size_t i = 0; i < l.icons.size(); ++i) {
      l.icons[i] = {cx + spacing * (static_cast<float>(i) - 2), y};
    }
  };
  if (!l.landscape) {
    l.logo = {0, 450 + up};
    modes(0, 150, 172, 130);
    l.modeText = {0, -15};
    l.play = {0, -150};
    icons(0, -330 + down * 0.6f, 140);
    l.quit = {0, -490 + down};
    l.stats = {-250, l.quit.y};
    l.moreGames = {1, 6};
  } else {
    constexpr float left = -360, right = 360;
    l.logo = {left, 190 + up};
    modes(left, -25, 170, 120);
    l.modeText = {left, -195 + down};
    l.play = {right, 165 + up};
    icons(right, 0, 132);
    l.quit = {right, -160 + down};
    l.stats = {right - 250, l.quit.y};
    l.moreGames = {2, 3};
  }
  return l;
}

}  // namespace content
