#include "engine/render/SceneRender.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/Gui.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

struct Entry {
  Graphic* g;
  int layer, order;
  uint32_t seq;
};

void Collect(GameObject* obj, std::vector<Entry>& out) {
  if (!obj->alive() || !obj->activeSelf()) return;
  for (const auto& c : obj->components()) {
    Graphic* g = c->AsGraphic();
    if (g && g->enabled() && g->alive()) {
      out.push_back({g, static_cast<int>(g->sortingLayer), g->sortingOrder,
                     static_cast<uint32_t>(out.size())});
    }
  }
  for (GameObject* child : obj->children()) Collect(child, out);
}

std::vector<Entry>& Scratch() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void ForEachGraphicInDrawOrder(const std::function<void(Graphic&)>& fn) {
  std::vector<Entry> entries;
  for (GameObject* root : World::Get().Roots()) Collect(root, entries);
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  for (const Entry& e : entries) fn(*e.g);
}

Rect WorldRect(const Graphic& g) {
  const GameObject* o = g.gameObject();
  const Vec3 p = o->position();
  const Vec3 s = o->lossyScale();
  const float w = g.size.x * s.x, h = g.size.y * s.y;
  return {p.x - w * 0.5f, p.y - h * 0.5f, w, h};
}

void BuildDrawList(DrawList& list) {
  list.Clear();
  list.screenWidth = Screen::width();
  list.screenHeight = Screen::height();
  if (Camera* cam = Camera::main()) {
    const Vec3 c = cam->gameObject()->position();
    list.cameraCenter = {c.x, c.y};
    list.orthographicSize = cam->orthographicSize;
    list.clearColor = cam->backgroundColor;
  }
  std::vector<Entry>& entries = Scratch();
  entries.clear();
  for (GameObject* root : World::Get().Roots()) Collect(root, entries);
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  for (const Entry& e : entries) {
    Graphic& g = *e.g;
    DrawItem item;
    item.layer = g.sortingLayer;
    item.order = g.sortingOrder;
    item.color = g.color;
    item.objectIndex = g.gameObject()->id().index;
    if (g.kind() == Graphic::Kind::Particles) {
      auto* ps = static_cast<ParticleSystem*>(&g);
      item.kind = DrawItem::Kind::Particle;
      item.sprite = ps->sprite;
      for (const auto& p : ps->particles()) {
        item.center = p.position;
        item.size = {p.size, p.size};
        item.color = {p.color.r * g.color.r, p.color.g * g.color.g, p.color.b * g.color.b,
                      p.color.a * g.color.a};
        list.items.push_back(item);
      }
      continue;
    }
    if (item.color.a <= 0) continue;
    const Rect r = WorldRect(g);
    item.center = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    item.size = {r.w, r.h};
    if (g.kind() == Graphic::Kind::Text) {
      auto* t = static_cast<Text*>(&g);
      if (t->text.empty()) continue;
      item.kind = DrawItem::Kind::Text;
      item.text = &t->text;
      item.fontSize = t->fontSize * g.gameObject()->lossyScale().y;
      item.align = t->alignment;
      item.bold = t->bold;
    } else if (g.kind() == Graphic::Kind::Image) {
      item.sprite = static_cast<Image*>(&g)->sprite;
    } else {
      auto* sr = static_cast<SpriteRenderer*>(&g);
      if (!sr->sprite) continue;
      item.sprite = sr->sprite;
    }
    list.items.push_back(item);
  }
  // GUI textures: higher depth first, so that lower depth ends on top.
  std::vector<Gui::Texture> gui = Gui::textures();
  std::stable_sort(gui.begin(), gui.end(),
                   [](const Gui::Texture& a, const Gui::Texture& b) { return a.depth > b.depth; });
  for (const Gui::Texture& t : gui) {
    DrawItem item;
    item.kind = DrawItem::Kind::Gui;
    item.layer = SortingLayer::UI;
    item.sprite = t.sprite;
    item.center = {t.rect.x + t.rect.w * 0.5f, t.rect.y + t.rect.h * 0.5f};
    item.size = {t.rect.w, t.rect.h};
    item.color = t.color;
    list.items.push_back(item);
  }
}

uint64_t DrawList::Digest() const {
  // Word-wise: this runs every frame to decide whether anything needs drawing.
  uint64_t h = 1469598103934665603ull;
  auto word = [&h](uint64_t w) {
    h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
  };
  auto mix = [&word](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    while (n >= 8) {
      uint64_t w;
      std::memcpy(&w, b, 8);
      word(w);
      b += 8;
      n -= 8;
    }
    uint64_t tail = n;
    for (size_t i = 0; i < n; ++i) tail = (tail << 8) | b[i];
    word(tail);
  };
  auto pair = [](float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return (uint64_t{x} << 32) | y;
  };
  word((uint64_t{static_cast<uint32_t>(screenWidth)} << 32) | static_cast<uint32_t>(screenHeight));
  word(pair(cameraCenter.x, cameraCenter.y));
  word(pair(orthographicSize, 0));
  for (const DrawItem& it : items) {
    const uint32_t sid = it.sprite ? it.sprite->id() : 0;
    word((uint64_t{sid} << 8) | static_cast<uint64_t>(it.kind));
    word(pair(it.center.x, it.center.y));
    word(pair(it.size.x, it.size.y));
    word(pair(it.color.r, it.color.g));
    word(pair(it.color.b, it.color.a));
    if (it.text) mix(it.text->data(), it.text->size());
  }
  return h;
}

}  // namespace eng
