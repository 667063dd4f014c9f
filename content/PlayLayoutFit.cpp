/*
 * Refits the play scene whenever the screen's pixel size differs from the last one handled. Fit
 * has the controller set the camera, computes a layout for the new size and spreads it over the
 * HUD, popup layer, preview, bands and background. Arrange does the HUD's placing alone and is
 * also called directly while the scene is built. Objects are reached through handles, and one that
 * is gone is skipped.
 */
#include "content/PlayLayoutFit.h"

#include <algorithm>
#include <cmath>

#include "content/PlaySceneParts.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "play/PlayLayout.h"

namespace content {

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

constexpr float kPanelWidth = 2000.0f;  // the bands' authored width

}  // namespace

void PlayLayoutFit::Arrange(const PlayLayout& layout) {
  HudSlots slots = kBandSlots;
  if (layout.side) {
    slots = kColumnSlots;
    for (Vec2* at : {&slots.pause, &slots.stage, &slots.sound, &slots.mode, &slots.score,
                     &slots.best, &slots.hint}) {
      // A column slot's x is a multiple of columnX, so with a columnX of 400 an x of -1 would land
      // at -400; y is used as it stands.
      at->x *= layout.columnX;
    }
  }
  GameObject* score = scoreGo.get();
  GameObject* mode = modeGo.get();
  bool scoreAtMode = false;
  if (score && mode) {
    const Vec3 d = score->localPosition - mode->localPosition;
    // Within half a unit (0.25 squared) counts as the same place. This is measured before place()
    // runs, because moving the mode group first would lose the relation.
    scoreAtMode = d.x * d.x + d.y * d.y < 0.25f;
  }
  const auto place = [](const eng::Handle<GameObject>& go, Vec2 at) {
    if (GameObject* o = go.get()) o->localPosition = {at.x, at.y, o->localPosition.z};
  };
  place(pauseButton, slots.pause);
  place(stageGo, slots.stage);
  place(soundToggle, slots.sound);
  place(modeGo, slots.mode);
  place(scoreGo, scoreAtMode ? slots.mode : slots.score);
  place(bestGo, slots.best);
  place(hintButton, slots.hint);
}

void PlayLayoutFit::Fit() {
  const int w = eng::Screen::width(), h = eng::Screen::height();
  if (w <= 0 || h <= 0) return;  // iconified: keep the last fit
  if (w == _width && h == _height) return;
  _width = w;
  _height = h;
  // Before the background step below, which reads the camera's size and the scale of the picture's
  // parent.
  if (Main* m = main.get()) m->ApplyCameraOrthSize();
  const PlayLayout l = ComputePlayLayout(w, h);
  const eng::Camera* cam = eng::Camera::main();
  if (GameObject* hudGo = hud.get()) {
    hudGo->localPosition.x = l.hudX;
    hudGo->localPosition.y = l.hudY;
    hudGo->localScale = {l.hudScale, l.hudScale, 1};
  }
  Arrange(l);
  if (GameObject* layer = popupLayer.get()) layer->localScale = {l.popupScale, l.popupScale, 1};
  if (GameObject* p = preview.get()) {
    const Placement at = PreviewAt(l);
    p->SetPosition({at.at.x, at.at.y, p->position().z});
    p->localScale = {at.scale, at.scale, 1};
  }
  for (const eng::Handle<GameObject>& band : {stageInfo, bonusPanel}) {
    GameObject* go = band.get();
    if (eng::Image* image = go ? go->GetComponent<eng::Image>() : nullptr) {
      image->size.x = PanelWidth(l, kPanelWidth);
    }
  }
  if (GameObject* bg = backgroundPicture.get()) {
    // Centred on the board, it must reach the view's farther edge.
    const GameObject* parent = bg->parent();
    const Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
    const float half = cam ? cam->orthographicSize : l.viewHalfHeight;
    // A unit over, so that rounding never leaves a line of the view uncovered.
    const float halfH = half + std::abs(l.viewCenterY) + 1;
    const float halfW = half * static_cast<float>(w) / static_cast<float>(h) + 1;
    float s = 1;
    // One scale for both axes keeps the picture's proportions, and it never drops below 1. At 1920
    // × 1080 with half 570, view centre 0 and parent scale 1, halfW is about 1014.3, so a picture
    // 641.25 wide needs about 3.16.
    if (backgroundSize.x > 0 && ps.x > 0) s = std::max(s, 2 * halfW / (backgroundSize.x * ps.x));
    if (backgroundSize.y > 0 && ps.y > 0) s = std::max(s, 2 * halfH / (backgroundSize.y * ps.y));
    bg->localScale = {s, s, 1};
  }
}

}  // namespace content
