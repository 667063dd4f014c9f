#include "play/PlayLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"

namespace {

constexpr float kHudGap = 4.0f;

}  // namespace

PlayLayout ComputePlayLayout(int width, int height) {
  if (width <= 0 || height <= 0) {
    width = 1080;
    height = 1920;
  }
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  PlayLayout l{};
  l.widthFitHalfHeight = 64980.0f / aspect / 200.0f;
  l.viewHalfHeight = std::max(l.widthFitHalfHeight, kMinViewHalfHeight);
  const float half = l.viewHalfHeight;
  const float halfWidth = half * aspect;

  // A band above the board. The view moves up so that band and board stand in the middle
  // of the screen, but no further than the banner strip below the board allows, and at least
  // as far as the band needs (where the strip allows that).
  const float wanted = kHudBand.y + 2 * kHudGap;
  const float above = half - kBoardExtent;
  const float room = std::max(0.0f, half - kBoardExtent - kBannerStrip);
  // A whole number of pixels, so that the picture keeps the pixel grid it has unmoved.
  const float ppu = static_cast<float>(height) / (2 * half);
  const float lift =
      std::floor(std::min(std::max(wanted * 0.5f, wanted - above), room) * ppu) / ppu;
  const float bandRoom = above + lift;
  const float bandScale = std::min(
      {1.0f, (bandRoom - 2 * kHudGap) / kHudBand.y, (2 * halfWidth - 2 * kHudGap) / kHudBand.x});

  // Two columns in the room on either side of the board.
  const float beside = halfWidth - kBoardExtent;
  const float columnScale = std::min({kMaxColumnScale, (beside - 2 * kHudGap) / kHudColumn.x,
                                      (2 * half - 2 * kHudGap) / kHudColumn.y});

  l.popupScale =
      std::clamp(std::min((2 * half - 80) / kPopupExtent.y, (2 * halfWidth - 60) / kPopupExtent.x),
                 0.5f, kMaxPopupScale);

  if (columnScale > bandScale) {
    l.side = true;
    l.viewCenterY = 0;
    l.hudScale = columnScale;
    l.hudX = 0;
    l.hudY = 0;
    l.columnX = (kBoardExtent + beside * 0.5f) / columnScale;
  } else {
    l.side = false;
    l.viewCenterY = lift;
    l.hudScale = std::max(0.0f, bandScale);
    l.hudX = 0;
    // In the middle of the room between the board's top edge and the view's.
    l.hudY = kBoardExtent + bandRoom * 0.5f;
    l.columnX = 0;
  }
  return l;
}

float PlayTop(const PlayLayout& layout) {
  if (layout.side) return layout.viewCenterY + layout.viewHalfHeight;
  return layout.hudY - 0.5f * kHudBand.y * layout.hudScale;
}

float LandingY(const PlayLayout& layout, float wantedY, float halfHeight) {
  const float highest = PlayTop(layout) - halfHeight - kHudGap;
  // Never below the board's middle: what lands there is the board's.
  return std::max(std::min(wantedY, highest), 0.0f);
}

float ResultBannerY(const PlayLayout& layout, float wantedY) {
  return LandingY(layout, wantedY, 0.5f * kResultBannerSize.y);
}

PlayLayout CurrentPlayLayout() {
  return ComputePlayLayout(eng::Screen::width(), eng::Screen::height());
}

Placement StageClearBadgeRest(const PlayLayout& layout) {
  // The design's corner, (−224, 386) on a 1080 × 1920 phone, kept beside the band's centre.
  static const float kReferenceHudY = ComputePlayLayout(1080, 1920).hudY;
  const eng::Vec2 kBandCorner{-224.0f, 386.0f - kReferenceHudY};
  constexpr eng::Vec2 kColumnCorner{1.0f, -205.0f};
  const float s = layout.hudScale;
  if (layout.side) {
    return {
        {layout.hudX + kColumnCorner.x * layout.columnX * s, layout.hudY + kColumnCorner.y * s, 0},
        0.6f * s};
  }
  return {{layout.hudX + kBandCorner.x * s, layout.hudY + kBandCorner.y * s, 0}, 0.8f * s};
}

float PanelWidth(const PlayLayout& layout, float wanted) {
  return layout.side ? std::min(wanted, 2 * (kBoardExtent - kHudGap)) : wanted;
}

Placement PreviewAt(const PlayLayout& layout) {
  constexpr float kLine = 36;  // the preview's line: a 36-unit caption
  if (layout.side) {
    const float s = layout.hudScale;
    return {{layout.hudX - layout.columnX * s, layout.hudY - 250 * s, 0}, s};
  }
  const float viewBottom = layout.viewCenterY - layout.viewHalfHeight;
  if (viewBottom + kBannerStrip + kLine + kHudGap <= -kBoardExtent) {
    return {{0, -kBoardExtent - 30, 0}, 1};
  }
  const float gap = PlayTop(layout) - kBoardExtent;
  if (gap >= kLine) return {{0, kBoardExtent + gap * 0.5f, 0}, 1};
  // No gap (squat screens, where the band fills the room above): under the board, where
  // it stood before, over the top of the banner's strip.
  return {{0, -kBoardExtent - 30, 0}, 1};
}
