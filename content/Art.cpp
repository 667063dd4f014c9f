/*
 * Draws the game's pictures in code and hands them out as sprites. The first call of All builds
 * the one Sprites table, whose constructor passes each painter through Make to the sprite library
 * under a name. A painter works on a Paint of whatever size it is given, laying signed-distance
 * shapes over one another from back to front. The accessors read that shared table, and
 * RepaintWords has the word pictures drawn again after a change of language. WordsOf measures with
 * the same FitWord that DrawWord uses, so the two must stay in step.
 */
#include "content/Art.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/Paint.h"
#include "engine/render/Sprite.h"
#include "engine/text/Translation.h"

namespace content {
namespace art {

namespace {

using eng::Color;
using Pixels = std::vector<uint8_t>;

constexpr Color kFocusColor{kFocus.r / 255.0f, kFocus.g / 255.0f, kFocus.b / 255.0f, 1};

// An index outside the range takes the nearest end, so -1 gives the first colour instead of
// reading outside the table.
Color Base(int colorType) {
  const Rgb c = kBlockBase[std::clamp(colorType, 0, kBlockColors - 1)];
  return Color::FromBytes(c.r, c.g, c.b);
}

// The painter is a bare function pointer and can carry no data, which is why the variants below
// are templates with a function for each colour, level or style. The size comes back through the
// callback, so painters take their measures from the Paint and not from w and h here.
const eng::Sprite* Make(const std::string& name, int w, int h, void (*draw)(Paint&)) {
  return eng::SpriteLibrary::Add(name, w, h, [draw](int width, int height, Pixels& rgba) {
    Paint p(width, height);
    draw(p);
    p.Store(rgba);
  });
}

// ---------------------------------------------------------------------------------------------
// Blocks: a rounded, bevelled candy tile with a glossy cap.

void DrawBlock(Paint& p, Color base, bool selected) {
  const float s = static_cast<float>(p.width());
  // One unit of a 64-unit design: a picture 128 wide has k = 2, so the corner radius of 14 units
  // becomes 28 pixels.
  const float k = s / 64.0f;
  const Pt c = p.centre();
  if (selected) base = Lighter(base, 0.22f);
  const float radius = 14 * k;
  // Body: darker at the bottom edge, the base colour in the middle.
  const auto body = [&](Pt q) {
    // Distances are negative inside a shape, so adding to one shrinks the shape and subtracting
    // grows it; the fills below build their insets and rims this way.
    return sdf::RoundBox(q, c, {s * 0.5f - 0.5f * k, s * 0.5f - 0.5f * k}, radius);
  };
  p.Fill(body, Vertical(Lighter(base, 0.10f), Darker(base, 0.30f), 0, s));
  // Face: the raised top, a little lighter, with an even gradient around the base colour.
  const Pt faceC{c.x, c.y - 2.5f * k};
  // At 64 pixels the body spans 0.5 to 63.5 and the face 4.5 to 54.5 from top to bottom. That
  // leaves 4 pixels of body above and 9 below, and the wider lower edge makes the tile look
  // raised.
  const Pt faceHalf{s * 0.5f - 5 * k, s * 0.5f - 7 * k};
  const auto face = [&](Pt q) { return sdf::RoundBox(q, faceC, faceHalf, radius - 4 * k); };
  p.Fill(face, Vertical(Lighter(base, 0.18f), Darker(base, 0.06f), faceC.y - faceHalf.y,
                        faceC.y + faceHalf.y));
  // Gloss: a soft white cap on the upper part of the face.
  const Pt glossC{c.x - 3 * k, c.y - 15 * k};
  // The ellipse is cut by the face shrunk by 2 units, so the shine cannot spill over the face's
  // rounded edge.
  const auto gloss = [&](Pt q) {
    return sdf::Intersect(sdf::Ellipse(q, glossC, 19 * k, 9 * k), face(q) + 2 * k);
  };
  p.Fill(gloss,
         Vertical(Color{1, 1, 1, 0.55f}, Color{1, 1, 1, 0.08f}, glossC.y - 9 * k, glossC.y + 9 * k),
         2 * k);
  // A small sparkle.
  p.Fill(
      [&](Pt q) {
        return sdf::Circle(q, {c.x - 17 * k, c.y - 17 * k}, 3.2f * k);
      },
      Solid({1, 1, 1, 0.85f}), 1.5f);
  if (selected) {
    // A white outline and a soft white glow just inside it.
    p.Fill([&](Pt q) { return sdf::Ring(body(q) + 4 * k, 4 * k); }, Solid({1, 1, 1, 0.45f}), 5 * k);
    // Drawn after the glow so that the outline stays crisp on top. Its contour lies 2 units inside
    // the body, which keeps the line from being cut off at the picture's border.
    p.Fill([&](Pt q) { return sdf::Ring(body(q) + 2 * k, 2 * k); }, Solid({1, 1, 1, 1}));
  }
}

// The symbol of each colour, so that blocks differ by shape as well: a ring, a triangle,
// a diamond, a heart and a star, of about the same area, centred on the face. `grow` widens
// the shape by that many pixels (the outline and the shadow are the same shape grown).
float SymbolShape(int colorType, Pt q, Pt c, float k, float grow) {
  // Taking `grow` off the distance moves the whole contour outwards, so one formula serves the
  // symbol, its rim and its shadow. The default branch draws the star for colour 4 and for any
  // value without a case of its own.
  switch (colorType) {
    case 0:
      return sdf::Ring(sdf::Circle(q, c, 8.25f * k), 3.4f * k) - grow;
    case 1: {
      const Pt v[3] = {{c.x, c.y - 12.5f * k},
                       {c.x + 12.5f * k, c.y + 9.5f * k},
                       {c.x - 12.5f * k, c.y + 9.5f * k}};
      return sdf::Polygon(q, v, 3) - 1.2f * k - grow;
    }
    case 2: {
      const Pt v[4] = {{c.x, c.y - 13.5f * k},
                       {c.x + 9.5f * k, c.y},
                       {c.x, c.y + 13.5f * k},
                       {c.x - 9.5f * k, c.y}};
      return sdf::Polygon(q, v, 4) - 0.8f * k - grow;
    }
    case 3:
      return sdf::Heart(q, {c.x, c.y + 0.5f * k}, 25 * k) - grow;
    default:
      return sdf::Star(q, {c.x, c.y + 1 * k}, 14 * k, 6.2f * k, 5) - 0.8f * k - grow;
  }
}

// A white symbol with a dark rim of the block's own colour and a soft drop shadow: light on
// the dark colours, outlined on the light ones, so that it reads in grey as well.
void DrawSymbol(Paint& p, int colorType, Color base) {
  const float k = static_cast<float>(p.width()) / 64.0f;
  const Pt c{p.width() * 0.5f, p.height() * 0.5f - 1.5f * k};
  // The box bounds the painting and reaches 2 units further down for the shadow. The diamond needs
  // it: 13.5 + 0.8 of shape, 2.6 of growth and 1.6 of drop come to 18.5 units below the centre.
  const Paint::Box box{c.x - 18 * k, c.y - 18 * k, c.x + 18 * k, c.y + 20 * k};
  const auto shape = [&](Pt q, float grow) { return SymbolShape(colorType, q, c, k, grow); };
  p.Fill(
      [&](Pt q) {
        return shape(q - Pt{0, 1.6f * k}, 2.6f * k);
      },
      Solid({0, 0, 0, 0.30f}), 2.5f * k, box);
  // The order runs from the widest shape to the narrowest: shadow, rim at 2.2 units, then the
  // symbol itself. Painted later, the rim would cover the white symbol.
  p.Fill([&](Pt q) { return shape(q, 2.2f * k); }, Solid(Darker(base, 0.55f)), 1, box);
  p.Fill([&](Pt q) { return shape(q, 0); },
         Vertical(Color{1, 1, 1, 1}, Color{0.93f, 0.94f, 0.97f, 1}, c.y - 12 * k, c.y + 12 * k), 1,
         box);
}

template <int ColorType, bool Selected, bool Symbol>
void DrawBlockOf(Paint& p) {
  DrawBlock(p, Base(ColorType), Selected);
  // DrawBlock lightens its own copy of the colour, so the same 0.22 is applied again here. The two
  // amounts must match, or the symbol's rim would be derived from another shade than the selected
  // block.
  if (Symbol)
    DrawSymbol(p, ColorType, Selected ? Lighter(Base(ColorType), 0.22f) : Base(ColorType));
}

using DrawFn = void (*)(Paint&);
// [symbol][selected][colour]
template <bool Selected, bool Symbol>
constexpr std::array<DrawFn, 5> kBlockRow = {
    DrawBlockOf<0, Selected, Symbol>, DrawBlockOf<1, Selected, Symbol>,
    DrawBlockOf<2, Selected, Symbol>, DrawBlockOf<3, Selected, Symbol>,
    DrawBlockOf<4, Selected, Symbol>};
// The outer index is the symbol and the next the selection, while kBlockRow takes its arguments
// the other way round. For example, [1][0][3] is DrawBlockOf<3, false, true>: red, unselected,
// with its symbol.
constexpr std::array<DrawFn, 5> kBlockDraw[2][2] = {
    {kBlockRow<false, false>, kBlockRow<true, false>},
    {kBlockRow<false, true>, kBlockRow<true, true>},
};
// Indexed by colour type, in the order of the painters in kBlockRow.
constexpr const char* kBlockNames[kBlockColors] = {"blue", "green", "purple", "red", "yellow"};

// ---------------------------------------------------------------------------------------------
// Word art: chunky capitals with a dark outline, a white rim, a two-colour fill, a gloss and
// a drop shadow.

// The fill's bottom colour reads at 4.5 : 1 or better against the outline, so the letters
// keep their shape where the white rim is thinner than a pixel (small screens).
struct WordStyle {
  Color top, bottom, outline;
};

constexpr float kWordWeight = 1.35f;

// Where DrawWord puts its letters in a w × h picture.
FittedText FitWord(const StrokeText& strokes, float w, float h) {
  // In a 512 × 128 picture `outer` is 20.5, which leaves about 471 × 79 pixels for the letters,
  // centred at y = 60. The centre sits above the middle because the shadow falls downwards.
  const float outer = 0.16f * h;  // room for the outline and the shadow
  return FittedText(strokes, {w * 0.5f, h * 0.47f}, w - 2 * outer, h - 2.4f * outer);
}

void DrawWord(Paint& p, std::string_view text, WordStyle style, float weight = kWordWeight) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  const StrokeText strokes(text, weight);
  const FittedText fitted = FitWord(strokes, w, h);
  const float u = fitted.scale();
  // The rims grow with the letters but keep a fixed part, so long texts fitted at a small scale
  // still get an outline. With u = 4, rimOut is 6.18 and rimIn 3.18, which leaves 3 pixels of dark
  // outline around the white rim.
  const float rimOut = 1.9f * u * 0.55f + 2, rimIn = 0.9f * u * 0.55f + 1.2f;
  // The letters' distances are worked out once into a field that the fills below share. Its reach
  // goes beyond rimOut by more than the shadow's softness of 0.05 h; with a shorter reach the soft
  // edge would have no true distances to fade over.
  const Field d = fitted.Rasterise(p.width(), p.height(), rimOut + 0.06f * h + 2);
  // Drop shadow.
  p.Fill(
      [&](Pt q) {
        return d(q - Pt{0, 0.09f * h}) - rimOut;
      },
      Solid({0, 0, 0, 0.28f}), 0.05f * h);
  // Outline, white rim, fill.
  p.Fill([&](Pt q) { return d(q) - rimOut; }, Solid(style.outline));
  // Outline, rim and fill are the same letters at shrinking widths, so each fill leaves a band of
  // the one before it showing.
  p.Fill([&](Pt q) { return d(q) - rimIn; }, Solid({1, 1, 1, 1}));
  p.Fill(d, Vertical(style.top, style.bottom, fitted.top(), fitted.bottom()));
  // Gloss on the upper half of each stroke.
  const float mid = (fitted.top() + fitted.bottom()) * 0.5f - 0.03f * h;
  // Adding 0.35 u keeps the shine off the edges of the strokes, and the second term cuts it off
  // below `mid`.
  p.Fill([&](Pt q) { return sdf::Intersect(d(q) + 0.35f * u, q.y - mid); }, Solid({1, 1, 1, 0.35f}),
         1.5f);
}

// Styles, texts, painters and sprite names of the praise pictures share one index, the level from
// 0 to 3. A new level needs an entry in each, and a wider clamp in Praise.
constexpr WordStyle kPraiseStyle[4] = {
    {Hex(0xB6F25A), Hex(0x4CC35A), Hex(0x0E3A0E)},  // Good
    {Hex(0x7FE3FF), Hex(0x4A92F0), Hex(0x0A1A48)},  // Excellent
    {Hex(0xFFB8F0), Hex(0xD070F0), Hex(0x3A0E50)},  // Awesome
    {Hex(0xFFE45C), Hex(0xFF7A50), Hex(0x5A1008)},  // Unbelievable
};
// The picture words are messages of the context "picture": drawn in capitals, fitted to
// their banner, painted again when the language changes (RepaintWords).
constexpr const char* kPraiseText[4] = {
    TR_NOOP_CTX("picture", "GOOD"), TR_NOOP_CTX("picture", "EXCELLENT"),
    TR_NOOP_CTX("picture", "AWESOME"), TR_NOOP_CTX("picture", "UNBELIEVABLE")};

template <int Level>
void DrawPraise(Paint& p) {
  // The table holds the message marked for translation; the lookup happens here, each time the
  // picture is painted. That is what lets a repaint pick up a new language.
  DrawWord(p, eng::TrCtx("picture", kPraiseText[Level]), kPraiseStyle[Level]);
}
constexpr std::array<DrawFn, 4> kPraiseDraw = {DrawPraise<0>, DrawPraise<1>, DrawPraise<2>,
                                               DrawPraise<3>};

// Indexed by the integer value of Result, as are the texts, the painters and the names in the
// Sprites constructor. Reordering the enum without these tables would show the wrong words.
constexpr WordStyle kResultStyle[4] = {
    {Hex(0xFFF27A), Hex(0xFF9F1C), Hex(0x4A2000)},  // Clear
    {Hex(0xFFA08A), Hex(0xFF6070), Hex(0x2A0008)},  // Failed
    {Hex(0xD7B8FF), Hex(0x9A7CF0), Hex(0x1A0A50)},  // No more moves
    {Hex(0xFFD08A), Hex(0xF7843A), Hex(0x3A1500)},  // Time over
};
constexpr const char* kResultText[4] = {
    TR_NOOP_CTX("picture", "CLEAR!"), TR_NOOP_CTX("picture", "FAILED"),
    TR_NOOP_CTX("picture", "NO MORE MOVES"), TR_NOOP_CTX("picture", "TIME OVER")};

template <int Kind>
void DrawResult(Paint& p) {
  DrawWord(p, eng::TrCtx("picture", kResultText[Kind]), kResultStyle[Kind]);
}
constexpr std::array<DrawFn, 4> kResultDraw = {DrawResult<0>, DrawResult<1>, DrawResult<2>,
                                               DrawResult<3>};

// ---------------------------------------------------------------------------------------------
// Small pictures.

void DrawBurst(Paint& p) {
  const Pt c = p.centre();
  const float r = p.width() * 0.5f;
  p.Fill([&](Pt q) { return sdf::Circle(q, c, r - 1); },
         [&](Pt q) {
           // The opacity falls with the square of the distance: 0.75 halfway out and 0 at the rim,
           // so the particle has no hard edge.
           const float t = Clamp01(Length(q - c) / (r - 1));
           return Color{1, 1, 1, 1 - t * t};
         },
         1.5f);
  p.Fill([&](Pt q) { return sdf::Circle(q, c, r * 0.45f); }, Solid({1, 1, 1, 1}), 2);
}

void DrawWhite(Paint& p) {
  // A distance of -1 everywhere puts every pixel inside the shape, so the fill covers the whole
  // picture.
  p.Fill([](Pt) { return -1.0f; }, Solid({1, 1, 1, 1}));
}

// The picture that covers a scene change: the deep blue of the text shadows, a little
// lighter at the top.
void DrawFadeCover(Paint& p) {
  const float h = static_cast<float>(p.height());
  p.Fill([](Pt) { return -1.0f; }, Vertical(Hex(0x2A2F6E), Hex(0x161A47), 0, h));
}

void DrawBackground(Paint& p) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  p.Fill([](Pt) { return -1.0f; }, Vertical(Hex(0x8FD3FF), Hex(0xC7A6F5), 0, h));
  // Soft bubbles.
  struct Bubble {
    // The centre is given in fractions of the picture's width and height, the radius in fractions
    // of the width, and `a` is the opacity at the rim. At 180 × 320 the first bubble is centred at
    // (27, 38.4) with a radius of 18.
    float x, y, r, a;
  };
  constexpr Bubble kBubbles[] = {
      {0.15f, 0.12f, 0.10f, 0.22f}, {0.82f, 0.08f, 0.14f, 0.16f}, {0.62f, 0.30f, 0.07f, 0.20f},
      {0.10f, 0.45f, 0.16f, 0.12f}, {0.90f, 0.52f, 0.09f, 0.18f}, {0.35f, 0.66f, 0.12f, 0.12f},
      {0.78f, 0.80f, 0.17f, 0.14f}, {0.18f, 0.90f, 0.09f, 0.20f}, {0.52f, 0.95f, 0.06f, 0.22f},
  };
  for (const Bubble& b : kBubbles) {
    const Pt c{b.x * w, b.y * h};
    const float r = b.r * w;
    // The middle has about a third of the rim's opacity, which makes the disc read as a hollow
    // bubble.
    const Color edge{1, 1, 1, b.a}, inner{1, 1, 1, b.a * 0.35f};
    // Bounding each fill to its bubble saves testing the whole picture nine times over; the 2
    // extra pixels leave room for the soft edge.
    p.Fill([&](Pt q) { return sdf::Circle(q, c, r); }, Radial(c, r, inner, edge), 2,
           {c.x - r - 2, c.y - r - 2, c.x + r + 2, c.y + r + 2});
    // The glint covers 0.22 r to 0.58 r up and left of the centre, so the upper left quarter of
    // the bubble is box enough.
    p.Fill(
        [&](Pt q) {
          return sdf::Circle(q, {c.x - r * 0.4f, c.y - r * 0.4f}, r * 0.18f);
        },
        Solid({1, 1, 1, b.a * 1.6f}), 2, {c.x - r, c.y - r, c.x, c.y});
  }
}

void DrawBoardBackground(Paint& p) {
  const float w = static_cast<float>(p.width());
  const Pt c = p.centre();
  const float r = 0.06f * w;
  // Both half sizes come from the width, so the picture has to be square.
  const auto box = [&](Pt q) { return sdf::RoundBox(q, c, {w * 0.5f - 1, w * 0.5f - 1}, r); };
  p.Fill(box, Solid({0.10f, 0.12f, 0.30f, 0.32f}));
  p.Fill([&](Pt q) { return sdf::Ring(box(q) + 2, 1.5f); }, Solid({1, 1, 1, 0.45f}));
}

// Rounded glossy button.
void DrawButtonShape(Paint& p, Color base, bool round) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  const Pt c = p.centre();
  const float r = round ? h * 0.5f - 2 : h * 0.32f;
  const float lip = 0.07f * h;
  const Pt half{w * 0.5f - 2, h * 0.5f - 2};
  const auto body = [&](Pt q) {
    return round ? sdf::Circle(q, c, half.y) : sdf::RoundBox(q, c, half, r);
  };
  // The face is moved up by half the lip and made shorter by as much, so the dark body shows
  // mostly below it. For a height of 96 that is 3.4 pixels above the face and 10.1 below.
  const Pt faceC{c.x, c.y - lip * 0.5f};
  const Pt faceHalf{half.x - 0.035f * h, half.y - lip * 0.5f - 0.035f * h};
  const auto face = [&](Pt q) {
    // A round button takes its radius from the height alone, so its picture must be at least as
    // wide as it is high.
    return round ? sdf::Circle(q, faceC, faceHalf.y) : sdf::RoundBox(q, faceC, faceHalf, r - 2);
  };
  // Shadow, dark lip, face, gloss.
  p.Fill(body, Solid(Darker(base, 0.45f)));
  p.Fill(face, Vertical(Lighter(base, 0.25f), Darker(base, 0.08f), faceC.y - faceHalf.y,
                        faceC.y + faceHalf.y));
  const float gy = faceC.y - faceHalf.y * 0.45f;
  p.Fill(
      [&](Pt q) {
        return sdf::Intersect(face(q) + 0.05f * h, q.y - (faceC.y - faceHalf.y * 0.05f));
      },
      Vertical(Color{1, 1, 1, 0.45f}, Color{1, 1, 1, 0.10f}, faceC.y - faceHalf.y, gy + 4), 1.5f);
}

