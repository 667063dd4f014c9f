/*
 * Paints small pictures in floating point, from signed distances to finished bytes. The shapes in
 * sdf return a distance in the units of their input, negative inside and positive outside, in
 * coordinates whose y points down. StrokeText turns words into line and arc segments once, in its
 * constructor, and afterwards either measures a point against them or, through Rasterise, fills a
 * Field with their distances. FittedText works out the scale and origin that centre such a text in
 * a box. Paint holds the pixels: Blend lays colours over each other in call order, and At and
 * Store read the result back.
 */
#include "content/Paint.h"

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;
}  // namespace

// Since y points down, positive degrees turn clockwise on screen: the point one to the right of
// `c`, turned by 90, lands one below it.
Pt Rotate(Pt p, Pt c, float degrees) {
  const float s = std::sin(degrees * kDeg), k = std::cos(degrees * kDeg);
  const Pt d = p - c;
  return {c.x + d.x * k - d.y * s, c.y + d.x * s + d.y * k};
}

// Linear in all four channels, alpha included. `t` is not clamped, so values outside 0 to 1 run
// past the two colours.
eng::Color Mix(eng::Color a, eng::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// The target takes the alpha of `c`, so mixing moves only the colour and leaves the opacity alone;
// Darker does the same.
eng::Color Lighter(eng::Color c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
eng::Color Darker(eng::Color c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }
eng::Color WithAlpha(eng::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

namespace sdf {

float Circle(Pt p, Pt c, float r) { return Length(p - c) - r; }

// An estimate of the distance: the scaled radius k0 is 1 on the edge, and k0 / k1 turns the excess
// into length. It is exact on the axes: with radii 4 and 2, a point 6 to the right gives k0 = 1.5,
// k1 = 0.375 and a distance of 2. Both radii must be non-zero.
float Ellipse(Pt p, Pt c, float rx, float ry) {
  const Pt d = p - c;
  const float k0 = Length({d.x / rx, d.y / ry});
  const float k1 = Length({d.x / (rx * rx), d.y / (ry * ry)});
  // At the centre k0 and k1 both go to zero and the quotient is undefined; the nearest edge there
  // is the smaller radius away.
  if (k1 < 1e-6f) {
    return -std::min(rx, ry);
  }
  return k0 * (k0 - 1) / k1;
}

// `half` is the full half size, rounded corners included: the box is shrunk by `radius` and the
// distance then reduced by it. With half 10 by 6 and radius 2, a point 12 to the right has qx = 4,
// qy = -4 and lies 4 - 2 = 2 outside. The min term supplies the negative depth inside the shrunken
// box.
float RoundBox(Pt p, Pt c, Pt half, float radius) {
  const float qx = std::fabs(p.x - c.x) - half.x + radius;
  const float qy = std::fabs(p.y - c.y) - half.y + radius;
  return Length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) -
         radius;
}

float Capsule(Pt p, Pt a, Pt b, float halfWidth) {
  const Pt pa = p - a, ba = b - a;
  const float bb = Dot(ba, ba);
  // Clamping to the segment gives the round ends. When both ends coincide, h is 0 and the shape is
  // a circle of radius `halfWidth`, so a line of no length makes a dot.
  const float h = bb > 0 ? Clamp01(Dot(pa, ba) / bb) : 0;
  return Length(pa - ba * h) - halfWidth;
}

// Takes at least one vertex, in either winding order. `d` stays a squared distance until the end,
// which needs just one square root.
float Polygon(Pt p, const Pt* v, int n) {
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i and starts at the last vertex, so the closing edge is covered without repeating the
  // first vertex.
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const Pt e = v[j] - v[i], w = p - v[i];
    const float ee = Dot(e, e);
    const Pt b = w - e * (ee > 0 ? Clamp01(Dot(w, e) / ee) : 0);
    d = std::min(d, Dot(b, b));
    // One end is compared with >= and the other with <, so a vertex exactly level with `p` is not
    // counted for both of its edges. Each crossing flips the sign; an odd number means inside,
    // hence negative.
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
  // Brings the angle into half a sector either side of the nearest spike. With 5 points a sector
  // is 72 degrees, so 100 becomes 28. Taking |sin| below then mirrors the negative half, which
  // leaves a single edge to measure.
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

// Angles are in degrees, clockwise on screen from +x. The sines and cosines are worked out here
// once, so measuring many points against the same arc needs no trigonometry. A span over 360
// becomes a full ring, and an a1 below a0 shrinks to a dot at the middle angle.
ArcShape::ArcShape(Pt centre, float radius, float a0, float a1) : c(centre), r(radius) {
  const float mid = (a0 + a1) * 0.5f * kDeg;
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
  // True when the point's angle from the middle of the arc exceeds half the span. The nearest part
  // is then an end of the arc, which gives it a round cap; otherwise it is the ring itself.
  if (cosHalf * q.y - sinHalf * q.x > 0) {
    return Length(q - Pt{cosHalf * r, sinHalf * r}) - halfWidth;
  }
  return std::fabs(Length(q) - r) - halfWidth;
}

// For a single measurement; it redoes the trigonometry on each call, so keep an ArcShape when
// testing many points.
float Arc(Pt p, Pt c, float r, float halfWidth, float a0, float a1) {
  return ArcShape(c, r, a0, a1)(p, halfWidth);
}

float Heart(Pt p, Pt c, float size) {
  // Unit heart: point at the origin, lobes up to y ≈ 1.10, about 1.21 wide (y up).
  const float k = size / 1.207f;
  // `size` is the heart's width, as 1.207 is the unit heart's. The y axis is flipped to point up,
  // and 0.552, half the unit height of 1.104, puts `c` at mid-height rather than at the point.
  Pt q{std::fabs(p.x - c.x) / k, (c.y - p.y) / k + 0.552f};
  // Above this diagonal the nearest edge is the lobe, a circle of radius 0.35355 around (0.25,
  // 0.75).
  if (q.x + q.y > 1) {
    return (Length(q - Pt{0.25f, 0.75f}) - 0.35355f) * k;
  }
  // Below it the nearest edge is either the notch at (0, 1) or the straight side x = y, whose
  // closest point is (m, m). Holding m at 0 makes points under the tip measure to the tip. Right
  // of the side is outside, and k restores the caller's units.
  const float m = 0.5f * std::max(q.x + q.y, 0.0f);
  const float d = std::min(Dot(q - Pt{0, 1}, q - Pt{0, 1}), Dot(q - Pt{m, m}, q - Pt{m, m}));
  return std::sqrt(d) * (q.x > q.y ? 1.0f : -1.0f) * k;
}

}  // namespace sdf

float Field::operator()(Pt p) const {
  // Samples sit at pixel centres, so (0.5, 0.5) reads At(0, 0) unblended and (2, 0.5) averages
  // At(1, 0) and At(2, 0).
  const float fx = p.x - 0.5f, fy = p.y - 0.5f;
  // floor rather than a plain cast, which would round towards zero and break the weights left of
  // or above the first centre: fx = -0.25 must give x = -1 and tx = 0.75.
  const int x = static_cast<int>(std::floor(fx)), y = static_cast<int>(std::floor(fy));
  const float tx = fx - x, ty = fy - y;
  const float top = At(x, y) + (At(x + 1, y) - At(x, y)) * tx;
  const float bottom = At(x, y + 1) + (At(x + 1, y + 1) - At(x, y + 1)) * tx;
  return top + (bottom - top) * ty;
}

namespace {

// Strokes of one glyph on a cap height of 10 (y down): the advance width, then
// "L x0 y0 x1 y1" lines and "A cx cy r a0 a1" arcs (degrees, clockwise from +x).
const char* GlyphStrokes(char32_t c) {
  // Null means there is no drawing, as for a space; StrokeText leaves a gap there. The advance is
  // measured between stroke centres, so it can be 0, as for I. A line whose ends coincide is a
  // dot, and arc angles may run past 360 to keep a0 below a1.
  switch (c) {
    case 'A':
      return "7 L 0 10 3.5 0 L 3.5 0 7 10 L 1.4 6.3 5.6 6.3";
    case 'B':
      return "6 L 0 0 0 10 L 0 0 3.3 0 A 3.3 2.5 2.5 -90 90 L 0 5 3.5 5 "
             "A 3.5 7.5 2.5 -90 90 L 0 10 3.5 10";
    case 'C':
      // With y down, 270 degrees is the top: the first arc runs from the left at 180 over the top
      // to the upper right at 325, and the last from the lower right at 35 under the bottom back
      // to 180.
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
      return "0 L 0 0 0 6.4 L 0 9.6 0 9.6";
    case '.':
      return "0 L 0 9.6 0 9.6";
    // Cyrillic capitals: the ones shaped like Latin ones share their strokes.
    case U'\u0410':
      return GlyphStrokes(U'A');
    case U'\u0412':
      return GlyphStrokes(U'B');
    case U'\u0415':
      return GlyphStrokes(U'E');
    case U'\u041A':
      return GlyphStrokes(U'K');
    case U'\u041C':
      return GlyphStrokes(U'M');
    case U'\u041D':
      return GlyphStrokes(U'H');
    case U'\u041E':
      return GlyphStrokes(U'O');
    case U'\u0420':
      return GlyphStrokes(U'P');
    case U'\u0421':
      return GlyphStrokes(U'C');
    case U'\u0422':
      return GlyphStrokes(U'T');
    case U'\u0425':
      return GlyphStrokes(U'X');
    case U'\u0417':
      return GlyphStrokes(U'3');
    case U'\u0411':  // Б
      return "6 L 5.5 0 0 0 L 0 0 0 10 L 0 5 3.5 5 A 3.5 7.5 2.5 -90 90 L 0 10 3.5 10";
    case U'\u0413':  // Г
      return "5 L 0 0 0 10 L 0 0 5 0";
    case U'\u0414':  // Д
      return "7 L 1.5 0 6 0 L 6 0 6 8.6 L 1.5 0 0.6 8.6 L 0 8.6 7 8.6 L 0 8.6 0 10.6 "
             "L 7 8.6 7 10.6";
    case U'\u0416':  // Ж
      return "9 L 4.5 0 4.5 10 L 0 0 4.5 5 L 9 0 4.5 5 L 0 10 4.5 5 L 9 10 4.5 5";
    case U'\u0418':  // И
      return "6.5 L 0 0 0 10 L 0 10 6.5 0 L 6.5 0 6.5 10";
    case U'\u041B':  // Л
      return "6.5 L 1.5 0 6.5 0 L 6.5 0 6.5 10 L 1.5 0 0 10";
    case U'\u041F':  // П
      return "6 L 0 10 0 0 L 0 0 6 0 L 6 0 6 10";
    case U'\u0423':  // У
      return "6.5 L 0 0 3.25 5.6 L 6.5 0 1.8 10";
    case U'\u0424':  // Ф
      return "8 L 4 0 4 10 A 4 4.6 3.4 0 360";
    case U'\u0426':  // Ц
      return "7 L 0 0 0 8.8 L 0 8.8 6.2 8.8 L 6.2 0 6.2 8.8 L 7 8.8 7 10.8";
    case U'\u0427':  // Ч
      return "6 L 0 0 0 3.6 L 0 3.6 1.8 5.6 L 1.8 5.6 6 5.6 L 6 0 6 10";
    case U'\u0428':  // Ш
      return "9 L 0 0 0 10 L 0 10 9 10 L 4.5 0 4.5 10 L 9 0 9 10";
    case U'\u0429':  // Щ
      return "9.8 L 0 0 0 8.8 L 0 8.8 9 8.8 L 4.5 0 4.5 8.8 L 9 0 9 8.8 L 9.8 8.8 9.8 10.8";
    case U'\u042A':  // Ъ
      return "7 L 0 0 1.8 0 L 1.8 0 1.8 10 L 1.8 4.6 4.5 4.6 A 4.5 7.3 2.7 -90 90 L 1.8 10 4.5 10";
    case U'\u042B':  // Ы
      return "8 L 0 0 0 10 L 0 4.6 2.7 4.6 A 2.7 7.3 2.7 -90 90 L 0 10 2.7 10 L 8 0 8 10";
    case U'\u042C':  // Ь
      return "5.5 L 0 0 0 10 L 0 4.6 2.7 4.6 A 2.7 7.3 2.7 -90 90 L 0 10 2.7 10";
    case U'\u042D':  // Э
      return "6.5 A 3.1 3.4 3.4 215 360 L 6.5 3.4 6.5 6.6 A 3.1 6.6 3.4 0 145 L 2.4 5 6.5 5";
    case U'\u042E':  // Ю
      return "9.4 L 0 0 0 10 L 0 5 3.4 5 A 6.4 3.2 3 180 360 L 3.4 3.2 3.4 6.8 "
             "L 9.4 3.2 9.4 6.8 A 6.4 6.8 3 0 180";
    case U'\u042F':  // Я
      return "6 L 6 10 6 0 L 6 0 2.8 0 A 2.8 2.8 2.8 90 270 L 6 5.6 2.8 5.6 L 3 5.6 0 10";
    case U'\u0141':  // Ł
      return "5.5 L 1 0 1 10 L 1 10 5.5 10 L -0.2 6.4 2.6 4";
    case U'?':
      return "5 A 2.5 2.6 2.5 180 450 L 2.5 5.1 2.5 7 L 2.5 9.6 2.5 9.6";
    case U'\u00A1':  // ¡
      return "0 L 0 0.4 0 0.4 L 0 3.6 0 10";
    case U'\u00BF':  // ¿
      return "5 L 2.5 0.4 2.5 0.4 L 2.5 3 2.5 4.9 A 2.5 7.4 2.5 0 270";
    case U',':
      return "0 L 0 9.2 -0.6 11";
    case U'-':
      return "4 L 0 5 4 5";
    case U'\'':
    case U'\u2019':
      return "0 L 0 0 -0.4 2.2";
    default:
      return nullptr;
  }
}

// The marks that letters of other languages add to a capital of the table above.
enum class Mark : uint8_t {
  None,
  Acute,
  Grave,
  Circumflex,
  Diaeresis,
  Tilde,
  Caron,
  Breve,
  Dot,
  Ring,
  Cedilla,
  Ogonek
};

struct Letter {
  char32_t base;
  Mark mark;
};

// A capital with a mark, as its base letter and the mark; the base alone for the others.
Letter Decompose(char32_t c) {
  struct Row {
    char32_t c, base;
    Mark mark;
  };
  static constexpr Row kRows[] = {
      {U'\u00C0', U'A', Mark::Grave},
      {U'\u00C1', U'A', Mark::Acute},
      {U'\u00C2', U'A', Mark::Circumflex},
      {U'\u00C3', U'A', Mark::Tilde},
      {U'\u00C4', U'A', Mark::Diaeresis},
      {U'\u00C5', U'A', Mark::Ring},
      {U'\u00C7', U'C', Mark::Cedilla},
      {U'\u00C8', U'E', Mark::Grave},
      {U'\u00C9', U'E', Mark::Acute},
      {U'\u00CA', U'E', Mark::Circumflex},
      {U'\u00CB', U'E', Mark::Diaeresis},
      {U'\u00CC', U'I', Mark::Grave},
      {U'\u00CD', U'I', Mark::Acute},
      {U'\u00CE', U'I', Mark::Circumflex},
      {U'\u00CF', U'I', Mark::Diaeresis},
      {U'\u00D1', U'N', Mark::Tilde},
      {U'\u00D2', U'O', Mark::Grave},
      {U'\u00D3', U'O', Mark::Acute},
      {U'\u00D4', U'O', Mark::Circumflex},
      {U'\u00D5', U'O', Mark::Tilde},
      {U'\u00D6', U'O', Mark::Diaeresis},
      {U'\u00D9', U'U', Mark::Grave},
      {U'\u00DA', U'U', Mark::Acute},
      {U'\u00DB', U'U', Mark::Circumflex},
      {U'\u00DC', U'U', Mark::Diaeresis},
      {U'\u00DD', U'Y', Mark::Acute},
      {U'\u0104', U'A', Mark::Ogonek},
      {U'\u0106', U'C', Mark::Acute},
      {U'\u010C', U'C', Mark::Caron},
      {U'\u0118', U'E', Mark::Ogonek},
      {U'\u011A', U'E', Mark::Caron},
      {U'\u011E', U'G', Mark::Breve},
      {U'\u0130', U'I', Mark::Dot},
      {U'\u0143', U'N', Mark::Acute},
      {U'\u0158', U'R', Mark::Caron},
      {U'\u015A', U'S', Mark::Acute},
      {U'\u015E', U'S', Mark::Cedilla},
      {U'\u0160', U'S', Mark::Caron},
      {U'\u0178', U'Y', Mark::Diaeresis},
      {U'\u0179', U'Z', Mark::Acute},
      {U'\u017B', U'Z', Mark::Dot},
      {U'\u017D', U'Z', Mark::Caron},
      {U'\u0401', U'\u0415', Mark::Diaeresis},
      {U'\u0419', U'\u0418', Mark::Breve},
  };
  // Expects a capital, as the table has no small letters. The base may itself be Cyrillic: U+0401
  // gives U+0415, which GlyphStrokes passes on to E. A marked capital that is not listed comes
  // back whole and, having no strokes, turns into a gap.
  for (const Row& r : kRows) {
    if (r.c == c) return {r.base, r.mark};
  }
  return {c, Mark::None};
}

// The capital of a small letter (Latin-1, Latin Extended-A, Cyrillic); others as they are.
char32_t Capital(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // 0xF7 is the division sign, not a letter. 0xDF (ß) lies just below the range and stays as it
  // is, for StrokeText to spell out.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // The capital of ÿ lies outside Latin-1, so the fixed offset of 32 does not reach it.
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return U'I';  // dotless i
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
    // Pairs of capital and small letter: even and odd, shifted by one in 0x139–0x148 and
    // 0x179–0x17E.
    const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // For example 0x107 is odd and becomes 0x106, while 0x144 lies in a shifted run, is even and
    // becomes 0x143.
    if (shifted ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    return c;
  }
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  // This block sits 80 below its small letters: 0x451 becomes 0x401, which Decompose then splits
  // into a base and a diaeresis.
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// The next code point of UTF-8 text (U+FFFD for a damaged sequence), advancing `i`.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // `i` must be below the size of `s`. Each path moves it on by at least one byte, so a loop over
  // damaged text still ends.
  const unsigned char b = byte(i);
  int extra = 0;
  char32_t c = 0;
  if (b < 0x80) {
    ++i;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1;
    c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    c = b & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The sequence would run past the end, so the rest of the text is consumed as one damaged
  // character.
  if (i + static_cast<size_t>(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = byte(i + static_cast<size_t>(k));
    if ((n & 0xC0) != 0x80) {
      // Stops on the byte that broke the sequence, not after it, so that byte is read again as the
      // start of the next character.
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    // Each following byte adds six bits: 0xC3 0x89 starts with 3 and gives 3 * 64 + 9 = 0xC9, É.
    c = (c << 6) | (n & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return c;
}

// The strokes of a mark over (or under) a glyph whose middle is at `cx`, in the glyph
// strings' form; y above the cap height is negative.
std::string MarkStrokes(Mark m, float cx) {
  // Marks above stay between -1.6 and -3.8 and marks below end by 12.4, which fits the lift of 4
  // and the drop of 2.6 that StrokeText reserves. Larger marks need larger values there.
  char buf[160];
  switch (m) {
    case Mark::Acute:
      std::snprintf(buf, sizeof buf, "L %g -1.6 %g -3.8", cx - 0.8, cx + 1.0);
      break;
    case Mark::Grave:
      std::snprintf(buf, sizeof buf, "L %g -1.6 %g -3.8", cx + 0.8, cx - 1.0);
      break;
    case Mark::Circumflex:
      std::snprintf(buf, sizeof buf, "L %g -1.6 %g -3.6 L %g -3.6 %g -1.6", cx - 1.8, cx, cx,
                    cx + 1.8);
      break;
    case Mark::Caron:
      std::snprintf(buf, sizeof buf, "L %g -3.6 %g -1.6 L %g -1.6 %g -3.6", cx - 1.8, cx, cx,
                    cx + 1.8);
      break;
    case Mark::Diaeresis:
      // Two lines of no length, which make round dots.
      std::snprintf(buf, sizeof buf, "L %g -2.5 %g -2.5 L %g -2.5 %g -2.5", cx - 1.7, cx - 1.7,
                    cx + 1.7, cx + 1.7);
      break;
    case Mark::Tilde:
      std::snprintf(buf, sizeof buf, "L %g -1.9 %g -3.3 L %g -3.3 %g -1.9 L %g -1.9 %g -3.3",
                    cx - 2.1, cx - 0.7, cx - 0.7, cx + 0.7, cx + 0.7, cx + 2.1);
      break;
    case Mark::Breve:
      // From 0 to 180 degrees with y down is the lower half of the circle, so the mark is a cup
      // open at the top.
      std::snprintf(buf, sizeof buf, "A %g -3.7 1.9 0 180", cx);
      break;
    case Mark::Dot:
      std::snprintf(buf, sizeof buf, "L %g -2.5 %g -2.5", cx, cx);
      break;
    case Mark::Ring:
      std::snprintf(buf, sizeof buf, "A %g -2.7 1.2 0 360", cx);
      break;
    case Mark::Cedilla:
      std::snprintf(buf, sizeof buf, "L %g 10 %g 11.4 L %g 11.4 %g 12.4", cx, cx + 0.4, cx + 0.4,
                    cx - 0.9);
      break;
    case Mark::Ogonek:
      std::snprintf(buf, sizeof buf, "A %g 11 1.3 90 200", cx + 2.0);
      break;
    case Mark::None:
      return {};
  }
  return buf;
}

bool MarkAbove(Mark m) { return m != Mark::None && m != Mark::Cedilla && m != Mark::Ogonek; }
bool MarkBelow(Mark m) { return m == Mark::Cedilla || m == Mark::Ogonek; }

}  // namespace

StrokeText::StrokeText(std::string_view text, float weight, float spacing) : _weight(weight) {
  // The letters as capitals; the ones written as two (ß, Œ, Æ) are spelt out.
  std::u32string letters;
  // NextCodePoint advances `i`, so the loop has no step of its own. Small œ and æ have already
  // become capitals here and are caught by the tests below.
  for (size_t i = 0; i < text.size();) {
    const char32_t c = Capital(NextCodePoint(text, i));
    if (c == 0xDF || c == 0x1E9E) {
      letters += U"SS";
    } else if (c == 0x152) {
      letters += U"OE";
    } else if (c == 0xC6) {
      letters += U"AE";
    } else {
      letters.push_back(c);
    }
  }
  // Marks above the capitals lift the whole text, marks below lower its bottom, so the inked
  // box still starts at the top-left. Words without marks are placed as they always were.
  bool above = false, below = false;
  // A separate pass, because the lift moves every letter, including those before the first marked
  // one.
  for (char32_t c : letters) {
    const Mark m = Decompose(c).mark;
    above = above || MarkAbove(m);
    below = below || MarkBelow(m);
  }
  _lift = above ? 4.0f : 0.0f;
  _drop = below ? 2.6f : 0.0f;
  // x is the pen, on stroke centres. Starting one `weight` in puts the left edge of the first
  // letter's ink box at 0.
  float x = weight;
  bool first = true;
  for (char32_t c : letters) {
    const Letter letter = Decompose(c);
    const char* s = GlyphStrokes(letter.base);
    if (!s) {
      x += 3.5f;
      continue;
    }
    // The strokes of both neighbours reach `weight` into the gap, so twice that is added to leave
    // `spacing` clear. With weight 0.8 and spacing 1, H ends at 7.6 and the next box starts at
    // 8.6.
    if (!first) x += 2 * weight + spacing;
    first = false;
    char* end = nullptr;
    const float advance = std::strtof(s, &end);
    const std::string marks = MarkStrokes(letter.mark, advance * 0.5f);
    std::string strokes = end;
    if (!marks.empty()) strokes += " " + marks;
    // From here `s` points into `strokes`, which must not change until the loop below has read it
    // to its end.
    s = strokes.c_str();
    // The glyph's segments are contiguous in _segs: it records the index of the first, and the
    // count grows as they are pushed.
    Glyph g{x - weight, x + advance + weight, static_cast<int>(_segs.size()), 0};
    // strtof skips the spaces before a number and leaves `end` after it, so each call consumes one
    // value and the order of the calls is the order in the string.
    auto next = [&s, &end]() {
      const float v = std::strtof(s, &end);
      s = end;
      return v;
    };
    const float top = weight + _lift;
    while (*s) {
      while (*s == ' ') ++s;
      if (!*s) break;
      const char kind = *s++;
      Seg seg{};
      if (kind == 'L') {
        seg.arc = false;
        seg.a.x = next() + x;
        seg.a.y = next() + top;
        seg.b.x = next() + x;
        seg.b.y = next() + top;
      } else {
        seg.arc = true;
        // Braces guarantee that the two calls run left to right; as arguments in parentheses, x
        // and y could be read in the wrong order.
        const Pt centre{next() + x, next() + top};
        const float r = next(), a0 = next(), a1 = next();
        seg.shape = sdf::ArcShape(centre, r, a0, a1);
        // For an arc, a and b hold the corners of the whole circle's box instead of end points, so
        // Rasterise can bound either kind of segment the same way.
        seg.a = {centre.x - r, centre.y - r};
        seg.b = {centre.x + r, centre.y + r};
      }
      _segs.push_back(seg);
      ++g.count;
    }
    _glyphs.push_back(g);
    x += advance;
  }
  // Adds the right half of the last stroke. A text with no letters still has a width of twice
  // `weight`.
  _width = x + weight;
}

float StrokeText::operator()(Pt p) const {
  // A text without glyphs returns this value, far outside everything.
  float best = 1e9f;
  const float top = 0, bottom = height();
  for (const Glyph& g : _glyphs) {
    // A lower bound of the glyph's distance: its inked box.
    const float dx = std::max({g.x0 - p.x, p.x - g.x1, 0.0f});
    // The extra unit leaves room for strokes that go below the cap height of 10 without a mark,
    // such as the comma's tail at 11.
    const float dy = std::max({top - p.y, p.y - bottom - 1, 0.0f});
    // The glyph cannot beat the distance already found, so its segments are not measured.
    if (dx > best || dy > best) continue;
    for (int i = g.first; i < g.first + g.count; ++i) {
      best = std::min(best, SegDistance(_segs[static_cast<size_t>(i)], p));
    }
  }
  return best;
}

// `origin` and `reach` are in pixels and `scale` is pixels per text unit; it must not be zero.
// Distances are capped at `reach`, the value the field is made with.
Field StrokeText::Rasterise(int width, int height, Pt origin, float scale, float reach) const {
  Field field(width, height, reach);
  const float inv = 1 / scale;
  // Past this margin a pixel is at least `reach` from the ink, so each segment visits just its own
  // box. With weight 1, scale 4 and reach 3 the margin is 7 pixels.
  const float pad = _weight * scale + reach;
  for (const Seg& s : _segs) {
    const float x0 = origin.x + std::min(s.a.x, s.b.x) * scale - pad;
    const float x1 = origin.x + std::max(s.a.x, s.b.x) * scale + pad;
    const float y0 = origin.y + std::min(s.a.y, s.b.y) * scale - pad;
    const float y1 = origin.y + std::max(s.a.y, s.b.y) * scale + pad;
    field.Splat(x0, y0, x1, y1,
                [&](Pt p) { return std::min(SegDistance(s, (p - origin) * inv) * scale, reach); });
  }
  return field;
}

FittedText::FittedText(const StrokeText& text, Pt centre, float maxWidth, float maxHeight)
    : _text(text) {
  // One scale for both axes keeps the letters' proportions, and the tighter side decides: a 20 by
  // 12 text in a 100 by 30 box gets min(5, 2.5) = 2.5. The floors of 1e-3 avoid dividing by zero.
  _scale = std::min(maxWidth / std::max(text.width(), 1e-3f),
                    maxHeight / std::max(text.height(), 1e-3f));
  _origin = {centre.x - text.width() * _scale * 0.5f, centre.y - text.height() * _scale * 0.5f};
}

// Sizes below 1 become 1, so there is always a pixel. _px is sized from the two clamped members,
// which must therefore be declared before it. All zeros is fully transparent.
Paint::Paint(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _px(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0.0f) {}

// Source-over blending: `c` has plain alpha, while the stored pixels have their colour multiplied
// by alpha. White at coverage 0.5 on an empty pixel stores 0.5 in all four channels. Pixels
// outside the picture are ignored, so shapes may overhang its edges.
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
  // Nothing was painted here, and dividing by the alpha to recover the plain colour would divide
  // by zero.
  if (px[3] <= 0) {
    return {0, 0, 0, 0};
  }
  return {px[0] / px[3], px[1] / px[3], px[2] / px[3], px[3]};
}

// Writes 8-bit RGBA with plain alpha, replacing whatever `rgba` held.
void Paint::Store(std::vector<uint8_t>& rgba) const {
  rgba.resize(static_cast<size_t>(_width) * _height * 4);
  for (int y = 0; y < _height; ++y) {
    // Rows are written bottom first: in a picture 3 high, row 0, the top, goes to row 2 of the
    // output.
    uint8_t* out = &rgba[static_cast<size_t>(_height - 1 - y) * _width * 4];
    for (int x = 0; x < _width; ++x) {
      const eng::Color c = At(x, y);
      // Blend limits alpha but not colour, so a channel may exceed 1 and would wrap in a byte
      // without the clamp.
      out[x * 4 + 0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
      out[x * 4 + 1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
      out[x * 4 + 2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
      out[x * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255));
    }
  }
}

}  // namespace content
