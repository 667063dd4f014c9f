/*
 * Does integer rectangle arithmetic on half-open ranges: right() and top() are one past the last
 * pixel, so rectangles that merely touch share nothing.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace eng {

// A rectangle of whole screen pixels, origin bottom-left.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  // Widened before multiplying so that a large area does not overflow int.
  int64_t area() const { return empty() ? 0 : int64_t{w} * h; }
  int right() const { return x + w; }
  int top() const { return y + h; }
  bool Intersects(const PixelRect& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.top() && o.y < top();
  }
  // Emptiness is not special here: an empty rectangle counts as contained when its edges lie
  // within.
  bool Contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.right() <= right() && o.top() <= top();
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;

  static PixelRect Union(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle is dropped so that its corner cannot stretch the result.
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.top(), b.top()) - y0};
  }
  static PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.right(), b.right()), y1 = std::min(a.top(), b.top());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace eng
