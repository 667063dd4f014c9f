#include "play/PlayLayout.h"

#include <algorithm>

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
  const float halfWidth = l.viewHalfHeight * aspect;

  // A band above the board, the view moved up as far as the banner strip allows.
  const float above = l.viewHalfHeight - kBoardExtent;
  const float wanted = kHudBand.y + 2 * kHudGap;
  float lift = 0;
  if (above < wanted) {
    const float room = std::max(0.0f, l.viewHalfHeight - kBoardExtent - kBannerStrip);
    lift = std::min(wanted - above, room);
  }
  const float bandScale = std::min({1.0f, (above + lift - 2 * kHudGap) / kHudBand.y,
                                    (2 * halfWidth - 2 * kHudGap) / kHudBand.x});

  // A column in the room left of the board.
  const float beside = halfWidth - kBoardExtent;
  const float columnScale = std::min({1.0f, (beside - 2 * kHudGap) / kHudColumn.x,
                                      (2 * l.viewHalfHeight - 2 * kHudGap) / kHudColumn.y});

  if (columnScale > bandScale) {
    l.side = true;
    l.viewCenterY = 0;
    l.hudScale = columnScale;
    l.hudX = -(kBoardExtent + beside * 0.5f);
    l.hudY = 0;
  } else {
    l.side = false;
    l.viewCenterY = lift;
    l.hudScale = std::max(0.0f, bandScale);
    l.hudX = 0;
    // The HUD sits on the board's top edge: on tall phones the spare room goes above it.
    l.hudY = kBoardExtent + kHudGap + kHudBand.y * l.hudScale * 0.5f;
  }
  return l;
}