// Indexed by the integer value of ButtonStyle, like kButtonDraw and the names in the Sprites
// constructor. ButtonInk derives its dark shade from this table too, so a colour changed here
// carries over to it.
constexpr uint32_t kButtonColor[5] = {0x43C65A, 0x3A8EF0, 0xEE4B4B, 0x9AA3AE, 0xFFB728};

template <int Style>
void DrawButton(Paint& p) {
  // Style 4 is the round button; the Sprites constructor tests the same index to give it a square
  // picture.
  DrawButtonShape(p, Hex(kButtonColor[Style]), Style == 4);
}
constexpr std::array<DrawFn, 5> kButtonDraw = {DrawButton<0>, DrawButton<1>, DrawButton<2>,
                                               DrawButton<3>, DrawButton<4>};

template <bool On>
void DrawToggle(Paint& p) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  const Pt c = p.centre();
  const Pt half{w * 0.5f - 2, h * 0.5f - 2};
  const Color track = On ? Hex(0x3CC25A) : Hex(0xA3ABB5);
  const auto body = [&](Pt q) { return sdf::RoundBox(q, c, half, half.y); };
  // Darker at the top, the reverse of the buttons, so that the track looks sunk and the knob
  // raised.
  p.Fill(body, Vertical(Darker(track, 0.15f), Lighter(track, 0.1f), 0, h));
  p.Fill([&](Pt q) { return sdf::Ring(body(q) + 1, 1); }, Solid(Darker(track, 0.3f)));
  const float kr = half.y - 0.1f * h;
  // The knob's centre coincides with that of the track's rounded end, which leaves an even margin
  // of 0.1 h around it. At 128 × 64 it stands at x = 96 when on and 32 when off, with a radius of
  // 23.6.
  const Pt knob{On ? w - 2 - half.y : 2 + half.y, c.y};
  p.Fill(
      [&](Pt q) {
        return sdf::Circle(q, {knob.x, knob.y + 0.05f * h}, kr);
      },
      Solid({0, 0, 0, 0.25f}), 3);
  p.Fill([&](Pt q) { return sdf::Circle(q, knob, kr); },
         Vertical(Hex(0xFFFFFF), Hex(0xE3E7EC), knob.y - kr, knob.y + kr));
}

