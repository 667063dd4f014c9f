/*
 * Applies a computed TitleLayout to the live scene: sizes the camera, moves the groups, stretches
 * the background and shrinks the popup panels. Fit returns early unless the screen's size differs
 * from the one it last handled. The more-games popup is arranged before the panels are scaled,
 * because that step sets the picture size the scaling reads.
 */
#include "content/TitleLayoutFit.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace content {

using eng::GameObject;
using eng::Vec2;

namespace {

// An empty handle is skipped, and z is kept as the scene builder set it.
void Place(const eng::Handle<GameObject>& go, Vec2 at) {
  if (GameObject* o = go.get()) o->localPosition = {at.x, at.y, o->localPosition.z};
}

// The background picture is 9:16.
constexpr float kBackgroundAspect = 180.0f / 320.0f;
constexpr float kPopupMargin = 40;

}  // namespace

void TitleLayoutFit::Fit() {
  const int w = eng::Screen::width(), h = eng::Screen::height();
  if (w <= 0 || h <= 0) return;  // iconified: keep the last fit
  if (w == _width && h == _height) return;
  _width = w;
  _height = h;
  const TitleLayout l = ComputeTitleLayout(w, h);
  if (eng::Camera* cam = eng::Camera::main()) {
    cam->orthographicSize = l.halfHeight;
    cam->gameObject()->localPosition.x = 0;
    cam->gameObject()->localPosition.y = 0;
  }
  Place(logo, l.logo);
  for (size_t i = 0; i < modes.size() && i < l.modes.size(); ++i) {
    Place(modes[i], l.modes[i]);
    if (GameObject* o = modes[i].get()) o->localScale = {l.modeScale, l.modeScale, 1};
  }
  Place(modeText, l.modeText);
  Place(play, l.play);
  for (size_t i = 0; i < icons.size(); ++i) Place(icons[i], l.icons[i]);
  Place(quit, l.quit);
  Place(stats, l.stats);
  if (eng::Graphic* bg = background.get()) {
    // Takes the larger of the view's width and the width whose 9:16 height fills the view: 1280 ×
    // 720 gives a 1400-wide view, so the picture becomes 1400 × 2489.
    const float width = std::max(2 * l.halfWidth, 2 * l.halfHeight * kBackgroundAspect);
    bg->size = {width, width / kBackgroundAspect};
  }
  ArrangeMoreGames(l);
  for (const auto& p : panels) {
    GameObject* panel = p.get();
    const eng::Image* picture = panel ? panel->GetComponent<eng::Image>() : nullptr;
    if (!picture) continue;
    // Capped at 1, so a panel is never enlarged: one 700 wide in a 720-wide view gets at most 680
    // / 700, about 0.97.
    const float s = std::min({1.0f, (2 * l.halfHeight - kPopupMargin) / picture->size.y,
                              (2 * l.halfWidth - kPopupMargin) / picture->size.x});
    panel->localScale = {s, s, 1};
  }
}

void TitleLayoutFit::ArrangeMoreGames(const TitleLayout& l) {
  const int columns = static_cast<int>(l.moreGames.x);
  const int rows = static_cast<int>(l.moreGames.y);
  constexpr Vec2 kCard{640, 118};
  // One column of six gives 680 × 1018, two columns of three 1320 × 664.
  const Vec2 size{kCard.x * static_cast<float>(columns) + 40,
                  kCard.y * static_cast<float>(rows) + 310};
  if (eng::Image* picture = moreGamesPicture.get()) picture->size = size;
  Place(moreGamesTitle, {0, size.y * 0.5f - 72});
  Place(moreGamesClose, {0, -size.y * 0.5f + 82});
  const float top = size.y * 0.5f - 160 - kCard.y * 0.5f;
  for (size_t i = 0; i < moreGamesCards.size(); ++i) {
    // Cards fill a column from the top before the next begins: with three rows, index 4 lands in
    // column 1, row 1, at x = 320.
    const int column = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
    const float x = (static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)) * kCard.x;
    Place(moreGamesCards[i], {x, top - kCard.y * static_cast<float>(row)});
  }
}

}  // namespace content
