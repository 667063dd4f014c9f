#pragma once

#include "engine/core/Math.h"

namespace content {

// A still-life of everything the renderer draws: the five block colours normal and selected,
// text at two sizes with symbols, a particle burst in flight and a popup over a dimming layer.
// Used to check the look of the desktop build and by its screenshot test.
inline constexpr int kShowcaseScene = 9;

// The camera shows this many world units above and below its centre (the origin): on a
// 540 × 960 window one unit is one pixel.
inline constexpr float kShowcaseViewHalfHeight = 480.0f;
inline constexpr float kShowcaseBlockSize = 64.0f;

// Where the block of `colorType` (0..4) is drawn, in world units.
eng::Vec2 ShowcaseBlockCenter(int colorType, bool selected);

// Adds the scene at build index kShowcaseScene.
void RegisterShowcase();

}  // namespace content
