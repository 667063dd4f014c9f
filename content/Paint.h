#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace content {

// A point in picture pixels: x to the right, y downwards, pixel centres at half units.
struct Pt {
  float x = 0, y = 0;

  friend Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
  friend Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
  friend Pt operator*(Pt a, float s) { return {a.x * s, a.y * s}; }
};

inline float Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
inline float Length(Pt a) { return std::sqrt(Dot(a, a)); }
// `p` turned by `degrees` (clockwise on screen, since y points down) about `c`.
Pt Rotate(Pt p, Pt c, float degrees);

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smoothstep(float e0, float e1, float v) {
  const float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Colours are straight RGBA (eng::Color).
constexpr eng::Color Hex(uint32_t rgb, float alpha = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
          alpha};
}
eng::Color Mix(eng::Color a, eng::Color b, float t);
eng::Color Lighter(eng::Color c, float t);  // towards white, alpha kept
eng::Color Darker(eng::Color c, float t);   // towards black, alpha kept
eng::Color WithAlpha(eng::Color c, float alpha);

// Signed distances in pixels, negative inside. Shapes combine with Union / Intersect /
// Subtract and grow or shrink by adding a constant, so one anti-aliasing rule serves all.
namespace sdf {

float Circle(Pt p, Pt c, float r);
// Approximate, exact on the axes; good enough for edges of moderate eccentricity.
float Ellipse(Pt p, Pt c, float rx, float ry);
float RoundBox(Pt p, Pt c, Pt half, float radius);
// A stroke from a to b with round ends.
float Capsule(Pt p, Pt a, Pt b, float halfWidth);
// A simple polygon, either winding.
float Polygon(Pt p, const Pt* v, int n);
// `points` spikes between radii `outer` and `inner`, the first spike `degrees` clockwise from
// straight up.
float Star(Pt p, Pt c, float outer, float inner, int points, float degrees = 0);
// Round-capped arc of radius r from angle a0 to a1 (degrees, clockwise from +x).
float Arc(Pt p, Pt c, float r, float halfWidth, float a0, float a1);
// The same arc with its trigonometry done once, for shapes evaluated at many points.
struct ArcShape {
  ArcShape() = default;
  ArcShape(Pt c, float r, float a0, float a1);
  float operator()(Pt p, float halfWidth) const;
  Pt c;
  float r = 0;
  float cosMid = 1, sinMid = 0;    // the arc's middle direction
  float cosHalf = 1, sinHalf = 0;  // half its opening
};
// A heart with its notch near the top, its point at the bottom, `size` wide.
float Heart(Pt p, Pt c, float size);

inline float Ring(float d, float halfWidth) { return std::fabs(d) - halfWidth; }
inline float Union(float a, float b) { return std::min(a, b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }

}  // namespace sdf

// Brushes give a colour per point.
inline auto Solid(eng::Color c) {
  return [c](Pt) { return c; };
}
inline auto Vertical(eng::Color top, eng::Color bottom, float y0, float y1) {
  return [=](Pt p) { return Mix(top, bottom, Clamp01((p.y - y0) / (y1 - y0))); };
}
inline auto Radial(Pt c, float r, eng::Color inner, eng::Color outer) {
  return [=](Pt p) { return Mix(inner, outer, Clamp01(Length(p - c) / r)); };
}

// A distance field sampled once at every pixel centre, so that layered effects (shadow,
// outline, fill, highlight) share one evaluation of an expensive shape. Reads between pixel
// centres are bilinear; outside the grid the nearest edge value is used.
class Field {
 public:
  // A field of `value` everywhere; shapes are then merged in with Splat.
  Field(int width, int height, float value)
      : _width(std::max(1, width)),
        _height(std::max(1, height)),
        _d(static_cast<size_t>(_width) * static_cast<size_t>(_height), value) {}
  template <class Shape>
  Field(int width, int height, const Shape& shape)
      : _width(std::max(1, width)),
        _height(std::max(1, height)),
        _d(static_cast<size_t>(_width) * static_cast<size_t>(_height)) {
    for (int y = 0; y < _height; ++y) {
      for (int x = 0; x < _width; ++x) {
        _d[static_cast<size_t>(y) * _width + x] = shape(Pt{x + 0.5f, y + 0.5f});
      }
    }
  }

  // Unions `shape` into the field over the pixels of `box` (x0, y0, x1, y1 in pixels).
  template <class Shape>
  void Splat(float x0, float y0, float x1, float y1, const Shape& shape) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(_width, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(_height, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
      float* row = &_d[static_cast<size_t>(y) * _width];
      for (int x = ix0; x < ix1; ++x) row[x] = std::min(row[x], shape(Pt{x + 0.5f, y + 0.5f}));
    }
  }

