#include "content/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "content/Art.h"
#include "engine/render/Gui.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/UiFocus.h"

namespace content {

namespace {

// The strips lie outside r. The top and bottom ones run t past both sides to fill the corners, so
// no strips overlap and a translucent colour stays even.
void Frame(eng::Rect r, float t, eng::Color color) {
  const eng::Sprite* white = art::White();
  eng::Gui::color = color;
  eng::Gui::DrawTexture({r.x - t, r.y - t, r.w + 2 * t, t}, white);
  eng::Gui::DrawTexture({r.x - t, r.y + r.h, r.w + 2 * t, t}, white);
  eng::Gui::DrawTexture({r.x - t, r.y, t, r.h}, white);
  eng::Gui::DrawTexture({r.x + r.w, r.y, t, r.h}, white);
}

}  // namespace

void FocusRing::OnGUI() {
  if (eng::Gui::pass() != eng::Gui::Pass::Repaint) return;
  eng::Rect r{};
  if (!eng::UiFocus::focusedRect(r)) return;
  if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
  if (r.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
  // Each of its two colours at least 3 px wide (4 on a 960 px window), thicker on large
  // screens: the yellow shows on dark controls, the dark rim on light ones.
  const float t = std::max(3.0f, std::round(static_cast<float>(eng::Screen::height()) / 220.0f));
  eng::Gui::depth = kDepth;
  Frame({r.x - t, r.y - t, r.w + 2 * t, r.h + 2 * t}, t, eng::Color{0.09f, 0.10f, 0.28f, 0.95f});
  Frame(r, t, eng::Color::FromBytes(art::kFocus.r, art::kFocus.g, art::kFocus.b));
  eng::Gui::color = eng::Color{};
}

void FocusRing::Create() {
  eng::World& world = eng::World::Get();
  eng::GameObject* host = world.Create("FocusRing");
  world.DontDestroyOnLoad(host);
  host->AddComponent<FocusRing>();
}

}  // namespace content
