/*
 * Turns the scene tree into a flat, ordered list of things to draw. Collect walks each root and
 * gathers the live, enabled graphics, SortForDrawing orders them, and the result either goes to a
 * callback or becomes the items of a DrawList, with the recorded GUI textures on top.
 * BuildDrawList reads those textures as they stand, so the GUI's repaint pass has to run before
 * it. Working buffers are static and reused between calls, so this code belongs on one thread.
 */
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
  // The object's world position and scale, worked out on the way down the tree with the
  // same arithmetic as GameObject::position() and lossyScale(), so that the values are the
  // same to the bit; asking the object would walk up its parents for every graphic.
  Vec3 position, scale;
};

void Collect(GameObject* obj, std::vector<Entry>& out, const GameObject* parent, Vec3 parentPos,
             Vec3 parentScale) {
  // Returning here drops the whole subtree, so children of an inactive object are not drawn even
  // if they are active themselves.
  if (!obj->alive() || !obj->activeSelf()) return;
  const Vec3 pos =
      parent ? parentPos + Vec3::Scale(parentScale, obj->localPosition) : obj->localPosition;
  const Vec3 scale = obj->lossyScale();
  for (const auto& c : obj->components()) {
    Graphic* g = c->AsGraphic();
    if (g && g->enabled() && g->alive()) {
      // The vector is shared by all roots, so its size before the push numbers the graphics in
      // tree order across the whole scene.
      out.push_back({g, static_cast<int>(g->sortingLayer), g->sortingOrder,
                     static_cast<uint32_t>(out.size()), pos, scale});
    }
  }
  for (GameObject* child : obj->children()) Collect(child, out, obj, pos, scale);
}

// Starts at a root: with a null parent the two empty vectors are not read.
void Collect(GameObject* root, std::vector<Entry>& out) { Collect(root, out, nullptr, {}, {}); }

Rect RectAt(const Graphic& g, Vec3 p, Vec3 s) {
  const float w = g.size.x * s.x, h = g.size.y * s.y;
  return {p.x - w * 0.5f, p.y - h * 0.5f, w, h};
}

// By layer, then order, keeping the tree order among equals. A scene uses only a handful of
// (layer, order) pairs, so this counts entries into one bucket per pair instead of comparing
// them; with more pairs than that it falls back on a sort.
void SortForDrawing(std::vector<Entry>& entries) {
  constexpr size_t kMaxKeys = 16;
  struct Key {
    int layer, order;
  };
  Key keys[kMaxKeys];
  size_t keyCount = 0;
  static std::vector<uint8_t> bucketOf;
  bucketOf.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    size_t k = 0;
    while (k < keyCount && (keys[k].layer != e.layer || keys[k].order != e.order)) ++k;
    if (k == keyCount) {
      if (keyCount == kMaxKeys) {
        // std::sort may reorder equals, so the comparison ends on seq to keep tree order. Entries
        // have not been moved yet at this point, so giving up on the buckets halfway loses
        // nothing.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
          if (a.layer != b.layer) return a.layer < b.layer;
          if (a.order != b.order) return a.order < b.order;
          return a.seq < b.seq;
        });
        return;
      }
      keys[keyCount++] = {e.layer, e.order};
    }
    // k is below kMaxKeys here, so it fits in a byte.
    bucketOf[i] = static_cast<uint8_t>(k);
  }
  // Rank the keys, then place every entry after all entries of lower-ranked keys.
  size_t rank[kMaxKeys];
  // A key's rank is the number of keys drawn before it. Keys are distinct, so the ranks are 0 to
  // keyCount - 1 without gaps or ties.
  for (size_t k = 0; k < keyCount; ++k) {
    size_t r = 0;
    for (size_t j = 0; j < keyCount; ++j) {
      const bool before = keys[j].layer != keys[k].layer ? keys[j].layer < keys[k].layer
                                                         : keys[j].order < keys[k].order;
      r += before;
    }
    rank[k] = r;
  }
  size_t count[kMaxKeys] = {};
  for (size_t i = 0; i < entries.size(); ++i) ++count[rank[bucketOf[i]]];
  // Each rank's first slot is the sum of the counts before it: counts of 3, 2 and 4 start at 0, 3
  // and 5.
  size_t start[kMaxKeys];
  size_t sum = 0;
  for (size_t r = 0; r < keyCount; ++r) {
    start[r] = sum;
    sum += count[r];
  }
  static std::vector<Entry> sorted;
  sorted.resize(entries.size());
  // Walking forward and advancing the slot after each placement keeps equal keys in tree order.
  for (size_t i = 0; i < entries.size(); ++i) sorted[start[rank[bucketOf[i]]]++] = entries[i];
  // The swap hands the old storage to `sorted`, to be reused by the next call.
  entries.swap(sorted);
}

