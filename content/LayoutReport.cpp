#include "content/LayoutReport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Art.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRender.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiFocus.h"
#include "frontend/PopupManager.h"
#include "frontend/UIManager.h"
#include "sdk/overlay/PlatformOverlay.h"

namespace content {

namespace {

double Round(double v) { return std::round(v * 1e6) / 1e6; }

// The popup an object belongs to (the one the presenters show, or the settings popup), or
// "scene".
std::string GroupOf(const eng::GameObject* o) {
  const eng::GameObject* modal =
      sdk::PlatformOverlay::Exists() ? sdk::PlatformOverlay::Get().TopModalRoot() : nullptr;
  for (const eng::GameObject* p = o; p; p = p->parent()) {
    if (p == modal) return "platform";
  }
  const PopupManager* pm = PopupManager::instance.get();
  const UIManager* ui = UIManager::ui_instance.get();
  const eng::GameObject* popup = pm ? pm->currentPopup.get() : nullptr;
  const eng::GameObject* settings = ui ? ui->currentPop.get() : nullptr;
  for (; o; o = o->parent()) {
    if (o == popup || o == settings) return o->name;
  }
  return "scene";
}

const char* AlignName(eng::TextAlign a) {
  switch (a) {
    case eng::TextAlign::Left:
      return "left";
    case eng::TextAlign::Right:
      return "right";
    case eng::TextAlign::Center:
      break;
  }
  return "center";
}

// The control a label belongs to (a caption on its button): its nearest such ancestor.
const eng::GameObject* ControlOf(const eng::GameObject* o) {
  for (; o; o = o->parent()) {
    if (o->GetComponent<eng::Button>() || o->GetComponent<eng::Toggle>()) return o;
  }
  return nullptr;
}

// Every text drawn now and every control, with their screen boxes (pixels, origin
// bottom-left), font sizes, colours and the popup they belong to, so that a screenshot can
// be checked for contrast and overlap where they are.
// Capital height of the text font as a share of its size (as the legibility script has it).
constexpr float kCapShare = 0.729f * 0.859f;

}  // namespace

nlohmann::json LayoutReport() {
  using Json = nlohmann::json;
  Json out = Json::object();
  const eng::Camera* cam = eng::Camera::main();
  const float ppu = cam && cam->orthographicSize > 0
                        ? static_cast<float>(eng::Screen::height()) / (2 * cam->orthographicSize)
                        : 0;
  const auto pixels = [cam](const eng::Rect& r) -> nlohmann::json {
    if (!cam) return nullptr;
    const eng::Vec2 a = cam->WorldToScreenPoint({r.x, r.y, 0});
    const eng::Vec2 b = cam->WorldToScreenPoint({r.x + r.w, r.y + r.h, 0});
    return {Round(a.x), Round(a.y), Round(b.x - a.x), Round(b.y - a.y)};
  };
  const auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  Json texts = Json::array();
  eng::ForEachGraphicInDrawOrder([&](eng::Graphic& g) {
    if (g.kind() == eng::Graphic::Kind::Image || g.kind() == eng::Graphic::Kind::Sprite) {
      // Words drawn into a picture, measured as a text whose letters are the white rim
      // around their fill: its rect is the capitals' band of the picture.
      const eng::Sprite* sprite = g.kind() == eng::Graphic::Kind::Image
                                      ? static_cast<const eng::Image&>(g).sprite
                                      : static_cast<const eng::SpriteRenderer&>(g).sprite;
      const art::PictureWords* words = art::WordsOf(sprite);
      const eng::GameObject* o = g.gameObject();
      if (!words || !(g.color.a > 0) || !o->activeInHierarchy()) return;
      const eng::Rect r = eng::WorldRect(g);
      // At rest out of the view (a result banner waiting above it): not on the screen.
      if (cam) {
        const float hh = cam->orthographicSize, hw = cam->halfWidth();
        const eng::Vec3 c = cam->gameObject()->position();
        if (r.x > c.x + hw || r.x + r.w < c.x - hw || r.y > c.y + hh || r.y + r.h < c.y - hh) {
          return;
        }
      }
      const float top = r.y + r.h * (1 - words->capTop),
                  bottom = r.y + r.h * (1 - words->capBottom);
      const eng::Rect band{r.x, bottom, r.w, top - bottom};
      texts.push_back({{"name", o->name},
                       {"text", words->text},
                       {"rect", pixels(band)},
                       {"fontPx", Round(band.h * ppu / kCapShare)},
                       {"capPx", Round(band.h * ppu)},
                       {"color", {255, 255, 255, 255}},
                       {"align", "center"},
                       {"copy", false},
                       {"picture", true},
                       {"outline", {words->outline.r, words->outline.g, words->outline.b}},
                       {"control", nullptr},
                       {"group", GroupOf(o)}});
      return;
    }
    if (g.kind() != eng::Graphic::Kind::Text) return;
    const auto& t = static_cast<const eng::Text&>(g);
    const eng::GameObject* o = t.gameObject();
    if (t.text.empty() || !(t.color.a > 0) || !o->activeInHierarchy()) return;
    const eng::GameObject* control = ControlOf(o);
    texts.push_back(
        {{"name", o->name},
         {"text", t.text},
         {"rect", pixels(eng::WorldRect(t))},
         {"fontPx", Round(t.fontSize * o->lossyScale().y * ppu)},
         {"color", {byte(t.color.r), byte(t.color.g), byte(t.color.b), byte(t.color.a)}},
         {"align", AlignName(t.alignment)},
         {"copy", o->name == "Outline" || o->name == "Shadow"},
         {"control", control ? Json(control->name) : Json(nullptr)},
         {"group", GroupOf(o)}});
  });
  Json controls = Json::array();
  for (const auto& c : eng::UiEvents::Controls()) {
    controls.push_back(
        {{"name", c.object->name},
         {"handler", c.handler},
         {"rect", {Round(c.screen.x), Round(c.screen.y), Round(c.screen.w), Round(c.screen.h)}},
         {"group", GroupOf(c.object)}});
  }
  // The keyboard's marks: the focus frame around the focused control (drawn just outside
  // its rectangle) and the board's cursor, for measuring how they stand out.
  Json frames = Json::array();
  eng::Rect focus{};
  if (eng::UiFocus::focusedRect(focus)) {
    frames.push_back({{"name", "focus"},
                      {"rect", {Round(focus.x), Round(focus.y), Round(focus.w), Round(focus.h)}}});
  }
  if (const eng::GameObject* cursor = eng::World::Get().Find("BoardCursor")) {
    const eng::GameObject* frame = cursor->Find("Frame");
    const eng::Graphic* g = frame ? frame->GetComponent<eng::SpriteRenderer>() : nullptr;
    if (g && cursor->activeInHierarchy()) {
      frames.push_back({{"name", "cursor"}, {"rect", pixels(eng::WorldRect(*g))}});
    }
  }
  out["frames"] = std::move(frames);
  out["screen"] = {eng::Screen::width(), eng::Screen::height()};
  out["texts"] = std::move(texts);
  out["controls"] = std::move(controls);
  return out;
}

}  // namespace content
