/*
 * Finds what a screen point touches in the UI and passes clicks on. Click and ControlAt take the
 * topmost raycast image at the point and climb its ancestors to a control, while Press acts on a
 * given control directly. Controls lists the usable ones with their screen rectangles.
 */
#include "engine/ui/UiEvents.h"

#include "engine/render/Camera.h"
#include "engine/render/SceneRender.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace eng {

namespace {

Image* TopmostAt(Vec2 pixel) {
  // A screen with no area shows nothing to touch.
  if (Screen::width() <= 0 || Screen::height() <= 0) return nullptr;
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  const Vec3 w = cam->ScreenToWorldPoint(pixel);
  Image* top = nullptr;
  ForEachGraphicInDrawOrder([&](Graphic& g) {
    if (g.kind() != Graphic::Kind::Image) return;
    auto* img = static_cast<Image*>(&g);
    // Images are visited in draw order, so a later hit overwrites an earlier one and the last is
    // on top.
    if (img->raycastTarget && WorldRect(g).Contains(w.x, w.y)) top = img;
  });
  return top;
}

}  // namespace

bool UiEvents::IsOverUi(Vec2 pixel) { return TopmostAt(pixel) != nullptr; }

namespace {

// The object whose Button or Toggle takes a click on `top`: its own, or its nearest
// ancestor's.
GameObject* ControlOf(Image* top) {
  for (GameObject* o = top ? top->gameObject() : nullptr; o; o = o->parent()) {
    // A non-interactable control is still chosen here and its own Click then does nothing, so the
    // press does not pass to an ancestor.
    if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) return o;
    if (auto* t = o->GetComponent<Toggle>(); t && t->isActiveAndEnabled()) return o;
  }
  return nullptr;
}

}  // namespace

bool UiEvents::Click(Vec2 pixel) {
  Image* top = TopmostAt(pixel);
  if (!top) return false;
  if (GameObject* o = ControlOf(top)) Press(o);
  // True even when no control was found: the image itself has taken the click.
  return true;
}

GameObject* UiEvents::ControlAt(Vec2 pixel) { return ControlOf(TopmostAt(pixel)); }

void UiEvents::Press(GameObject* control) {
  if (!control) return;
  if (auto* b = control->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
    b->Click();
  } else if (auto* t = control->GetComponent<Toggle>(); t && t->isActiveAndEnabled()) {
    t->Click();
  }
}

std::vector<UiEvents::Control> UiEvents::Controls() {
  std::vector<Control> out;
  Camera* cam = Camera::main();
  ForEachGraphicInDrawOrder([&](Graphic& g) {
    auto* img = dynamic_cast<Image*>(&g);
    if (!img || !img->raycastTarget) return;
    GameObject* o = g.gameObject();
    auto* b = o->GetComponent<Button>();
    auto* t = o->GetComponent<Toggle>();
    // Unlike a click, the listing drops non-interactable controls and looks only at the image's
    // own object.
    if (b && (!b->isActiveAndEnabled() || !b->interactable)) b = nullptr;
    if (t && (!t->isActiveAndEnabled() || !t->interactable)) t = nullptr;
    if (!b && !t) return;
    Rect r = WorldRect(g);
    Rect px{};
    // Without a camera the rectangle stays all zero, but the control is still listed.
    if (cam) {
      const Vec2 a = cam->WorldToScreenPoint({r.x, r.y, 0});
      const Vec2 c = cam->WorldToScreenPoint({r.x + r.w, r.y + r.h, 0});
      px = {a.x, a.y, c.x - a.x, c.y - a.y};
    }
    out.push_back({o, b ? b->handler : t->handler, b ? b->argument : std::string(), px});
  });
  return out;
}

}  // namespace eng