std::vector<Entry>& Scratch() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void ForEachGraphicInDrawOrder(const std::function<void(Graphic&)>& fn) {
  // A click asks this once per tap; its list is kept for the next call unless `fn` itself
  // comes back here.
  static std::vector<Entry> kept;
  static bool inUse = false;
  std::vector<Entry> local;
  std::vector<Entry>& entries = inUse ? local : kept;
  // Only the outermost call clears the flag; a nested one clearing it would let a later nested
  // call overwrite the list still being walked.
  const bool outer = !inUse;
  inUse = true;
  entries.clear();
  World::Get().ForEachRoot([&](GameObject* root) { Collect(root, entries); });
  SortForDrawing(entries);
  for (const Entry& e : entries) fn(*e.g);
  if (outer) inUse = false;
}

Rect WorldRect(const Graphic& g) {
  const GameObject* o = g.gameObject();
  return RectAt(g, o->position(), o->lossyScale());
}

void BuildDrawList(DrawList& list) {
  list.Clear();
  list.screenWidth = Screen::width();
  list.screenHeight = Screen::height();
  // Clear() empties only the items, so without a camera the list keeps the view and clear colour
  // it already had.
  if (Camera* cam = Camera::main()) {
    const Vec3 c = cam->gameObject()->position();
    list.cameraCenter = {c.x, c.y};
    list.orthographicSize = cam->orthographicSize;
    list.clearColor = cam->backgroundColor;
  }
  std::vector<Entry>& entries = Scratch();
  entries.clear();
  World::Get().ForEachRoot([&](GameObject* root) { Collect(root, entries); });
  SortForDrawing(entries);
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
      // Particle positions are already in world units, so the object's position and scale are not
      // applied. One item is reused, carrying layer, order and sprite over to each copy.
      for (const auto& p : ps->particles()) {
        item.center = p.position;
        item.size = {p.size, p.size};
        item.color = {p.color.r * g.color.r, p.color.g * g.color.g, p.color.b * g.color.b,
                      p.color.a * g.color.a};
        list.items.push_back(item);
      }
      continue;
    }
    // Particles have left the loop body by now, so this tests the tint of the other kinds.
    if (item.color.a <= 0) continue;
    const Rect r = RectAt(g, e.position, e.scale);
    item.center = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    item.size = {r.w, r.h};
    if (g.kind() == Graphic::Kind::Text) {
      auto* t = static_cast<Text*>(&g);
      if (t->text.empty()) continue;
      item.kind = DrawItem::Kind::Text;
      // The list points at the component's own string, so it must not be read after that Text is
      // destroyed.
      item.text = &t->text;
      item.fontSize = t->fontSize * e.scale.y;
      item.align = t->alignment;
      item.bold = t->bold;
    } else if (g.kind() == Graphic::Kind::Image) {
      // An image without a sprite stays in the list as a plain coloured quad, whereas a
      // SpriteRenderer without one is skipped below.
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
  // Stability keeps textures of equal depth in the order they were drawn: depths 0, 5, 0 become 5,
  // then the two zeros, the later one on top.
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
    // Starting from the number of leftover bytes tells a short tail from one padded with zero
    // bytes: "ab" gives 0x026162. At most 7 bytes follow, so the count is not shifted out.
    uint64_t tail = n;
    for (size_t i = 0; i < n; ++i) tail = (tail << 8) | b[i];
    word(tail);
  };
  // Packs the exact bit patterns, so even the smallest change in a float changes the word.
  auto pair = [](float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return (uint64_t{x} << 32) | y;
  };
  // The cast to 32 bits unsigned stops a negative height from spreading its sign into the width's
  // half.
  word((uint64_t{static_cast<uint32_t>(screenWidth)} << 32) | static_cast<uint32_t>(screenHeight));
  word(pair(cameraCenter.x, cameraCenter.y));
  word(pair(orthographicSize, 0));
  for (const DrawItem& it : items) {
    const uint32_t sid = it.sprite ? it.sprite->id() : 0;
    // The shift leaves the low byte for the kind, so a sprite and a GUI texture with the same
    // picture differ.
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
