#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

// Pages of premultiplied RGBA, packed in shelves. The atlas only allocates and queues
// pixels; the renderer owns the GL textures and drains the queue before drawing.
class TextureAtlas {
 public:
  struct Region {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // inside the padding, rows bottom to top
  };
  struct Upload {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> rgba;  // w × h premultiplied RGBA, rows bottom to top
  };

  TextureAtlas(int pageWidth, int pageHeight, int maxPages);

  int pageWidth() const { return _pageWidth; }
  int pageHeight() const { return _pageHeight; }
  int pageCount() const { return static_cast<int>(_pages.size()); }
  // Room for w × h pixels with `pad` spare pixels around them; nullopt when the item is larger
  // than a page or every page allowed is full.
  std::optional<Region> Allocate(int w, int h, int pad);
  // Queues `rgba` (the region grown by `pad` on every side) for upload. Edge pixels of the
  // item are repeated into the padding, so that filtering at the border never reads a
  // neighbour.
  void Put(const Region& region, int pad, const uint8_t* rgba);
  std::vector<Upload>& uploads() { return _uploads; }
  // Forgets every allocation; the next uploads overwrite the old contents.
  void Clear();
  // Grows on each Clear, so that holders of old regions can tell them stale.
  uint32_t generation() const { return _generation; }

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    std::vector<Shelf> shelves;
    int top = 0;
  };
  std::optional<Region> AllocateIn(int page, int w, int h);

  int _pageWidth, _pageHeight, _maxPages;
  std::vector<Page> _pages;
  std::vector<Upload> _uploads;
  uint32_t _generation = 1;
};

}  // namespace eng
