/*
 * Packs rectangles into fixed-size pages and queues their pixels for a later upload. Allocate
 * tries the existing pages in order and opens a new one only when none has room; AllocateIn does
 * the search inside a page. Put then takes the region Allocate returned, with the same pad, and
 * appends an Upload. No GL call happens here.
 */
#include "engine/desktop/TextureAtlas.h"

#include <algorithm>
#include <cstring>

namespace eng {

TextureAtlas::TextureAtlas(int pageWidth, int pageHeight, int maxPages)
    : _pageWidth(std::max(16, pageWidth)),
      _pageHeight(std::max(16, pageHeight)),
      _maxPages(std::max(1, maxPages)) {}

// Sizes here already include padding. An item 30 high fits shelves 30 to 42 high (30 + 10 + 2);
// otherwise a new shelf opens at the page's top.
std::optional<TextureAtlas::Region> TextureAtlas::AllocateIn(int page, int w, int h) {
  Page& p = _pages[page];
  // The lowest shelf that takes the item without wasting more than a third of its height.
  Shelf* best = nullptr;
  for (Shelf& s : p.shelves) {
    if (s.height >= h && s.height <= h + h / 3 + 2 && s.x + w <= _pageWidth) {
      if (!best || s.height < best->height) best = &s;
    }
  }
  if (!best) {
    if (p.top + h > _pageHeight) return std::nullopt;
    p.shelves.push_back({p.top, h, 0});
    p.top += h;
    best = &p.shelves.back();
  }
  Region r{page, best->x, best->y, w, h};
  best->x += w;
  return r;
}

std::optional<TextureAtlas::Region> TextureAtlas::Allocate(int w, int h, int pad) {
  if (w <= 0 || h <= 0 || pad < 0) return std::nullopt;
  const int pw = w + 2 * pad, ph = h + 2 * pad;
  if (pw > _pageWidth || ph > _pageHeight) return std::nullopt;
  for (int i = 0; i < pageCount(); ++i) {
    if (auto r = AllocateIn(i, pw, ph)) {
      // The caller's region excludes the padding, so shift it inwards and restore the unpadded
      // size.
      r->x += pad;
      r->y += pad;
      r->w = w;
      r->h = h;
      return r;
    }
  }
  if (pageCount() >= _maxPages) return std::nullopt;
  _pages.emplace_back();
  auto r = AllocateIn(pageCount() - 1, pw, ph);
  if (!r) return std::nullopt;
  r->x += pad;
  r->y += pad;
  r->w = w;
  r->h = h;
  return r;
}

void TextureAtlas::Put(const Region& region, int pad, const uint8_t* rgba) {
  Upload u;
  u.page = region.page;
  u.x = region.x - pad;
  u.y = region.y - pad;
  u.w = region.w + 2 * pad;
  u.h = region.h + 2 * pad;
  u.rgba.resize(static_cast<size_t>(u.w) * u.h * 4);
  for (int y = 0; y < u.h; ++y) {
    // Clamping repeats edges: with pad 2 and height 10, rows 0 to 2 read source row 0.
    const int sy = std::clamp(y - pad, 0, region.h - 1);
    for (int x = 0; x < u.w; ++x) {
      const int sx = std::clamp(x - pad, 0, region.w - 1);
      std::memcpy(&u.rgba[(static_cast<size_t>(y) * u.w + x) * 4],
                  &rgba[(static_cast<size_t>(sy) * region.w + sx) * 4], 4);
    }
  }
  _uploads.push_back(std::move(u));
}

void TextureAtlas::Clear() {
  _pages.clear();
  _uploads.clear();
  ++_generation;
}

}  // namespace eng
