/*
 * Paints the lettering, mode plates, target and round icon buttons from distance shapes, and hands
 * them out as sprites. The first accessor call builds one shared set, registering each image with
 * the sprite library under its own name; later calls only read pointers from that set. Each
 * painter layers its fills back to front, so their order matters. Most measures are fractions of
 * the canvas width or height, with y growing downwards. The order of the icon tables must match
 * the Icon enum, and the plates follow the order of kGameModes.
 */
#include "content/TitleArt.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Paint.h"
#include "engine/render/Sprite.h"
#include "play/GameModes.h"

namespace content::title_art {

namespace {

using eng::Color;
using Pixels = std::vector<uint8_t>;
using DrawFn = void (*)(Paint&);

// DrawFn is a plain function pointer and is captured by value, so the callback holds no reference
// to this call's locals. A painter that needs parameters, such as DrawPlate, has to bring its own
// lambda.
const eng::Sprite* Make(const std::string& name, int w, int h, DrawFn draw) {
  return eng::SpriteLibrary::Add(name, w, h, [draw](int width, int height, Pixels& rgba) {
    Paint p(width, height);
    draw(p);
    p.Store(rgba);
  });
}

// An out-of-range type takes the nearest end of the palette instead of reading past it.
Color BlockColor(int colorType) {
  const art::Rgb c = art::kBlockBase[std::clamp(colorType, 0, art::kBlockColors - 1)];
  return Color::FromBytes(c.r, c.g, c.b);
}

constexpr Color kInk = Hex(0x1C2150);

// ---- The name: each letter a block, outlined in ink with a white rim ----

}  // namespace

// Layers shadow, ink, white rim, coloured letters and gloss from a single distance field. `colors`
// needs one entry per character of `text`, and nothing here checks its length.
void PaintLettering(Paint& p, std::string_view text, const int* colors) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  const StrokeText strokes(text, 1.6f, 1.45f);
  const float margin = 0.16f * h;
  const FittedText fitted(strokes, {w * 0.5f, h * 0.46f}, w - 2 * margin, h - 2.4f * margin);
  const float u = fitted.scale();
  // The fixed pixels keep both rims visible when the text is fitted very small. At a scale of 10,
  // rimOut is 14 and rimIn is 6, which leaves an 8-pixel band of ink around the white.
  const float rimOut = 1.1f * u + 3, rimIn = 0.45f * u + 1.5f;
  const Field d = fitted.Rasterise(p.width(), p.height(), rimOut + 0.08f * h + 2);
  p.Fill(
      [&](Pt q) {
        // Sampling the field higher up moves the shape down: by 14 pixels on a canvas 200 high.
        return d(q - Pt{0, 0.07f * h}) - rimOut;
      },
      Solid({0, 0, 0, 0.30f}), 0.05f * h);
  p.Fill([&](Pt q) { return d(q) - rimOut; }, Solid(kInk));
  p.Fill([&](Pt q) { return d(q) - rimIn; }, Solid({1, 1, 1, 1}));
  // Each letter filled with the colour of a block, in turn, by its share of the width.
  const float left = fitted.left(), right = fitted.right();
  const int letters = std::max(1, static_cast<int>(text.size()));
  p.Fill(d, [&](Pt q) {
    const float t = Clamp01((q.x - left) / std::max(1.0f, right - left));
    // The width is split into equal bands, one per character. With eight letters, t = 0.5 gives
    // band 4, and t = 1 would give 8, which the min brings back to 7.
    const int letter = std::min(letters - 1, static_cast<int>(t * static_cast<float>(letters)));
    const Color base = BlockColor(colors[letter]);
    return Mix(Lighter(base, 0.25f), Darker(base, 0.15f),
               Clamp01((q.y - fitted.top()) / std::max(1.0f, fitted.bottom() - fitted.top())));
  });
  // The gloss covers only what lies above this line, a little over the middle of the letters, and
  // is inset by 0.3 of the scale so that it stays off their edges.
  const float mid = (fitted.top() + fitted.bottom()) * 0.5f - 0.04f * h;
  p.Fill([&](Pt q) { return sdf::Intersect(d(q) + 0.3f * u, q.y - mid); }, Solid({1, 1, 1, 0.30f}),
         1.5f);
}

