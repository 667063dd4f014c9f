#include "engine/render/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng {

namespace {

uint64_t Mix(uint64_t h, uint64_t w) {
  h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

uint64_t Bits(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return (uint64_t{x} << 32) | y;
}

uint64_t HashBytes(uint64_t h, const std::string& s) {
  const char* p = s.data();
  size_t n = s.size();
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = Mix(h, w);
    p += 8;
    n -= 8;
  }
  uint64_t tail = s.size();
  for (size_t i = 0; i < n; ++i) tail = (tail << 8) | static_cast<unsigned char>(p[i]);
  return Mix(h, tail);
}

// Upper bounds of a text's extent without its font: no glyph of the game's fonts advances
// more than kMaxAdvance line heights or reaches further than kMaxReach line heights above or
// below its line, and lines break only at newlines and, past the box's width, at spaces.
constexpr float kMaxAdvance = 1.25f, kMaxReach = 0.35f, kMaxOverhang = 0.1f;

struct TextExtent {
  int longestLine = 0, longestWord = 0;
  int lines = 1;   // at most, when every space may break
  int breaks = 0;  // newlines
};

TextExtent Measure(const std::string& s) {
  TextExtent e;
  int line = 0, word = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte of a code point
    if (c == '\n') {
      ++e.lines;
      ++e.breaks;
      line = word = 0;
      continue;
    }
    ++line;
    if (c == ' ' || c == '\t') {
      ++e.lines;  // a possible wrap
      word = 0;
    } else {
      e.longestWord = std::max(e.longestWord, ++word);
    }
    e.longestLine = std::max(e.longestLine, line);
  }
  return e;
}

int64_t Waste(const PixelRect& a, const PixelRect& b) {
  const PixelRect u = PixelRect::Union(a, b);
  return u.area() - a.area() - b.area() + PixelRect::Intersection(a, b).area();
}

}  // namespace