  int width() const { return _width; }
  int height() const { return _height; }
  float operator()(Pt p) const;
  // The same field moved by `offset` pixels (for drop shadows).
  auto Shifted(Pt offset) const {
    return [this, offset](Pt p) { return (*this)(p - offset); };
  }

 private:
  float At(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _d[static_cast<size_t>(y) * _width + x];
  }
  int _width, _height;
  std::vector<float> _d;
};

// Capital letters drawn as round-capped strokes: lines and circular arcs on a cap height of
// 10 units. Takes UTF-8 and draws small letters as capitals. Knows A–Z, the accented capitals of
// the Latin-1 and Latin Extended-A languages the game speaks, the Cyrillic capitals, 0–9 and
// ! ? ¡ ¿ . , - ' and space; anything else advances like a space. A mark above a capital adds room
// above the whole text, one below (cedilla, ogonek) room below.
class StrokeText {
 public:
  // `weight` is half the stroke width in units (1.2 reads as bold at small sizes).
  StrokeText(std::string_view text, float weight, float spacing = 1.2f);

  // Size of the inked box in units, strokes included.
  float width() const { return _width; }
  float height() const { return 10 + 2 * _weight + _lift + _drop; }
  float weight() const { return _weight; }
  // Signed distance in units, `p` in units from the top-left of the inked box.
  float operator()(Pt p) const;
  // The distance field in pixels of the text placed with its top-left at `origin`, `scale`
  // pixels per unit: exact up to `reach` pixels from the strokes, `reach` further out.
  Field Rasterise(int width, int height, Pt origin, float scale, float reach) const;

 private:
  struct Seg {
    bool arc;
    Pt a, b;  // line ends; for an arc its bounding box corners
    sdf::ArcShape shape;
  };
  float SegDistance(const Seg& s, Pt p) const {
    return s.arc ? s.shape(p, _weight) : sdf::Capsule(p, s.a, s.b, _weight);
  }
  struct Glyph {
    float x0, x1;
    int first, count;
  };
  std::vector<Seg> _segs;
  std::vector<Glyph> _glyphs;
  float _weight, _width = 0;
  float _lift = 0, _drop = 0;  // room for marks above and below, in units
};

// Text fitted into a rectangle of picture pixels (centred, uniform scale): a shape in pixels.
class FittedText {
 public:
  FittedText(const StrokeText& text, Pt centre, float maxWidth, float maxHeight);
  float operator()(Pt p) const { return _text((p - _origin) * (1 / _scale)) * _scale; }
  float scale() const { return _scale; }  // pixels per unit
  Field Rasterise(int width, int height, float reach) const {
    return _text.Rasterise(width, height, _origin, _scale, reach);
  }
  // Top and bottom of the inked box in pixels.
  float top() const { return _origin.y; }
  float bottom() const { return _origin.y + _text.height() * _scale; }
  float left() const { return _origin.x; }
  float right() const { return _origin.x + _text.width() * _scale; }

 private:
  const StrokeText& _text;
  Pt _origin;
  float _scale;
};

// A tiny software rasteriser: shapes given as signed distance functions are composited
// (source over) into a premultiplied float picture, then stored as the straight-alpha,
// bottom-up RGBA bytes sprites want.
// The area a fill may touch, in pixels; unbounded by default.
struct PaintBox {
  float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
};

class Paint {
 public:
  using Box = PaintBox;

  Paint(int width, int height);

  int width() const { return _width; }
  int height() const { return _height; }
  Pt centre() const { return {_width * 0.5f, _height * 0.5f}; }

  // Composites `brush` where `shape` is inside. `soft` is the width of the edge in pixels: 1
  // for a crisp anti-aliased edge, more for glows and shadows. `box` bounds the work.
  template <class Shape, class Brush>
  void Fill(const Shape& shape, const Brush& brush, float soft = 1, Box box = {}) {
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.y0)));
    const int x1 = std::min(_width, static_cast<int>(std::ceil(box.x1)));
    const int y1 = std::min(_height, static_cast<int>(std::ceil(box.y1)));
    const float inv = 1.0f / std::max(soft, 1e-3f);
    const bool smooth = soft > 1.5f;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Pt p{x + 0.5f, y + 0.5f};
        float cov = Clamp01(0.5f - shape(p) * inv);
        if (cov <= 0) {
          continue;
        }
        if (smooth) {
          cov = cov * cov * (3 - 2 * cov);
        }
        Blend(x, y, brush(p), cov);
      }
    }
  }

  // Source-over of `c` at `coverage` into one pixel.
  void Blend(int x, int y, eng::Color c, float coverage);
  // Straight colour of one pixel (transparent black outside).
  eng::Color At(int x, int y) const;
  // Straight RGBA bytes, rows bottom to top.
  void Store(std::vector<uint8_t>& rgba) const;

 private:
  int _width, _height;
  std::vector<float> _px;  // premultiplied RGBA, rows top to bottom
};

}  // namespace content