namespace {

void DrawLogo(Paint& p) {
  // One colour type per letter of the name; neighbours differ, so adjacent letters stay distinct.
  static constexpr int kOrder[8] = {0, 3, 4, 1, 2, 3, 0, 4};
  PaintLettering(p, "BLOCKPOP", kOrder);
}

// ---- Mode plates ----

// A plate in the colour of its mode's row (play/GameModes.h) when selected.
void DrawPlate(Paint& p, int position, bool selected) {
  const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
  const Pt c = p.centre();
  const float r = 0.28f * h;
  // Leaves 3 pixels free on each side, just enough for the selected plate's shadow, which is
  // shifted down by 3.
  const Pt half{w * 0.5f - 3, h * 0.5f - 3};
  const auto body = [&](Pt q) { return sdf::RoundBox(q, c, half, r); };
  if (selected) {
    // `position` indexes the modes unclamped, so callers must pass a valid one.
    const Color deep = Hex(kGameModes[static_cast<size_t>(position)].plateColour);
    p.Fill([&](Pt q) { return body(q - Pt{0, 3}); }, Solid({0, 0, 0, 0.25f}), 4);
    p.Fill(body, Solid({1, 1, 1, 1}));
    // Adding to a distance shrinks the shape: the white body beneath stays visible as a 5-pixel
    // rim, and the gloss below starts 9 pixels in.
    p.Fill([&](Pt q) { return body(q) + 5; },
           Vertical(Lighter(deep, 0.12f), Darker(deep, 0.18f), 0, h));
    p.Fill([&](Pt q) { return sdf::Intersect(body(q) + 9, q.y - h * 0.42f); },
           Solid({1, 1, 1, 0.10f}), 1.5f);
  } else {
    p.Fill(body, Solid(Hex(0xC9D2E6)));
    p.Fill([&](Pt q) { return body(q) + 3; }, Vertical(Hex(0xFFFFFF), Hex(0xEEF1F8), 0, h));
  }
}

// Position and state both go into the name, so each plate has an entry of its own: position 2
// selected is "title/mode/2/selected".
const eng::Sprite* MakePlate(int position, bool selected) {
  return eng::SpriteLibrary::Add(
      "title/mode/" + std::to_string(position) + (selected ? "/selected" : ""), 320, 112,
      [position, selected](int width, int height, Pixels& rgba) {
        Paint p(width, height);
        DrawPlate(p, position, selected);
        p.Store(rgba);
      });
}

// ---- Icons ----

void DrawTarget(Paint& p) {
  const float w = static_cast<float>(p.width());
  const Pt c = p.centre();
  p.Fill([&](Pt q) { return sdf::Circle(q, c, w * 0.5f - 1); }, Solid(Hex(0x8C1D24)));
  const Color rings[4] = {Hex(0xFFFFFF), Hex(0xE8485C), Hex(0xFFFFFF), Hex(0xE8485C)};
  // Largest first, since each disc covers the middle of the one before. At 128 pixels the radii
  // are about 56, 44, 31 and 18, ending on a red centre.
  for (int i = 0; i < 4; ++i) {
    const float r = w * (0.44f - 0.10f * static_cast<float>(i));
    p.Fill([&](Pt q) { return sdf::Circle(q, c, r); }, Solid(rings[i]));
  }
  // An arrow in the centre.
  const Pt tip{c.x + w * 0.02f, c.y - w * 0.02f};
  const Pt tail{c.x + w * 0.30f, c.y - w * 0.30f};
  p.Fill([&](Pt q) { return sdf::Capsule(q, tip, tail, w * 0.03f); }, Solid(kInk));
  const Pt fin[] = {{tail.x - w * 0.02f, tail.y - w * 0.08f},
                    {tail.x + w * 0.10f, tail.y - w * 0.10f},
                    {tail.x + w * 0.08f, tail.y + w * 0.02f}};
  p.Fill([&](Pt q) { return sdf::Polygon(q, fin, 3); }, Solid(Hex(0xFFD23C)));
}

// A round yellow button with a navy pictogram drawn by `glyph` (a shape in pixels).
template <class Glyph>
void DrawRound(Paint& p, const Glyph& glyph) {
  // `glyph` must return a signed distance in canvas pixels, negative inside. The brown disc sits
  // lower and is larger than the yellow one, so its edge shows 6 pixels thick at the bottom and
  // vanishes at the top, like a raised button.
  const float w = static_cast<float>(p.width());
  const Pt c = p.centre();
  const float r = w * 0.5f - 2;
  p.Fill([&](Pt q) { return sdf::Circle(q, {c.x, c.y + 2}, r); }, Solid(Hex(0x9A5B00)));
  p.Fill(
      [&](Pt q) {
        return sdf::Circle(q, {c.x, c.y - 1}, r - 3);
      },
      Vertical(Hex(0xFFE08A), Hex(0xFFB020), 0, w));
  p.Fill([&](Pt q) { return sdf::Intersect(sdf::Circle(q, c, r - 8), q.y - c.y * 0.8f); },
         Solid({1, 1, 1, 0.25f}), 1.5f);
  p.Fill(glyph, Solid(kInk));
}

void DrawLeaderboards(Paint& p) {
  const float w = static_cast<float>(p.width());
  const float base = w * 0.72f, bw = w * 0.13f;
  DrawRound(p, [&](Pt q) {
    // Boxes take a centre and half sizes, so centring each one its half height above `base` stands
    // them all on the same line. They are wider than their spacing and merge into one podium.
    float d = sdf::RoundBox(q, {w * 0.34f, base - w * 0.09f}, {bw, w * 0.09f}, 3);
    d = sdf::Union(d, sdf::RoundBox(q, {w * 0.5f, base - w * 0.16f}, {bw, w * 0.16f}, 3));
    d = sdf::Union(d, sdf::RoundBox(q, {w * 0.66f, base - w * 0.06f}, {bw, w * 0.06f}, 3));
    return sdf::Union(d, sdf::Star(q, {w * 0.5f, w * 0.28f}, w * 0.10f, w * 0.045f, 5));
  });
}

void DrawAchievements(Paint& p) {
  const float w = static_cast<float>(p.width());
  const Pt c{w * 0.5f, w * 0.56f};
  DrawRound(p, [&](Pt q) {
    const Pt l[] = {{w * 0.36f, w * 0.18f},
                    {w * 0.46f, w * 0.18f},
                    {w * 0.52f, w * 0.42f},
                    {w * 0.42f, w * 0.42f}};
    const Pt r[] = {{w * 0.64f, w * 0.18f},
                    {w * 0.54f, w * 0.18f},
                    {w * 0.48f, w * 0.42f},
                    {w * 0.58f, w * 0.42f}};
    float d = sdf::Union(sdf::Polygon(q, l, 4), sdf::Polygon(q, r, 4));
    // The ribbons end at 0.42w, inside the medal, whose top is at 0.36w, but above the star's tip
    // at 0.44w, so the cut leaves them whole.
    const float medal = sdf::Circle(q, c, w * 0.20f);
    d = sdf::Union(d, medal);
    // The star is cut out of the medal.
    return sdf::Subtract(d, sdf::Star(q, c, w * 0.12f, w * 0.05f, 5));
  });
}

void DrawInfo(Paint& p) {
  const float w = static_cast<float>(p.width());
  DrawRound(p, [&](Pt q) {
    // The dot ends at 0.365w and the rounded stem starts at 0.39w, a gap of about 3 pixels at 128.
    const float dot = sdf::Circle(q, {w * 0.5f, w * 0.30f}, w * 0.065f);
    const float stem = sdf::Capsule(q, {w * 0.5f, w * 0.45f}, {w * 0.5f, w * 0.72f}, w * 0.06f);
    return sdf::Union(dot, stem);
  });
}

// Shared by both sound icons; it stops at half the width, leaving the right side for the waves or
// the cross.
float Speaker(Pt q, float w) {
  const Pt cone[] = {{w * 0.26f, w * 0.42f}, {w * 0.36f, w * 0.42f}, {w * 0.50f, w * 0.30f},
                     {w * 0.50f, w * 0.70f}, {w * 0.36f, w * 0.58f}, {w * 0.26f, w * 0.58f}};
  return sdf::Polygon(q, cone, 6);
}

void DrawSoundOn(Paint& p) {
  const float w = static_cast<float>(p.width());
  DrawRound(p, [&](Pt q) {
    float d = Speaker(q, w);
    const Pt c{w * 0.50f, w * 0.5f};
    d = sdf::Union(d, sdf::Arc(q, c, w * 0.12f, w * 0.03f, -45, 45));
    return sdf::Union(d, sdf::Arc(q, c, w * 0.22f, w * 0.03f, -50, 50));
  });
}

void DrawSoundOff(Paint& p) {
  const float w = static_cast<float>(p.width());
  DrawRound(p, [&](Pt q) {
    float d = Speaker(q, w);
    const float a = w * 0.58f, b = w * 0.76f, y0 = w * 0.41f, y1 = w * 0.59f;
    d = sdf::Union(d, sdf::Capsule(q, {a, y0}, {b, y1}, w * 0.03f));
    return sdf::Union(d, sdf::Capsule(q, {a, y1}, {b, y0}, w * 0.03f));
  });
}

void DrawSettings(Paint& p) {
  const float w = static_cast<float>(p.width());
  const Pt c = p.centre();
  DrawRound(p, [&](Pt q) {
    float d = sdf::Circle(q, c, w * 0.21f);
    for (int i = 0; i < 8; ++i) {
      // Each tooth is the same box turned about the centre.
      const Pt l = Rotate(q, c, -45.0f * static_cast<float>(i));
      // A tooth reaches from 0.17w to 0.31w from the centre, so its inner end is buried in the
      // 0.21w disc and no seam shows.
      d = sdf::Union(d, sdf::RoundBox(l, {c.x, c.y - w * 0.24f}, {w * 0.055f, w * 0.07f}, 2));
    }
    return sdf::Subtract(d, sdf::Circle(q, c, w * 0.085f));
  });
}

void DrawQuit(Paint& p) {
  const float w = static_cast<float>(p.width());
  const Pt c{w * 0.5f, w * 0.54f};
  DrawRound(p, [&](Pt q) {
    // The ring spans 270 degrees; the open quarter is where the bar passes through it.
    const float ring = sdf::Arc(q, c, w * 0.20f, w * 0.04f, -45, 225);
    const float bar = sdf::Capsule(q, {c.x, w * 0.24f}, {c.x, w * 0.50f}, w * 0.04f);
    return sdf::Union(ring, bar);
  });
}

// Three rising bars on a base line.
void DrawStatistics(Paint& p) {
  const float w = static_cast<float>(p.width());
  const float base = w * 0.70f, bw = w * 0.065f;
  DrawRound(p, [&](Pt q) {
    float d = sdf::RoundBox(q, {w * 0.5f, base + w * 0.03f}, {w * 0.25f, w * 0.025f}, 2);
    const float xs[3] = {0.34f, 0.5f, 0.66f};
    const float hs[3] = {0.10f, 0.18f, 0.27f};
    for (int i = 0; i < 3; ++i) {
      // hs holds half heights, so the bars are 0.20w, 0.36w and 0.54w tall, all standing on
      // `base`.
      d = sdf::Union(d, sdf::RoundBox(q, {w * xs[i], base - w * hs[i]}, {bw, w * hs[i]}, 3));
    }
    return d;
  });
}

struct Sprites {
  const eng::Sprite* logo = nullptr;
  std::vector<const eng::Sprite*> plates[2];  // [selected][position], a plate per mode
  const eng::Sprite* target = nullptr;
  const eng::Sprite* icons[8] = {};