void DrawPopupPanel(Paint& p) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  const Pt c = p.centre();
  const float r = 0.09f * w;
  const auto box = [&](Pt q) { return sdf::RoundBox(q, c, {w * 0.5f - 2, h * 0.5f - 2}, r); };
  p.Fill(box, Solid(Hex(0xE9873A)));
  // The cream area is the outer box shrunk by 0.035 w, about 9 pixels at 256, so the orange border
  // keeps the same width along the sides and round the corners.
  const auto inner = [&](Pt q) { return box(q) + 0.035f * w; };
  p.Fill(inner, Vertical(Hex(0xFFFBF0), Hex(0xFFE9C2), 0, h));
  p.Fill([&](Pt q) { return sdf::Ring(inner(q) + 0.02f * w, 1.5f); },
         Solid(WithAlpha(Hex(0xE9873A), 0.35f)));
}

void DrawBannerPanel(Paint& p) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  const Pt c = p.centre();
  // Folded ends behind, the band in front.
  const float endW = 0.12f * w;
  // The points follow the outline in order, and the fifth lies inwards of the edge to cut the
  // notch of the ribbon's tail. Each tail runs 0.05 w past the start of the band, which is painted
  // later and hides the joint.
  const Pt left[] = {{2, 0.35f * h},
                     {endW + 0.05f * w, 0.35f * h},
                     {endW + 0.05f * w, h - 4},
                     {2, h - 4},
                     {0.06f * w, 0.66f * h}};
  const Pt right[] = {{w - 2, 0.35f * h},
                      {w - endW - 0.05f * w, 0.35f * h},
                      {w - endW - 0.05f * w, h - 4},
                      {w - 2, h - 4},
                      {w - 0.06f * w, 0.66f * h}};
  // Dark enough for white words over its lightest part (4.7 : 1).
  const Color ribbon = Hex(0xA82034);
  p.Fill([&](Pt q) { return sdf::Polygon(q, left, 5); }, Solid(Darker(ribbon, 0.3f)));
  p.Fill([&](Pt q) { return sdf::Polygon(q, right, 5); }, Solid(Darker(ribbon, 0.3f)));
  const auto band = [&](Pt q) {
    // The band spans 0.06 h to 0.78 h, the limits of its gradient below; moving one means moving
    // the other.
    return sdf::RoundBox(q, {c.x, 0.42f * h}, {w * 0.5f - endW, 0.36f * h}, 0.08f * h);
  };
  p.Fill(band, Vertical(Lighter(ribbon, 0.2f), Darker(ribbon, 0.1f), 0.06f * h, 0.78f * h));
  p.Fill([&](Pt q) { return sdf::Ring(band(q) + 0.07f * h, 1.2f); }, Solid({1, 1, 1, 0.55f}));
}