PixelRect DamageTracker::Cover(float x0, float y0, float x1, float y1) {
  if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return {};
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // Far outside any screen is as good as at its edge: clipping keeps what can be seen.
  static constexpr float kFar = 1 << 28;
  auto whole = [](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
  const int ix0 = whole(std::floor(x0)) - 1, iy0 = whole(std::floor(y0)) - 1;
  const int ix1 = whole(std::ceil(x1)) + 1, iy1 = whole(std::ceil(y1)) + 1;
  return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

PixelRect DamageTracker::ItemBounds(const DrawList& list, const DrawItem& it, float ppu) {
  if (!(it.color.a > 0)) return {};
  if (it.kind == DrawItem::Kind::Gui) {
    const float x0 = it.center.x - it.size.x * 0.5f, y0 = it.center.y - it.size.y * 0.5f;
    return Cover(x0, y0, x0 + it.size.x, y0 + it.size.y);
  }
  if (!(ppu > 0)) return {};
  const Vec2 c = list.ToScreen(it.center, ppu);
  const float hx = std::abs(it.size.x) * 0.5f * ppu, hy = std::abs(it.size.y) * 0.5f * ppu;
  if (it.kind == DrawItem::Kind::Text) {
    if (!it.text || it.text->empty()) return {};
    const TextExtent e = Measure(*it.text);
    const float px = std::abs(it.fontSize) * ppu, advance = px * kMaxAdvance;
    const float box = std::abs(it.size.x) * ppu;
    // Lines break only past the box's width: text that fits stays on its lines, text that
    // does not may break at any space but no line is wider than the box or its longest word.
    const bool fits = !(it.size.x * ppu > 0) || e.longestLine * advance <= box;
    const float width = fits ? e.longestLine * advance : std::max(box, e.longestWord * advance);
    const int lines = fits ? e.breaks + 1 : e.lines;
    const float height = (static_cast<float>(lines) + 2 * kMaxReach) * px;
    float x0 = c.x - width * 0.5f, x1 = c.x + width * 0.5f;
    if (it.align == TextAlign::Left) x0 = c.x - box * 0.5f, x1 = x0 + width;
    if (it.align == TextAlign::Right) x1 = c.x + box * 0.5f, x0 = x1 - width;
    // Glyph bitmaps reach a little past their advance, carry a pixel of border and land on
    // whole pixels.
    const float side = 2 + kMaxOverhang * px;
    return Cover(x0 - side, c.y - height * 0.5f - 2, x1 + side, c.y + height * 0.5f + 2);
  }
  return Cover(c.x - hx, c.y - hy, c.x + hx, c.y + hy);
}

void DamageTracker::Collect(const DrawList& list, std::vector<Entry>& out) const {
  out.clear();
  const float ppu = list.PixelsPerUnit();
  const PixelRect screen{0, 0, list.screenWidth, list.screenHeight};
  for (const DrawItem& it : list.items) {
    PixelRect box;
    if (!(it.color.a > 0) || !_source || !_source->ItemBounds(list, it, ppu, box)) {
      box = ItemBounds(list, it, ppu);
    }
    box = PixelRect::Intersection(box, screen);
    if (box.empty()) continue;
    uint64_t k = Mix(0x243f6a8885a308d3ull, (uint64_t{it.sprite ? it.sprite->id() : 0} << 8) |
                                                static_cast<uint64_t>(it.kind));
    k = Mix(k, Bits(it.center.x, it.center.y));
    k = Mix(k, Bits(it.size.x, it.size.y));
    k = Mix(k, Bits(it.color.r, it.color.g));
    k = Mix(k, Bits(it.color.b, it.color.a));
    if (it.kind == DrawItem::Kind::Text) {
      k = Mix(k, Bits(it.fontSize, static_cast<float>(it.align) + (it.bold ? 8.0f : 0.0f)));
      k = HashBytes(k, *it.text);
    }
    out.push_back({k, box});
  }
}

void DamageTracker::Track(const DrawList& list) {
  uint64_t view = Mix(Mix(0, (uint64_t{static_cast<uint32_t>(list.screenWidth)} << 32) |
                                 static_cast<uint32_t>(list.screenHeight)),
                      Bits(list.cameraCenter.x, list.cameraCenter.y));
  view = Mix(view, Bits(list.orthographicSize, list.clearColor.a));
  view = Mix(view, Bits(list.clearColor.r, list.clearColor.g));
  view = Mix(view, Bits(list.clearColor.b, 0));

  Collect(list, _next);
  // Worked out in the slot after the newest; a frame that changes nothing takes no slot, so
  // that the history counts pictures, as buffer ages do.
  const int slot = (_head + 1) % kHistory;
  Frame& f = _frames[slot];
  f.rects.clear();
  f.full = !_valid || view != _lastView;
  if (f.full) {
    if (list.screenWidth > 0 && list.screenHeight > 0) {
      f.rects.push_back({0, 0, list.screenWidth, list.screenHeight});
    }
  } else {
    // Items that are the same in both lists and in the same order leave their pixels as they
    // were; everything else damages its box. Matching runs forward through the old list only,
    // so that matched items keep their order, which is what makes the rest of the screen
    // come out the same.
    _byKey.clear();
    for (uint32_t i = 0; i < _last.size(); ++i) _byKey.emplace_back(_last[i].key, i);
    std::sort(_byKey.begin(), _byKey.end());
    _matched.assign(_last.size(), 0);
    size_t cursor = 0;  // old items before this are matched or passed over
    for (const Entry& e : _next) {
      size_t found = SIZE_MAX;
      if (cursor < _last.size() && _last[cursor].key == e.key) {
        found = cursor;
      } else {
        auto it = std::lower_bound(_byKey.begin(), _byKey.end(),
                                   std::make_pair(e.key, static_cast<uint32_t>(cursor)));
        if (it != _byKey.end() && it->first == e.key) found = it->second;
      }
      if (found == SIZE_MAX) {
        AddRect(f.rects, e.box);
        continue;
      }
      _matched[found] = 1;
      cursor = found + 1;
    }
    for (size_t i = 0; i < _last.size(); ++i) {
      if (!_matched[i]) AddRect(f.rects, _last[i].box);
    }
  }
  _noChange = !f.full && f.rects.empty();
  if (!_noChange) {
    _head = slot;
    _tracked = f.full ? 0 : std::min(_tracked + 1, kHistory);
  }
  _last.swap(_next);
  _lastView = view;
  _screen = {0, 0, std::max(list.screenWidth, 0), std::max(list.screenHeight, 0)};
  _valid = true;
}

void DamageTracker::RepaintFor(int age, std::vector<PixelRect>& out) const {
  out.clear();
  if (age < 1 || age > _tracked) {
    if (!_screen.empty()) out.push_back(_screen);
    return;
  }
  for (int i = 0; i < age; ++i) {
    const Frame& f = _frames[(_head - i + kHistory) % kHistory];
    for (const PixelRect& r : f.rects) AddRect(out, r);
  }
}

int64_t DamageTracker::ChangedArea() const {
  int64_t sum = 0;
  for (const PixelRect& r : changed()) sum += r.area();
  return sum;
}

void DamageTracker::AddRect(std::vector<PixelRect>& rects, PixelRect r) {
  if (r.empty()) return;
  // Merging with one neighbour can bring the result next to another: go round again.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size(); ++i) {
      const PixelRect& o = rects[i];
      if (o.Contains(r)) return;
      const int64_t waste = Waste(o, r);
      // Worth a merge when the union adds little area: a pass of its own costs the renderer
      // and the window system about what a few hundred pixels cost (bench/desktop measures
      // both). A share of the union is not the measure: scattered sparks would grow into one
      // rectangle over all of them.
      if (r.Contains(o) || waste <= kMergeWaste) {
        r = PixelRect::Union(o, r);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  rects.push_back(r);
  while (rects.size() > static_cast<size_t>(kMaxRects)) {
    size_t bi = 0, bj = 1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const int64_t w = Waste(rects[i], rects[j]);
        if (w < best) best = w, bi = i, bj = j;
      }
    }
    rects[bi] = PixelRect::Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

}  // namespace eng