  // Registers two plates per mode and ten other sprites in one go.
  Sprites() {
    logo = Make("title/logo", 640, 200, DrawLogo);
    for (int s = 0; s < 2; ++s) {
      for (size_t i = 0; i < kGameModes.size(); ++i) {
        plates[s].push_back(MakePlate(static_cast<int>(i), s == 1));
      }
    }
    target = Make("mode/target", 128, 128, DrawTarget);
    static constexpr const char* kIconNames[8] = {"leaderboards", "achievements", "info",
                                                  "sound-on",     "sound-off",    "settings",
                                                  "quit",         "statistics"};
    // Must stay in step with kIconNames: entry i of both makes icons[i], which IconButton looks up
    // by the enum's value.
    static constexpr DrawFn kIconDraw[8] = {DrawLeaderboards, DrawAchievements, DrawInfo,
                                            DrawSoundOn,      DrawSoundOff,     DrawSettings,
                                            DrawQuit,         DrawStatistics};
    for (int i = 0; i < 8; ++i) {
      icons[i] = Make(std::string("title/icon/") + kIconNames[i], 128, 128, kIconDraw[i]);
    }
  }
};

// A function-local static is built once, on first use, even when several threads arrive together.
const Sprites& All() {
  static const Sprites sprites;
  return sprites;
}

}  // namespace

const eng::Sprite* Logo() { return All().logo; }
const eng::Sprite* ModePlate(int position, bool selected) {
  const std::vector<const eng::Sprite*>& plates = All().plates[selected ? 1 : 0];
  // Out-of-range positions get the first or last plate; this relies on there being at least one
  // mode.
  return plates[static_cast<size_t>(std::clamp(position, 0, static_cast<int>(plates.size()) - 1))];
}
const eng::Sprite* TargetIcon() { return All().target; }
// Icon 0 stands for the target painted here; other values are looked up in the shared art.
const eng::Sprite* ModePicture(const GameModeInfo& mode) {
  return mode.icon == 0 ? TargetIcon() : art::ModeIcon(mode.icon);
}
const eng::Sprite* IconButton(Icon icon) {
  return All().icons[std::clamp(static_cast<int>(icon), 0, 7)];
}

}  // namespace content::title_art