void DrawStageBadge(Paint& p) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  // The medal is centred above the middle to leave the lower part of the picture to the ribbon.
  const Pt c{w * 0.5f, h * 0.40f};
  // Sixteen points with nearly equal radii, 0.44 w and 0.34 w, give a toothed seal; the small star
  // further down has five points and a much deeper cut.
  p.Fill([&](Pt q) { return sdf::Star(q, c, w * 0.44f, w * 0.34f, 16); },
         Radial(c, w * 0.44f, Hex(0xFFF3B0), Hex(0xFFC93C)));
  const auto disc = [&](Pt q) { return sdf::Circle(q, c, w * 0.31f); };
  p.Fill(disc, Solid(Hex(0xC77800)));
  p.Fill([&](Pt q) { return disc(q) + 0.03f * w; },
         Vertical(Hex(0xFFE36B), Hex(0xF5A300), c.y - w * 0.3f, c.y + w * 0.3f));
  p.Fill([&](Pt q) { return sdf::Star(q, c, w * 0.19f, w * 0.08f, 5); },
         Vertical(Hex(0xFFFFFF), Hex(0xFFF0B8), c.y - w * 0.2f, c.y + w * 0.2f));
  // Ribbon across the lower part with the words.
  // Dark enough for white words over its lightest part (4.7 : 1).
  const Color ribbon = Hex(0xA82034);
  // `by` is the band's middle and `bh` half its height. At 256 it spans 166.4 to 222.7, and the
  // tails hang 0.3 bh, about 8 pixels, below it.
  const float by = h * 0.76f, bh = h * 0.11f;
  const Pt tailL[] = {{w * 0.02f, by - bh * 0.6f},
                      {w * 0.2f, by - bh * 0.6f},
                      {w * 0.2f, by + bh * 1.3f},
                      {w * 0.02f, by + bh * 1.3f},
                      {w * 0.08f, by + bh * 0.35f}};
  const Pt tailR[] = {{w * 0.98f, by - bh * 0.6f},
                      {w * 0.8f, by - bh * 0.6f},
                      {w * 0.8f, by + bh * 1.3f},
                      {w * 0.98f, by + bh * 1.3f},
                      {w * 0.92f, by + bh * 0.35f}};
  // The tails come before the band, which covers their inner ends from 0.12 w to 0.2 w.
  p.Fill([&](Pt q) { return sdf::Polygon(q, tailL, 5); }, Solid(Darker(ribbon, 0.3f)));
  p.Fill([&](Pt q) { return sdf::Polygon(q, tailR, 5); }, Solid(Darker(ribbon, 0.3f)));
  const auto band = [&](Pt q) { return sdf::RoundBox(q, {w * 0.5f, by}, {w * 0.38f, bh}, 4); };
  p.Fill(band, Vertical(Lighter(ribbon, 0.15f), Darker(ribbon, 0.1f), by - bh, by + bh));
  // Its words are a label of the scene (BadgeWords): drawn in, they were too small to read.
}

