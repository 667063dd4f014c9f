/*
 * Paints the icon once at a large size and derives the requested sizes from that one picture.
 * Pixels is the one-size form of PixelsAt, which paints the tile and the letter, turns the stored
 * rows the right way up, then passes the result through ScaleDown for each smaller size. No state
 * is kept, so every call paints anew.
 */
#include "content/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "content/Paint.h"
#include "content/TitleArt.h"

namespace content::app_icon {

namespace {

// Straight RGBA rows top to bottom, `from` pixels square, averaged by area (colours weighted
// by their alpha) into `to` pixels square.
std::vector<uint8_t> ScaleDown(const std::vector<uint8_t>& rgba, int from, int to) {
  std::vector<uint8_t> out(static_cast<size_t>(to) * to * 4);
  // From 512 to 48 the ratio is 10.67: output pixel 0 takes source pixels 0 to 9 whole and two
  // thirds of pixel 10, and output pixel 1 takes the other third.
  const double ratio = static_cast<double>(from) / to;
  for (int y = 0; y < to; ++y) {
    const double y0 = y * ratio, y1 = (y + 1) * ratio;
    for (int x = 0; x < to; ++x) {
      const double x0 = x * ratio, x1 = (x + 1) * ratio;
      double r = 0, g = 0, b = 0, a = 0, area = 0;
      // The min with `from` keeps the loop inside the source if rounding lifts y1 just past the
      // last row.
      for (int sy = static_cast<int>(y0); sy < std::min(from, static_cast<int>(std::ceil(y1)));
           ++sy) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < std::min(from, static_cast<int>(std::ceil(x1)));
             ++sx) {
          const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          const uint8_t* s = &rgba[(static_cast<size_t>(sy) * from + sx) * 4];
          const double sa = s[3] / 255.0 * w;
          r += s[0] * sa;
          g += s[1] * sa;
          b += s[2] * sa;
          a += sa;
          area += w;
        }
      }
      uint8_t* d = &out[(static_cast<size_t>(y) * to + x) * 4];
      // A wholly transparent pixel keeps the zeros the vector began with, which avoids dividing by
      // zero.
      if (a > 0) {
        d[0] = static_cast<uint8_t>(std::lround(std::min(255.0, r / a)));
        d[1] = static_cast<uint8_t>(std::lround(std::min(255.0, g / a)));
        d[2] = static_cast<uint8_t>(std::lround(std::min(255.0, b / a)));
      }
      d[3] = static_cast<uint8_t>(std::lround(std::min(255.0, 255.0 * a / area)));
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> Pixels(int size, int paintSize) {
  size = std::max(size, 1);
  // Raising paintSize to `size` keeps the clamp in PixelsAt from returning a smaller picture than
  // asked for.
  return PixelsAt({size}, std::max(paintSize, size)).front();
}

std::vector<std::vector<uint8_t>> PixelsAt(const std::vector<int>& sizes, int paintSize) {
  paintSize = std::max(paintSize, 1);
  Paint p(paintSize, paintSize);
  const float s = static_cast<float>(paintSize);
  const Pt c = p.centre();
  // The tile: a sky-blue rounded square with an ink edge, lit from above.
  const auto tile = [&](Pt q) { return sdf::RoundBox(q, c, {s * 0.46f, s * 0.46f}, s * 0.2f); };
  p.Fill([&](Pt q) { return tile(q - Pt{0, s * 0.015f}); }, Solid({0, 0, 0, 0.25f}), s * 0.02f);
  p.Fill(tile, Solid(Hex(0x1C2150)));
  p.Fill([&](Pt q) { return tile(q) + s * 0.025f; },
         Vertical(Hex(0xCFEBFF), Hex(0x7DB8F0), s * 0.06f, s * 0.94f));
  p.Fill([&](Pt q) { return sdf::Intersect(tile(q) + s * 0.05f, q.y - s * 0.42f); },
         Solid({1, 1, 1, 0.22f}), s * 0.01f);
  // The logo's first letter, in the red of a block.
  static constexpr int kColors[1] = {3};
  title_art::PaintLettering(p, "B", kColors);
  std::vector<uint8_t> bottomUp;
  p.Store(bottomUp);
  std::vector<uint8_t> rgba(bottomUp.size());
  const size_t row = static_cast<size_t>(paintSize) * 4;
  // Paint stores the bottom row first, while the result promises the top row first.
  for (int y = 0; y < paintSize; ++y) {
    std::copy_n(&bottomUp[static_cast<size_t>(paintSize - 1 - y) * row], row, &rgba[y * row]);
  }
  std::vector<std::vector<uint8_t>> out;
  for (const int size : sizes) {
    const int n = std::clamp(size, 1, paintSize);
    out.push_back(n == paintSize ? rgba : ScaleDown(rgba, paintSize, n));
  }
  return out;
}

}  // namespace content::app_icon
