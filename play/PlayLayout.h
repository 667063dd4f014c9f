#pragma once

#include "engine/core/Math.h"

// Where the camera looks and where the heads-up display goes for a screen of this size.
// The camera shows the board's full width on every screen (half-width 324.9) and never less
// than kMinViewHalfHeight of height. On phone shapes the HUD is a band above the board: the
// view is moved up so that the HUD and the board stand together in the middle of the screen,
// keeping a strip below the board for the banner ad, and the HUD shrinks only where that
// leaves it too little room. Where the screen is wide enough beside the board, the HUD stands
// in two columns, one on each side of the board, and grows a little where there is room.
struct PlayLayout {
  float widthFitHalfHeight;  // the half height that shows the board's full width
  float viewHalfHeight;      // the camera's orthographic size: the above, or the floor
  float viewCenterY;         // the camera's height
  bool side;                 // the HUD stands in columns beside the board
  float hudX, hudY;          // centre of the HUD block
  float hudScale;            // 1 on a 9:16 phone, less where room is short
  float columnX;             // beside the board: each column's distance from the centre, in
                             // the HUD's own units
  float popupScale;          // of the play scene's popups: as large as the view lets them be
};

// The view never gets shorter than this (half height in world units): squat and landscape
// screens keep the board and the HUD in view and gain room at the sides.
inline constexpr float kMinViewHalfHeight = 433.2f;
// The HUD's extent in its own units (hudScale 1): the band above the board, and each of the
// two columns beside it.
inline constexpr eng::Vec2 kHudBand{640.0f, 330.0f};
inline constexpr eng::Vec2 kHudColumn{470.0f, 400.0f};
// The board's backdrop spans ±kBoardExtent on both axes; the view keeps at least
// kBannerStrip below it (the banner ad's height on a phone the board spans).
inline constexpr float kBoardExtent = 324.5f;
inline constexpr float kBannerStrip = 100.0f;
// The columns beside the board grow up to this where the screen has room.
inline constexpr float kMaxColumnScale = 1.6f;
// The largest of the play scene's popups (the game-over popup), and how far they may grow.
inline constexpr eng::Vec2 kPopupExtent{520.0f, 600.0f};
inline constexpr float kMaxPopupScale = 1.5f;

// `width` × `height` in pixels; a screen with no area is laid out as 1080 × 1920.
PlayLayout ComputePlayLayout(int width, int height);

// Where the effects that come over the play land, so that none covers the HUD's numbers.
// The result banner (kResultBannerSize, centred on its point) lands at the height asked for,
// or lower where that would reach into the HUD band or out of the view; it stays over the
// board. The stage-clear badge comes to rest in the band's free corner beside the score, or
// under the best in the column beside the board; the scale is its rest scale. The panels of
// the stage intro and the bonus run across the screen above a band and as wide as the board
// beside the columns.
inline constexpr eng::Vec2 kResultBannerSize{520.0f, 130.0f};
float ResultBannerY(const PlayLayout& layout, float wantedY);
// The same rule for anything `halfHeight` tall (the badge's entrance).
float LandingY(const PlayLayout& layout, float wantedY, float halfHeight);
// The layout of the screen as it is now.
PlayLayout CurrentPlayLayout();
struct Placement {
  eng::Vec3 at;
  float scale;
};
Placement StageClearBadgeRest(const PlayLayout& layout);
float PanelWidth(const PlayLayout& layout, float wanted);
// The top of the play: the HUD band's lower edge, or the view's top beside the columns.
float PlayTop(const PlayLayout& layout);
// Where the points preview stands (its centre, and its scale): under the board where the
// banner's strip leaves room, else in the gap between the board and the HUD band, and
// under the left column beside the board. Squat screens (3:4) have neither: it stays under
// the board, over the top of the banner's strip.
Placement PreviewAt(const PlayLayout& layout);
