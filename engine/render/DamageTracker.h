#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/PixelRect.h"

namespace eng {

// What a renderer knows of the pixels it draws for an item: the glyphs a text really lays out,
// the visible part of a picture. Better than the estimate of DamageTracker::ItemBounds, which
// knows neither fonts nor pixels.
class ItemBoundsSource {
 public:
  virtual ~ItemBoundsSource() = default;
  // True with `out` a box holding every pixel the renderer draws for `item` (empty: none);
  // false when it cannot tell, and the estimate is used.
  virtual bool ItemBounds(const DrawList& list, const DrawItem& item, float ppu,
                          PixelRect& out) = 0;
};

// Works out from the draw lists alone which screen rectangles a frame changes, so that a
// backend repaints only those. An item that moved, appeared, disappeared or changed its
// picture, tint, text or place in the order damages its old and its new box; a change of
// screen size, camera or clear colour damages everything. Keeps the damage of the last few
// frames, for buffers that hold an older picture than the last one.
class DamageTracker {
 public:
  static constexpr int kMaxRects = 24;         // more get merged: each costs the renderer a pass
  static constexpr int64_t kMergeWaste = 512;  // pixels a merge may add that did not change
  static constexpr int kHistory = 4;           // frames of damage kept (buffer ages 1..4)

  // Compares `list` with the list of the last call and records what changed. Call it once
  // for every frame that is drawn.
  void Track(const DrawList& list);
  // Where the boxes of items come from (none: the estimate of ItemBounds). Not owned.
  void SetBoundsSource(ItemBoundsSource* source) { _source = source; }
  // The next frame tracked changes everything (a resize, an exposed or lost window).
  void Invalidate() { _valid = false; }

  // What to repaint in a buffer that holds the picture of `age` frames back (1: the frame
  // before the one just tracked). An age of 0 (unknown) or beyond the history: the whole
  // screen. Rectangles are clipped to the screen; none when nothing changed.
  void RepaintFor(int age, std::vector<PixelRect>& out) const;
  // The change of the frame just tracked alone (what the window system must show anew).
  const std::vector<PixelRect>& changed() const { return _noChange ? _none : _frames[_head].rects; }
  // True when the frame just tracked changed everything.
  bool fullFrame() const { return !_noChange && _frames[_head].full; }
  int64_t ChangedArea() const;

  // Adds `r` to a small set of rectangles covering at least their union, merging where the
  // merge wastes little or the set would grow past kMaxRects.
  static void AddRect(std::vector<PixelRect>& rects, PixelRect r);
  // A box sure to hold every pixel the renderer draws for `item` (empty: draws nothing).
  static PixelRect ItemBounds(const DrawList& list, const DrawItem& item, float ppu);
  // The whole pixels around a box of float pixels, one more on each side for the renderer's
  // rounding of corners to whole pixels (empty for a box holding NaN).
  static PixelRect Cover(float x0, float y0, float x1, float y1);

 private:
  struct Entry {
    uint64_t key;
    PixelRect box;
  };
  struct Frame {
    std::vector<PixelRect> rects;
    bool full = true;
  };
  void Collect(const DrawList& list, std::vector<Entry>& out) const;

  ItemBoundsSource* _source = nullptr;
  std::vector<Entry> _last, _next;
  std::vector<std::pair<uint64_t, uint32_t>> _byKey;  // scratch: (key, index in _last)
  std::vector<uint8_t> _matched;                      // scratch, per entry of _last
  uint64_t _lastView = 0;
  PixelRect _screen;
  bool _valid = false;
  int _tracked = 0;  // frames tracked since the last full one, capped at kHistory
  Frame _frames[kHistory];
  int _head = 0;
  bool _noChange = false;
  std::vector<PixelRect> _none;
};

}  // namespace eng