// The keyboard's cursor over a board cell: a frame in the focus colour with a dark edge, a
// little larger than a block, so that it shows on every colour and around either block
// state (whose highlight is white).
void DrawBoardCursor(Paint& p) {
  const float w = static_cast<float>(p.width());
  const Pt c = p.centre();
  const float k = w / 80.0f;
  // Each of its two colours at least 3 px wide on a 360 × 640 phone (5.5 units): the yellow
  // stands out on dark blocks and the backdrop, the dark rim on yellow and white ones.
  const auto box = [&](Pt q) { return sdf::RoundBox(q, c, {31 * k, 31 * k}, 13 * k); };
  // Both rings follow the same contour. The wide dark one goes first, so the narrow one in the
  // focus colour leaves a dark edge showing on either side.
  p.Fill([&](Pt q) { return sdf::Ring(box(q), 8.6f * k); }, Solid({0.09f, 0.10f, 0.28f, 0.95f}),
         1.5f);
  p.Fill([&](Pt q) { return sdf::Ring(box(q), 3.0f * k); }, Solid(kFocusColor));
}

// The hint's glow over a block: a soft white rim and a faint face.
void DrawHintGlow(Paint& p) {
  const float w = static_cast<float>(p.width());
  const Pt c = p.centre();
  const float k = w / 64.0f;
  const auto box = [&](Pt q) { return sdf::RoundBox(q, c, {30 * k, 30 * k}, 13 * k); };
  p.Fill(box, Solid({1, 1, 1, 0.28f}), 3 * k);
  p.Fill([&](Pt q) { return sdf::Ring(box(q) + 3 * k, 3 * k); }, Solid({1, 1, 1, 0.9f}), 3 * k);
}

