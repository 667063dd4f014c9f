#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/PixelRect.h"

namespace eng {

// Works out from the draw lists alone which screen rectangles a frame changes, so that a
// backend repaints only those. An item that moved, appeared, disappeared or changed its
// picture, tint, text or place in the order damages its old and its new box; a change of
// screen size, camera or clear colour damages everything. Keeps the damage of the last few
// frames, for buffers that hold an older picture than the last one.
class DamageTracker {
 public:
  static constexpr int kMaxRects = 12;  // more get merged: each costs the renderer a pass
  static constexpr int kHistory = 4;    // frames of damage kept (buffer ages 1..4)

  // Compares `list` with the list of the last call and records what changed. Call it once
  // for every frame that is drawn.
  void Track(const DrawList& list);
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
