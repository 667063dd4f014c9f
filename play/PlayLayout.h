#pragma once

#include "engine/core/Math.h"

// Where the camera looks and where the heads-up display goes for a screen of this size.
// The camera shows the board's full width on every screen (half-width 324.9) and never less
// than kMinViewHalfHeight of height. On phone shapes the HUD sits on the board's top edge;
// where that band is short the view is moved up a little (keeping a strip below the board
// for the banner ad) and the HUD shrinks to fit. Where the view is wide enough beside the
// board, the HUD stands in a column on the board's left instead.
struct PlayLayout {
  float widthFitHalfHeight;  // the half height that shows the board's full width
  float viewHalfHeight;      // the camera's orthographic size: the above, or the floor
  float viewCenterY;         // the camera's height: 0, or more on squat screens
  bool side;                 // the HUD stands in a column left of the board
  float hudX, hudY;          // centre of the HUD block
  float hudScale;            // 1 on a 9:16 phone, less where room is short
};

// The view never gets shorter than this (half height in world units): squat and landscape
// screens keep the board and the HUD in view and gain room at the sides.
inline constexpr float kMinViewHalfHeight = 433.2f;
// The HUD block's extent in its own units (hudScale 1), centred on (hudX, hudY): a band
// above the board, or a column beside it.
inline constexpr eng::Vec2 kHudBand{640.0f, 232.0f};
inline constexpr eng::Vec2 kHudColumn{380.0f, 520.0f};
// The board's backdrop spans ±kBoardExtent on both axes; the view keeps at least
// kBannerStrip below it.
inline constexpr float kBoardExtent = 324.5f;
inline constexpr float kBannerStrip = 48.0f;

// `width` × `height` in pixels; a screen with no area is laid out as 1080 × 1920.
PlayLayout ComputePlayLayout(int width, int height);