// The hint button's pictogram: a white light bulb.
void DrawHintIcon(Paint& p) {
  const float w = static_cast<float>(p.width());
  const float k = w / 64.0f;
  const Pt c{w * 0.5f, 24 * k};
  const auto glass = [&](Pt q) {
    const float neck = sdf::RoundBox(q, {c.x, 38 * k}, {7 * k, 6 * k}, 2 * k);
    // Bulb and neck are joined into one distance and filled once. The circle reaches down to 39
    // units and the neck starts at 32, so they overlap without a gap.
    return sdf::Union(sdf::Circle(q, c, 15 * k), neck);
  };
  p.Fill(glass, Solid({1, 1, 1, 1}));
  // The two bars of the socket; the heights are in the 64-unit design and are scaled by k where
  // they are used.
  for (float y : {47.0f, 53.0f}) {
    p.Fill(
        [&](Pt q) {
          return sdf::Capsule(q, {c.x - 6 * k, y * k}, {c.x + 6 * k, y * k}, 2.2f * k);
        },
        Solid({1, 1, 1, 1}));
  }
  // A glint on the glass.
  p.Fill([&](Pt q) { return sdf::Arc(q, c, 9 * k, 1.8f * k, 190, 260); },
         Solid({0.25f, 0.45f, 0.85f, 0.55f}));
}

// Mode icons: a coloured disc with a white pictogram.
void DrawIconDisc(Paint& p, Color base) {
  const float w = static_cast<float>(p.width());
  const Pt c = p.centre();
  p.Fill([&](Pt q) { return sdf::Circle(q, c, w * 0.5f - 1); }, Solid(Darker(base, 0.35f)));
  // The face is smaller than the disc and shifted up, which leaves a rim thicker at the bottom. At
  // 128 pixels the rim is about 4 above and 9 below.
  p.Fill(
      [&](Pt q) {
        return sdf::Circle(q, {c.x, c.y - w * 0.02f}, w * 0.5f - w * 0.06f);
      },
      Vertical(Lighter(base, 0.25f), base, 0, w));
}

void DrawClock(Paint& p) {
  const float w = static_cast<float>(p.width());
  // The dial sits 0.02 w below the middle to make room for the button on top.
  const Pt c{w * 0.5f, w * 0.52f};
  DrawIconDisc(p, Hex(0xF5902A));
  const float r = w * 0.28f;
  p.Fill(
      [&](Pt q) {
        return sdf::Capsule(q, {c.x, c.y - r - w * 0.06f}, {c.x, c.y - r}, w * 0.04f);
      },
      Solid({1, 1, 1, 1}));
  p.Fill([&](Pt q) { return sdf::Circle(q, c, r); }, Solid({1, 1, 1, 1}));
  p.Fill([&](Pt q) { return sdf::Circle(q, c, r - w * 0.05f); }, Solid(Hex(0xFFF6E8)));
  // Twelve marks 30 degrees apart, each turned from the twelve o'clock position. Every third one
  // runs from 0.08 w to 0.13 w inside the dial instead of to 0.10 w, so the quarters stand out.
  for (int i = 0; i < 12; ++i) {
    const Pt a = Rotate({c.x, c.y - r + w * 0.08f}, c, i * 30.0f);
    const Pt b = Rotate({c.x, c.y - r + w * (i % 3 == 0 ? 0.13f : 0.10f)}, c, i * 30.0f);
    p.Fill([&](Pt q) { return sdf::Capsule(q, a, b, w * 0.012f); }, Solid(Hex(0x7A4A1E)));
  }
  p.Fill(
      [&](Pt q) {
        return sdf::Capsule(q, c, {c.x, c.y - r * 0.62f}, w * 0.024f);
      },
      Solid(Hex(0x5A3412)));
  // The shorter hand is turned by 120 degrees, four marks of 30, so it points exactly at an hour
  // while the long one stands at twelve.
  p.Fill(
      [&](Pt q) {
        return sdf::Capsule(q, c, Rotate({c.x, c.y - r * 0.45f}, c, 120), w * 0.024f);
      },
      Solid(Hex(0x5A3412)));
  // Painted last to cover the joint of the hands.
  p.Fill([&](Pt q) { return sdf::Circle(q, c, w * 0.035f); }, Solid(Hex(0xE8485C)));
}

