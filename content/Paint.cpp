/*
 * Draws pictures in software from signed distance functions. A shape is evaluated at pixel
 * centres, either directly or through a Field that stores the distances, and its coverage is
 * blended into a premultiplied float buffer that Store finally turns into bytes. Lettering takes a
 * longer path: StrokeText parses glyph strings into line and arc segments measured in units, and
 * FittedText scales and places them in pixels. Layers go in back to front, since each blend covers
 * what is already there.
 */
#include "content/Paint.h"

#include <cmath>

#include <cstdlib>
#include <cstring>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;
}  // namespace

// With y pointing down, the usual rotation formula turns clockwise: 90 degrees about the origin
// takes (1, 0) to (0, 1), which is below.
Pt Rotate(Pt p, Pt c, float degrees) {
  const float s = std::sin(degrees * kDeg), k = std::cos(degrees * kDeg);
  const Pt d = p - c;
  return {c.x + d.x * k - d.y * s, c.y + d.x * s + d.y * k};
}

eng::Color Mix(eng::Color a, eng::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// The white target carries c's own alpha, so Mix leaves the alpha as it was.
eng::Color Lighter(eng::Color c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
eng::Color Darker(eng::Color c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }
eng::Color WithAlpha(eng::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

namespace sdf {

float Circle(Pt p, Pt c, float r) { return Length(p - c) - r; }

// k0 is 1 on the edge, and dividing by k1 turns the scaled excess back into pixels. With rx 4, ry
// 2 and p 6 to the right, k0 is 1.5 and k1 0.375, giving 1.5 * 0.5 / 0.375 = 2.
float Ellipse(Pt p, Pt c, float rx, float ry) {
  const Pt d = p - c;
  const float k0 = Length({d.x / rx, d.y / ry});
  const float k1 = Length({d.x / (rx * rx), d.y / (ry * ry)});
  // At the centre k0 and k1 are both 0, so the quotient is undefined; the nearest edge is the
  // shorter radius away.
  if (k1 < 1e-6f) {
    return -std::min(rx, ry);
  }
  return k0 * (k0 - 1) / k1;
}

// q is measured from the centre of a corner's circle. The first term counts outside that point,
// the second inside it. With half 10 by 10 and radius 2, a point 15 to the right has q (7, -8) and
// distance 7 + 0 - 2 = 5.
float RoundBox(Pt p, Pt c, Pt half, float radius) {
  const float qx = std::fabs(p.x - c.x) - half.x + radius;
  const float qy = std::fabs(p.y - c.y) - half.y + radius;
  return Length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) -
         radius;
}

float Capsule(Pt p, Pt a, Pt b, float halfWidth) {
  const Pt pa = p - a, ba = b - a;
  const float bb = Dot(ba, ba);
  // When a equals b there is no direction to project on, and the stroke becomes a dot. The '.'
  // glyph relies on this.
  const float h = bb > 0 ? Clamp01(Dot(pa, ba) / bb) : 0;
  return Length(pa - ba * h) - halfWidth;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge that a horizontal ray from p crosses, so an odd number of crossings means inside. v[0]
// is read at once, so n must be at least 1.
float Polygon(Pt p, const Pt* v, int n) {
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const Pt e = v[j] - v[i], w = p - v[i];
    const float ee = Dot(e, e);
    const Pt b = w - e * (ee > 0 ? Clamp01(Dot(w, e) / ee) : 0);
    d = std::min(d, Dot(b, b));
    // One end is tested with >= and the other with <, so a vertex level with p is not counted for
    // both edges that share it.
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
      s = -s;
    }
  }
  return s * std::sqrt(d);
}

float Star(Pt p, Pt c, float outer, float inner, int points, float degrees) {
  // Folded into half of one spike: the tip A on the axis, the notch B at half a sector.
  const int n = std::clamp(points, 2, 64);
  const float sector = 2 * kPi / static_cast<float>(n);
  const Pt d = p - c;
  // Angle from straight up, clockwise on screen (y points down).
  float a = std::atan2(d.x, -d.y) - degrees * kDeg;
  // Wraps the angle to within half a sector of the nearest spike. With 5 points the sector is 72
  // degrees, and 100 becomes 28.
  a = a - sector * std::floor(a / sector + 0.5f);
  const float len = Length(d);
  const Pt q{len * std::cos(a), len * std::fabs(std::sin(a))};
  const Pt tip{outer, 0};
  const Pt notch{inner * std::cos(sector * 0.5f), inner * std::sin(sector * 0.5f)};
  const Pt e = notch - tip, w = q - tip;
  const float h = Clamp01(Dot(w, e) / Dot(e, e));
  const float dist = Length(w - e * h);
  // Inside when q lies on the centre's side of the edge from tip to notch.
  const float side = e.x * w.y - e.y * w.x;
  return side > 0 ? -dist : dist;
}

ArcShape::ArcShape(Pt centre, float radius, float a0, float a1) : c(centre), r(radius) {
  const float mid = (a0 + a1) * 0.5f * kDeg;
  // An end before the start gives an arc of no length, and a span over 360 a full circle.
  const float half = std::clamp((a1 - a0) * 0.5f, 0.0f, 180.0f) * kDeg;
  cosMid = std::cos(mid);
  sinMid = std::sin(mid);
  cosHalf = std::cos(half);
  sinHalf = std::sin(half);
}

float ArcShape::operator()(Pt p, float halfWidth) const {
  // Turned so the arc is symmetric about +x, then folded onto its lower half.
  const Pt d = p - c;
  const Pt q{d.x * cosMid + d.y * sinMid, std::fabs(-d.x * sinMid + d.y * cosMid)};
  // Positive when q's angle from the middle is beyond half the opening; the nearest part is then
  // the round cap at the arc's end, otherwise the circle itself.
  if (cosHalf * q.y - sinHalf * q.x > 0) {
    return Length(q - Pt{cosHalf * r, sinHalf * r}) - halfWidth;
  }
  return std::fabs(Length(q) - r) - halfWidth;
}

float Arc(Pt p, Pt c, float r, float halfWidth, float a0, float a1) {
  return ArcShape(c, r, a0, a1)(p, halfWidth);
}

float Heart(Pt p, Pt c, float size) {
  // Unit heart: point at the origin, lobes up to y ≈ 1.10, about 1.21 wide (y up).
  const float k = size / 1.207f;
  // The 0.552 is about half the unit heart's height, which puts c midway between point and lobes.
  Pt q{std::fabs(p.x - c.x) / k, (c.y - p.y) / k + 0.552f};
  // Beyond this diagonal the nearest outline is the lobe, a circle about (0.25, 0.75). Below it
  // the choice is between the notch at (0, 1) and the straight side along x = y.
  if (q.x + q.y > 1) {
    return (Length(q - Pt{0.25f, 0.75f}) - 0.35355f) * k;
  }
  const float m = 0.5f * std::max(q.x + q.y, 0.0f);
  const float d = std::min(Dot(q - Pt{0, 1}, q - Pt{0, 1}), Dot(q - Pt{m, m}, q - Pt{m, m}));
  return std::sqrt(d) * (q.x > q.y ? 1.0f : -1.0f) * k;
}

}  // namespace sdf

float Field::operator()(Pt p) const {
  // Samples sit at pixel centres, hence the half. For p.x 3.25, fx is 2.75, so columns 2 and 3 are
  // mixed 25 to 75. Left of the first centre fx is negative, where floor still steps down and a
  // plain cast would not.
  const float fx = p.x - 0.5f, fy = p.y - 0.5f;
  const int x = static_cast<int>(std::floor(fx)), y = static_cast<int>(std::floor(fy));
  const float tx = fx - x, ty = fy - y;
  const float top = At(x, y) + (At(x + 1, y) - At(x, y)) * tx;
  const float bottom = At(x, y + 1) + (At(x + 1, y + 1) - At(x, y + 1)) * tx;
  return top + (bottom - top) * ty;
}

namespace {

// Strokes of one glyph on a cap height of 10 (y down): the advance width, then
// "L x0 y0 x1 y1" lines and "A cx cy r a0 a1" arcs (degrees, clockwise from +x).
const char* GlyphStrokes(char c) {
  switch (c) {
    case 'A':
      return "7 L 0 10 3.5 0 L 3.5 0 7 10 L 1.4 6.3 5.6 6.3";
    case 'B':
      return "6 L 0 0 0 10 L 0 0 3.3 0 A 3.3 2.5 2.5 -90 90 L 0 5 3.5 5 "
             "A 3.5 7.5 2.5 -90 90 L 0 10 3.5 10";
    case 'C':
      return "6.5 A 3.4 3.4 3.4 180 325 L 0 3.4 0 6.6 A 3.4 6.6 3.4 35 180";
    case 'D':
      return "6.5 L 0 0 0 10 L 0 0 3 0 L 0 10 3 10 A 3 3.5 3.5 270 360 "
             "L 6.5 3.5 6.5 6.5 A 3 6.5 3.5 0 90";
    case 'E':
      return "5.5 L 0 0 0 10 L 0 0 5.5 0 L 0 5 4.5 5 L 0 10 5.5 10";
    case 'F':
      return "5.5 L 0 0 0 10 L 0 0 5.5 0 L 0 5 4.5 5";
    case 'G':
      return "6.8 A 3.4 3.4 3.4 180 325 L 0 3.4 0 6.6 A 3.4 6.6 3.4 0 180 "
             "L 6.8 6.6 6.8 5.4 L 3.8 5.4 6.8 5.4";
    case 'H':
      return "6 L 0 0 0 10 L 6 0 6 10 L 0 5 6 5";
    case 'I':
      return "0 L 0 0 0 10";
    case 'J':
      return "5 L 5 0 5 7.5 A 2.5 7.5 2.5 0 160";
    case 'K':
      return "6 L 0 0 0 10 L 6 0 0 6.2 L 2.2 4.4 6 10";
    case 'L':
      return "5 L 0 0 0 10 L 0 10 5 10";
    case 'M':
      return "8 L 0 10 0 0 L 0 0 4 7 L 4 7 8 0 L 8 0 8 10";
    case 'N':
      return "6.5 L 0 10 0 0 L 0 0 6.5 10 L 6.5 10 6.5 0";
    case 'O':
      return "7 A 3.5 3.5 3.5 180 360 L 0 3.5 0 6.5 L 7 3.5 7 6.5 A 3.5 6.5 3.5 0 180";
    case 'P':
      return "6 L 0 10 0 0 L 0 0 3.2 0 A 3.2 2.8 2.8 -90 90 L 0 5.6 3.2 5.6";
    case 'Q':
      return "7 A 3.5 3.5 3.5 180 360 L 0 3.5 0 6.5 L 7 3.5 7 6.5 A 3.5 6.5 3.5 0 180 "
             "L 4.4 7.4 7 10.2";
    case 'R':
      return "6 L 0 10 0 0 L 0 0 3.2 0 A 3.2 2.8 2.8 -90 90 L 0 5.6 3.2 5.6 "
             "L 3 5.6 6 10";
    case 'S':
      // Angles may pass 360, as only their sines and cosines are used. The lower arc starts at
      // 270, where the upper one begins too, and ends at 515, the same direction as 155.
      return "5.6 A 2.8 2.5 2.5 90 335 A 2.8 7.5 2.5 270 515 L 2.8 5 2.8 5";
    case 'T':
      return "6 L 0 0 6 0 L 3 0 3 10";
    case 'U':
      return "6.5 L 0 0 0 6.75 L 6.5 0 6.5 6.75 A 3.25 6.75 3.25 0 180";
    case 'V':
      return "7 L 0 0 3.5 10 L 3.5 10 7 0";
    case 'W':
      return "10 L 0 0 2.5 10 L 2.5 10 5 2.5 L 5 2.5 7.5 10 L 7.5 10 10 0";
    case 'X':
      return "6.5 L 0 0 6.5 10 L 6.5 0 0 10";
    case 'Y':
      return "6.5 L 0 0 3.25 5 L 6.5 0 3.25 5 L 3.25 5 3.25 10";
    case 'Z':
      return "6 L 0 0 6 0 L 6 0 0 10 L 0 10 6 10";
    case '0':
      return "6 A 3 3 3 180 360 L 0 3 0 7 L 6 3 6 7 A 3 7 3 0 180";
    case '1':
      return "3 L 0.4 2 2.6 0 L 2.6 0 2.6 10";
    case '2':
      return "6 A 3 3 3 200 380 L 5.82 4.03 0 10 L 0 10 6 10";
    case '3':
      return "5.6 A 2.8 2.6 2.6 200 450 A 2.8 7.4 2.6 270 520";
    case '4':
      return "6.5 L 4.6 10 4.6 0 L 4.6 0 0 7 L 0 7 6.5 7";
    case '5':
      return "6 L 6 0 0.5 0 L 0.5 0 0.2 4.4 L 0.2 4.4 1.7 3.8 A 2.8 6.8 3.2 250 500";
    case '6':
      return "6 A 3 7 3 0 360 L 0.3 6.2 4.2 0";
    case '7':
      return "6 L 0 0 6 0 L 6 0 2 10";
    case '8':
      return "6 A 3 2.6 2.4 0 360 A 3 7.4 2.6 0 360";
    case '9':
      return "6 A 3 3 3 0 360 L 5.7 3.8 1.8 10";
    case '!':
      // A line of no length draws as a round dot.
      return "0 L 0 0 0 6.4 L 0 9.6 0 9.6";
    case '.':
      return "0 L 0 9.6 0 9.6";
    default:
      return nullptr;
  }
}

}  // namespace

// x is the pen on the stroke's centre line, and starts at weight so that the ink starts at 0. With
// weight and spacing 1.2, "AB" puts A at 1.2, moves to 8.2, adds a gap of 3.6 to put B at 11.8,
// ends at 17.8 and is 19 wide.
StrokeText::StrokeText(std::string_view text, float weight, float spacing) : _weight(weight) {
  float x = weight;
  bool first = true;
  for (char ch : text) {
    const char c = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    const char* s = GlyphStrokes(c);
    if (!s) {
      // No glyph is stored for a space or an unknown character; the pen just moves on.
      x += 3.5f;
      continue;
    }
    // Advances run between centre lines, so the gap must hold half a stroke from both neighbours
    // before any spacing shows.
    if (!first) x += 2 * weight + spacing;
    first = false;
    char* end = nullptr;
    const float advance = std::strtof(s, &end);
    s = end;
    // The glyph's segments are a run in _segs starting here; count grows as they are parsed.
    Glyph g{x - weight, x + advance + weight, static_cast<int>(_segs.size()), 0};
    // Reads one number and leaves s just past it, so the order of calls must match the order in
    // the glyph string.
    auto next = [&s, &end]() {
      const float v = std::strtof(s, &end);
      s = end;
      return v;
    };
    while (*s) {
      while (*s == ' ') ++s;
      if (!*s) break;
      const char kind = *s++;
      Seg seg{};
      if (kind == 'L') {
        seg.arc = false;
        seg.a.x = next() + x;
        seg.a.y = next() + weight;
        seg.b.x = next() + x;
        seg.b.y = next() + weight;
      } else {
        seg.arc = true;
        // Braced initialisers are evaluated left to right, so x is read before y. Function
        // arguments would give no such order.
        const Pt centre{next() + x, next() + weight};
        const float r = next(), a0 = next(), a1 = next();
        seg.shape = sdf::ArcShape(centre, r, a0, a1);
        // The box of the whole circle, larger than a partial arc needs. Rasterise uses it to bound
        // its work; the distance comes from shape.
        seg.a = {centre.x - r, centre.y - r};
        seg.b = {centre.x + r, centre.y + r};
      }
      _segs.push_back(seg);
      ++g.count;
    }
    _glyphs.push_back(g);
    x += advance;
  }
  _width = x + weight;
}

float StrokeText::operator()(Pt p) const {
  float best = 1e9f;
  const float top = 0, bottom = height();
  for (const Glyph& g : _glyphs) {
    // A lower bound of the glyph's distance: its inked box.
    const float dx = std::max({g.x0 - p.x, p.x - g.x1, 0.0f});
    // The extra unit leaves room for ink below the baseline, such as the tail of Q, which ends at
    // 10.2.
    const float dy = std::max({top - p.y, p.y - bottom - 1, 0.0f});
    // A glyph whose box is already farther than best cannot improve it. Once best is negative the
    // remaining glyphs are skipped too, since p is known to be in ink.
    if (dx > best || dy > best) continue;
    for (int i = g.first; i < g.first + g.count; ++i) {
      best = std::min(best, SegDistance(_segs[static_cast<size_t>(i)], p));
    }
  }
  return best;
}

// Starts from a field of reach and lets each stroke touch only its own neighbourhood, which costs
// far less than measuring all strokes at every pixel. scale must not be 0.
Field StrokeText::Rasterise(int width, int height, Pt origin, float scale, float reach) const {
  Field field(width, height, reach);
  const float inv = 1 / scale;
  // Beyond this margin a stroke is farther than reach and could not lower the field. Weight 1.2 at
  // scale 4 with reach 6 gives 10.8 pixels.
  const float pad = _weight * scale + reach;
  for (const Seg& s : _segs) {
    const float x0 = origin.x + std::min(s.a.x, s.b.x) * scale - pad;
    const float x1 = origin.x + std::max(s.a.x, s.b.x) * scale + pad;
    const float y0 = origin.y + std::min(s.a.y, s.b.y) * scale - pad;
    const float y1 = origin.y + std::max(s.a.y, s.b.y) * scale + pad;
    // The pixel is taken into text units for the distance, which is then scaled back to pixels.
    field.Splat(x0, y0, x1, y1,
                [&](Pt p) { return std::min(SegDistance(s, (p - origin) * inv) * scale, reach); });
  }
  return field;
}

// Keeps a reference to the text, which must outlive this object. The tighter side sets the scale:
// a text of 19 by 12.4 units in 190 by 62 pixels allows 10 and 5, so it is drawn at 5.
FittedText::FittedText(const StrokeText& text, Pt centre, float maxWidth, float maxHeight)
    : _text(text) {
  _scale = std::min(maxWidth / std::max(text.width(), 1e-3f),
                    maxHeight / std::max(text.height(), 1e-3f));
  _origin = {centre.x - text.width() * _scale * 0.5f, centre.y - text.height() * _scale * 0.5f};
}

// Sizes below 1 become 1, so the buffer is never empty; it starts fully transparent.
Paint::Paint(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _px(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0.0f) {}

// The colour is multiplied by its alpha here, as the buffer is premultiplied. Opaque white at
// coverage 0.5 over opaque black leaves 0.5 in each colour and alpha 1. Pixels outside are
// ignored.
void Paint::Blend(int x, int y, eng::Color c, float coverage) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) {
    return;
  }
  const float a = Clamp01(c.a * coverage);
  float* px = &_px[(static_cast<size_t>(y) * _width + x) * 4];
  const float keep = 1 - a;
  px[0] = c.r * a + px[0] * keep;
  px[1] = c.g * a + px[1] * keep;
  px[2] = c.b * a + px[2] * keep;
  px[3] = a + px[3] * keep;
}

eng::Color Paint::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) {
    return {0, 0, 0, 0};
  }
  const float* px = &_px[(static_cast<size_t>(y) * _width + x) * 4];
  // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
  if (px[3] <= 0) {
    return {0, 0, 0, 0};
  }
  return {px[0] / px[3], px[1] / px[3], px[2] / px[3], px[3]};
}

void Paint::Store(std::vector<uint8_t>& rgba) const {
  rgba.resize(static_cast<size_t>(_width) * _height * 4);
  for (int y = 0; y < _height; ++y) {
    // Flips the rows: picture row 0 is written last.
    uint8_t* out = &rgba[static_cast<size_t>(_height - 1 - y) * _width * 4];
    for (int x = 0; x < _width; ++x) {
      const eng::Color c = At(x, y);
      // Clamped first so that an out-of-range colour cannot wrap in a byte, then rounded: 0.5
      // gives 127.5 and is stored as 128.
      out[x * 4 + 0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
      out[x * 4 + 1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
      out[x * 4 + 2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
      out[x * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255));
    }
  }
}

}  // namespace content