void DrawFoot(Paint& p, Pt c, float s, float degrees) {
  const auto inside = [&](Pt q) {
    // The point is turned back by the angle instead of turning the shapes, so the sole and the
    // toes can be described upright and still appear rotated by `degrees`.
    const Pt l = Rotate(q, c, -degrees);
    float d = sdf::Ellipse(l, {c.x, c.y + s * 0.25f}, s * 0.32f, s * 0.55f);
    d = sdf::Union(d, sdf::Circle(l, {c.x - s * 0.22f, c.y - s * 0.52f}, s * 0.13f));
    d = sdf::Union(d, sdf::Circle(l, {c.x + s * 0.02f, c.y - s * 0.60f}, s * 0.11f));
    d = sdf::Union(d, sdf::Circle(l, {c.x + s * 0.22f, c.y - s * 0.50f}, s * 0.095f));
    return d;
  };
  p.Fill(inside, Solid({1, 1, 1, 1}));
}

void DrawFootprints(Paint& p) {
  const float w = static_cast<float>(p.width());
  DrawIconDisc(p, Hex(0x2FB8A8));
  // One foot is lower left and the other upper right, turned outwards by equal angles, which reads
  // as a stride.
  DrawFoot(p, {w * 0.38f, w * 0.60f}, w * 0.28f, -12);
  DrawFoot(p, {w * 0.63f, w * 0.40f}, w * 0.28f, 12);
}

void DrawFlag(Paint& p) {
  const float w = static_cast<float>(p.width());
  DrawIconDisc(p, Hex(0x8A5CF0));
  const float x0 = w * 0.33f, top = w * 0.22f, bottom = w * 0.80f;
  p.Fill(
      [&](Pt q) {
        return sdf::Capsule(q, {x0, top}, {x0, bottom}, w * 0.03f);
      },
      Solid({1, 1, 1, 1}));
  // A waving flag: a band whose edges follow a sine.
  const float fw = w * 0.40f, fh = w * 0.27f;
  p.Fill(
      [&](Pt q) {
        // `t` runs from 0 at the pole to 1 at the free end, one full period of the sine. Both
        // edges get the same shift, at most 0.025 w, so the cloth keeps its height.
        const float t = (q.x - x0) / fw;
        const float wave = std::sin(t * 6.2832f) * w * 0.025f;
        const float dy = std::max(top + wave - q.y, q.y - (top + fh + wave));
        const float dx = std::max(x0 - q.x, q.x - (x0 + fw));
        // Negative where the point lies between both pairs of edges. The vertical gap stands in
        // for the true distance to the curve, which is close enough while the wave is this
        // shallow.
        return std::max(dx, dy);
      },
      Solid(Hex(0xFFD23C)));
  p.Fill(
      [&](Pt q) {
        return sdf::Star(q, {x0 + fw * 0.5f, top + fh * 0.5f}, fh * 0.32f, fh * 0.14f, 5);
      },
      Solid(Hex(0xE8485C)));
  // The knob comes last, over the top of the pole and the corner of the flag.
  p.Fill([&](Pt q) { return sdf::Circle(q, {x0, top}, w * 0.045f); }, Solid({1, 1, 1, 1}));
}

// The mode icons by the picture number of their mode's row (play/GameModes.h). Classic's
// target is the title art's.
struct ModePicture {
  // The number is a key and not an index: ModeIcon searches for it, so numbers may have gaps and
  // the rows may stand in any order.
  int number;
  const char* name;
  DrawFn draw;
};
constexpr ModePicture kModePictures[] = {
    {2, "mode/timed", DrawClock},
    {3, "mode/moves", DrawFootprints},
    {4, "mode/one-stage", DrawFlag},
};

// The one table of sprite pointers behind the accessors. Constructing it registers the pictures by
// name, so it is built once, by All, and is read-only from then on.
struct Sprites {
  const eng::Sprite* blocks[2][2][kBlockColors] = {};  // [symbol][selected][colour]
  const eng::Sprite* burst = nullptr;
  const eng::Sprite* praise[4] = {};
  const eng::Sprite* result[4] = {};
  const eng::Sprite* badge = nullptr;
  std::vector<std::pair<int, const eng::Sprite*>> mode;  // by picture number
  const eng::Sprite* button[5] = {};
  const eng::Sprite* toggle[2] = {};
  const eng::Sprite* popup = nullptr;
  const eng::Sprite* banner = nullptr;
  const eng::Sprite* white = nullptr;
  const eng::Sprite* fadeCover = nullptr;
  const eng::Sprite* background = nullptr;
  const eng::Sprite* board = nullptr;
  const eng::Sprite* cursor = nullptr;
  const eng::Sprite* hintGlow = nullptr;
  const eng::Sprite* hintIcon = nullptr;

  Sprites() {
    for (int m = 0; m < 2; ++m) {
      for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < kBlockColors; ++i) {
          // The parts of the name follow the array's indices: [1][1] with red gives
          // "block/red/symbol/selected", and [0][0] plain "block/red".
          blocks[m][s][i] = Make(std::string("block/") + kBlockNames[i] + (m ? "/symbol" : "") +
                                     (s ? "/selected" : ""),
                                 kBlockSize, kBlockSize, kBlockDraw[m][s][static_cast<size_t>(i)]);
        }
      }
    }
    burst = Make("fx/burst", 32, 32, DrawBurst);
    constexpr const char* kPraiseNames[4] = {"good", "excellent", "awesome", "unbelievable"};
    for (int i = 0; i < 4; ++i) {
      praise[i] = Make(std::string("praise/") + kPraiseNames[i], 512, 128,
                       kPraiseDraw[static_cast<size_t>(i)]);
    }
    constexpr const char* kResultNames[4] = {"clear", "failed", "no-more-moves", "time-over"};
    for (int i = 0; i < 4; ++i) {
      result[i] = Make(std::string("result/") + kResultNames[i], 512, 128,
                       kResultDraw[static_cast<size_t>(i)]);
    }
    badge = Make("badge/stage-clear", 256, 256, DrawStageBadge);
    for (const ModePicture& m : kModePictures)
      mode.emplace_back(m.number, Make(m.name, 128, 128, m.draw));
    constexpr const char* kButtonNames[5] = {"green", "blue", "red", "grey", "round"};
    for (int i = 0; i < 5; ++i) {
      const bool round = i == 4;
      button[i] = Make(std::string("button/") + kButtonNames[i], round ? 128 : 256,
                       round ? 128 : 96, kButtonDraw[static_cast<size_t>(i)]);
    }
    toggle[0] = Make("toggle/off", 128, 64, DrawToggle<false>);
    toggle[1] = Make("toggle/on", 128, 64, DrawToggle<true>);
    popup = Make("panel/popup", 256, 256, DrawPopupPanel);
    banner = Make("panel/banner", 512, 128, DrawBannerPanel);
    // Eight pixels square is enough for a flat colour. The fade cover below is narrow for a like
    // reason: its colour changes from top to bottom and not across.
    white = Make("white", 8, 8, DrawWhite);
    fadeCover = Make("fade", 16, 64, DrawFadeCover);
    background = Make("background", 180, 320, DrawBackground);
    board = Make("board", 256, 256, DrawBoardBackground);
    cursor = Make("board/cursor", 80, 80, DrawBoardCursor);
    hintGlow = Make("board/hint-glow", 64, 64, DrawHintGlow);
    hintIcon = Make("icon/hint", 64, 64, DrawHintIcon);
  }
};

const Sprites& All() {
  // A function-local static is built by the first call and once only, even with several threads,
  // so the accessors work whether or not Register ran before them.
  static const Sprites sprites;
  return sprites;
}

}  // namespace

// Calls All for its side effect, so that the pictures are registered at a moment the caller
// chooses rather than on first use.
void Register() { (void)All(); }

const eng::Sprite* Block(int colorType, bool selected, bool symbol) {
  // The clamp keeps an unexpected colour type inside the table and matches the one in Base.
  return All().blocks[symbol ? 1 : 0][selected ? 1 : 0][std::clamp(colorType, 0, kBlockColors - 1)];
}
const eng::Sprite* BurstParticle() { return All().burst; }
const eng::Sprite* Praise(int level) { return All().praise[std::clamp(level, 0, 3)]; }
const eng::Sprite* ResultPicture(Result result) {
  return All().result[std::clamp(static_cast<int>(result), 0, 3)];
}
const eng::Sprite* StageClearBadge() { return All().badge; }
// To be called after the language has changed, because the painters look up their words while they
// paint. The sprite pointers stay the same, so callers may go on holding them.
void RepaintWords() {
  const Sprites& all = All();
  for (const eng::Sprite* s : all.praise) s->Repaint();
  for (const eng::Sprite* s : all.result) s->Repaint();
  all.badge->Repaint();
}
// Returns null for a number without a row, such as 1, so the caller has to check the result.
const eng::Sprite* ModeIcon(int number) {
  for (const auto& [n, sprite] : All().mode) {
    if (n == number) return sprite;
  }
  return nullptr;
}
const eng::Sprite* Button(ButtonStyle style) {
  return All().button[std::clamp(static_cast<int>(style), 0, 4)];
}
eng::Color ButtonInk(ButtonStyle style) {
  return Darker(Hex(kButtonColor[std::clamp(static_cast<int>(style), 0, 4)]), 0.62f);
}
const eng::Sprite* ToggleBackground(bool on) { return All().toggle[on ? 1 : 0]; }
const eng::Sprite* PopupPanel() { return All().popup; }
const eng::Sprite* BannerPanel() { return All().banner; }
const eng::Sprite* White() { return All().white; }
const eng::Sprite* FadeCover() { return All().fadeCover; }
const eng::Sprite* Background() { return All().background; }
const eng::Sprite* BoardBackground() { return All().board; }
const eng::Sprite* BoardCursor() { return All().cursor; }

// Returns null for a sprite that is not one of the eight word pictures. Otherwise the pointer
// leads into a static vector that is not changed once filled, so it stays valid.
const PictureWords* WordsOf(const eng::Sprite* sprite) {
  // Measured once, from the same fit as the drawing (no pixels are made for it).
  static const std::vector<std::pair<const eng::Sprite*, PictureWords>> words = [] {
    std::vector<std::pair<const eng::Sprite*, PictureWords>> out;
    const auto add = [&out](const eng::Sprite* s, const char* text, const WordStyle& style) {
      const StrokeText strokes(text, kWordWeight);
      // These must equal the sizes given to Make for the praise and result pictures, or the fit
      // measured here would differ from the one drawn.
      const float w = 512, h = 128;  // the word pictures' size
      const FittedText fitted = FitWord(strokes, w, h);
      // Turns a colour part from 0 to 1 into a byte by rounding: 0.5 becomes 127.5 and then 128.
      const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
      const Rgb outline{byte(style.outline.r), byte(style.outline.g), byte(style.outline.b)};
      // Top and bottom are kept as fractions of the height, so they hold at whatever size the
      // sprite is shown.
      out.push_back({s, {text, fitted.top() / h, fitted.bottom() / h, outline}});
    };
    for (int i = 0; i < 4; ++i) add(Praise(i), kPraiseText[i], kPraiseStyle[i]);
    for (int i = 0; i < 4; ++i) {
      add(ResultPicture(static_cast<Result>(i)), kResultText[i], kResultStyle[i]);
    }
    return out;
  }();
  for (const auto& [s, w] : words) {
    if (s == sprite) return &w;
  }
  return nullptr;
}
const eng::Sprite* HintGlow() { return All().hintGlow; }
const eng::Sprite* HintIcon() { return All().hintIcon; }

}  // namespace art
}  // namespace content
