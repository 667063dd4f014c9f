#include "engine/desktop/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/Log.h"
#include "engine/desktop/FontFile.h"
#include "engine/desktop/Fonts.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
// Half-height pages: a scene's glyphs fill a small part of one. Glyphs keep the places they
// would have on a square page of this width, so that they sample exactly as there.
constexpr int kGlyphPageWidth = 512, kGlyphPageHeight = 256;
constexpr int kMaxGlyphPages = 32;
constexpr float kMinEmPerLine = 0.25f, kMaxEmPerLine = 4.0f;

bool ZeroWidth(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFE0E || cp == 0xFE0F ||
         (cp >= 0x200B && cp <= 0x200F) || cp == 0x2060 || cp == 0xFEFF;
}

bool Blank(uint32_t cp) {
  return cp == ' ' || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

}  // namespace

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    int len = 0;
    uint32_t cp = 0, min = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    int k = 1;
    for (; k < len && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k)
      cp = (cp << 6) | (p[i + k] & 0x3F);
    if (k < len) {
      // Truncated sequence: one replacement for the lead and its continuation bytes.
      out.push_back(kReplacement);
      i += k;
      continue;
    }
    const bool bad = cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(bad ? kReplacement : cp);
    i += len;
  }
}

struct FontAtlas::Font {
  std::unique_ptr<FontFile> file;
  stbtt_fontinfo info{};
  float emPerLine = 1;  // units per em / (ascent - descent)
  int ascent = 0, descent = 0, lineGap = 0, unitsPerEm = 1;

  // The glyph of `cp`, or 0 when the font has none it can draw.
  int GlyphOf(uint32_t cp) const {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    return file->Usable(index) ? index : 0;
  }
};

FontAtlas::FontAtlas()
    : FontAtlas(FindFont(FontFace::Bold), FindFont(FontFace::Regular),
                FindFont(FontFace::Symbols)) {}

FontAtlas::FontAtlas(const std::string& bold, const std::string& regular,
                     const std::string& symbols)
    : _atlas(kGlyphPageWidth, kGlyphPageHeight, kMaxGlyphPages) {
  Load(0, bold);
  Load(1, regular);
  Load(2, symbols);
  if (!hasTextFont()) {
    Log::Error("text: no text font found (fonts-dejavu-core); text draws as boxes");
  }
}

FontAtlas::~FontAtlas() = default;

void FontAtlas::Load(int slot, const std::string& path) {
  if (path.empty()) return;
  std::string why;
  auto font = std::make_unique<Font>();
  font->file = FontFile::Open(path, &why);
  if (font->file && !stbtt_InitFont(&font->info, font->file->data(), font->file->fontOffset())) {
    why = "its tables can't be read";
    font->file.reset();
  }
  if (font->file && !font->file->CheckCharacterMap(static_cast<uint32_t>(font->info.index_map))) {
    why = "its character map is damaged";
    font->file.reset();
  }
  if (!font->file) {
    Log::Error("text: skipped the font " + path + ": " + why);
    return;
  }
  stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
  const float perEm = stbtt_ScaleForMappingEmToPixels(&font->info, 1.0f);
  font->unitsPerEm = perEm > 0 ? static_cast<int>(std::lround(1.0f / perEm)) : 1;
  const int line = std::max(1, font->ascent - font->descent);
  font->emPerLine = static_cast<float>(font->unitsPerEm) / static_cast<float>(line);
  // Real fonts have a line of about one em; far from it, every size drawn would be wrong.
  if (!(font->emPerLine >= kMinEmPerLine && font->emPerLine <= kMaxEmPerLine)) {
    Log::Error("text: skipped the font " + path + ": its line height is out of range");
    return;
  }
  _fonts[slot] = std::move(font);
}

bool FontAtlas::hasTextFont() const { return _fonts[0] || _fonts[1]; }

bool FontAtlas::Covers(uint32_t cp) const {
  for (const auto& f : _fonts) {
    if (f && f->GlyphOf(cp) != 0) return true;
  }
  return false;
}

// Every font is scaled to the same em size, taken from the main text font's line height,
// so symbols sit at the size of the letters around them.
float FontAtlas::EmPixels(int size) const {
  const Font* main = _fonts[0] ? _fonts[0].get() : _fonts[1].get();
  return static_cast<float>(size) * (main ? main->emPerLine : 0.85f);
}

FontAtlas::Glyph FontAtlas::MakeBox(int size) {
  Glyph g;
  const float em = EmPixels(size);
  const int w = std::clamp(static_cast<int>(std::lround(em * 0.55f)), 3, kGlyphPageWidth - 2);
  const int h = std::clamp(static_cast<int>(std::lround(em * 0.72f)), 4, kGlyphPageHeight - 2);
  const int stroke = std::max(1, static_cast<int>(std::lround(em * 0.07f)));
  g.advance = static_cast<float>(w) + std::max(1.0f, em * 0.15f);
  g.x0 = std::max(1.0f, em * 0.07f) - 1;
  g.y0 = -1;
  // One transparent pixel around the box keeps filtering from reading a neighbour.
  const int pw = w + 2, ph = h + 2;
  std::vector<uint8_t> px(static_cast<size_t>(pw) * ph * 4, 0);
  for (int y = 1; y <= h; ++y) {
    for (int x = 1; x <= w; ++x) {
      const bool edge = x <= stroke || x > w - stroke || y <= stroke || y > h - stroke;
      if (edge) std::fill_n(&px[(static_cast<size_t>(y) * pw + x) * 4], 4, uint8_t{255});
    }
  }
  if (auto r = _atlas.Allocate(pw, ph, 0)) {
    g.region = *r;
    g.hasBitmap = true;
    _atlas.Put(*r, 0, px.data());
  } else {
    _overflowed = true;
  }
  return g;
}

FontAtlas::Glyph FontAtlas::MakeGlyph(uint32_t cp, int size, bool bold) {
  // The symbol font draws ⭐ as a thin outline; the text font's filled ★ reads the way the
  // emoji does and matches the letters around it.
  if (cp == 0x2B50) {
    for (int slot = 0; slot < 2; ++slot) {
      if (_fonts[slot] && _fonts[slot]->GlyphOf(0x2605) != 0) cp = 0x2605;
    }
  }
  const int order[3][3] = {{0, 1, 2}, {1, 0, 2}, {0, 0, 0}};
  const int* tryOrder = order[bold ? 0 : 1];
  for (int k = 0; k < 3; ++k) {
    const int slot = tryOrder[k];
    Font* f = _fonts[slot].get();
    if (!f) continue;
    const int index = f->GlyphOf(cp);
    if (index == 0) continue;
    Glyph g;
    g.font = slot;
    g.index = index;
    const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, EmPixels(size));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f->info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return g;  // a space
    // No real glyph is larger than a page (a damaged box can claim gigabytes): drawn as the
    // missing-glyph box, like one no font has.
    if (w > kGlyphPageWidth - 2 || h > kGlyphPageHeight - 2) return MakeBox(size);
    std::vector<uint8_t> cov(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&f->info, cov.data(), w, h, w, scale, scale, index);
    const int pw = w + 2, ph = h + 2;
    std::vector<uint8_t> px(static_cast<size_t>(pw) * ph * 4, 0);
    for (int y = 0; y < h; ++y) {
      // stb_truetype's rows run top to bottom; the atlas stores them bottom to top.
      const uint8_t* src = &cov[static_cast<size_t>(h - 1 - y) * w];
      uint8_t* dst = &px[(static_cast<size_t>(y + 1) * pw + 1) * 4];
      for (int x = 0; x < w; ++x) std::fill_n(dst + x * 4, 4, src[x]);
    }
    auto r = _atlas.Allocate(pw, ph, 0);
    if (!r) {
      _overflowed = true;
      return g;
    }
    g.region = *r;
    g.hasBitmap = true;
    g.x0 = static_cast<float>(x0) - 1;
    g.y0 = static_cast<float>(-y1) - 1;
    _atlas.Put(*r, 0, px.data());
    return g;
  }
  if (Blank(cp)) {
    // No font at all: spaces still only move the pen.
    Glyph g;
    g.advance = EmPixels(size) * 0.32f;
    return g;
  }
  return MakeBox(size);
}

const FontAtlas::Glyph& FontAtlas::Get(uint32_t cp, int size, bool bold) {
  const uint64_t key = static_cast<uint64_t>(cp) | (static_cast<uint64_t>(size) << 24) |
                       (static_cast<uint64_t>(bold) << 40);
  auto it = _glyphs.find(key);
  if (it != _glyphs.end()) return it->second;
  _overflowed = false;
  Glyph g = MakeGlyph(cp, size, bold);
  if (_overflowed) {
    if (!_recycle) {
      // Not kept: once the pages are recycled it will be drawn after all.
      return _uncached.emplace_back(g);
    }
    // The pages are full of sizes no longer drawn (a label pulsing through many sizes):
    // start again with the sizes in use now.
    _glyphs.clear();
    _atlas.Clear();
    _overflowed = false;
    g = MakeGlyph(cp, size, bold);
  }
  return _glyphs.emplace(key, g).first->second;
}

float FontAtlas::Layout(std::string_view utf8, float pixelSize, float boxWidth, TextAlign align,
                        bool bold, std::vector<Placed>& out) {
  _uncached.clear();
  uint64_t key = std::hash<std::string_view>{}(utf8);
  for (const float f : {pixelSize, boxWidth}) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    key = (key ^ bits) * 0x100000001b3ull;
  }
  key ^= (static_cast<uint64_t>(align) << 1 | static_cast<uint64_t>(bold)) << 56;
  const auto kept = _kept.find(key);
  if (kept != _kept.end()) {
    const Kept& k = kept->second;
    if (k.generation == _atlas.generation() && k.text == utf8 && k.pixelSize == pixelSize &&
        k.boxWidth == boxWidth && k.align == align && k.bold == bold) {
      out = k.placed;
      return k.scale;
    }
  }
  const float scale = LayoutWhole(utf8, pixelSize, boxWidth, align, bold, out);
  // A layout with glyphs that found no room is not kept: they live until the next layout.
  if (_uncached.empty() && std::isfinite(pixelSize) && std::isfinite(boxWidth)) {
    if (_kept.size() >= kMaxKept) _kept.clear();
    _kept[key] = {std::string(utf8),   pixelSize, boxWidth, align, bold,
                  _atlas.generation(), scale,     out};
  }
  return scale;
}

float FontAtlas::LayoutWhole(std::string_view utf8, float pixelSize, float boxWidth,
                             TextAlign align, bool bold, std::vector<Placed>& out) {
  // The glyph pages recycled half-way free the glyphs placed before: once more, with the
  // pages holding this text's glyphs only.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const std::optional<float> scale =
            LayoutOnce(utf8, pixelSize, boxWidth, align, bold, out)) {
      return *scale;
    }
  }
  // More different glyphs than the pages hold: the first ones are drawn, the rest are not.
  _recycle = false;
  const std::optional<float> scale = LayoutOnce(utf8, pixelSize, boxWidth, align, bold, out);
  _recycle = true;
  return scale.value_or(1);
}

std::optional<float> FontAtlas::LayoutOnce(std::string_view utf8, float pixelSize, float boxWidth,
                                           TextAlign align, bool bold, std::vector<Placed>& out) {
  out.clear();
  const uint32_t generation = _atlas.generation();
  if (!(pixelSize > 0.5f) || !std::isfinite(pixelSize)) return 1.0f;
  const int raster = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, kMaxRasterSize);
  const float scale = pixelSize / static_cast<float>(raster);
  _cps.clear();
  DecodeUtf8(utf8, _cps);

  struct Item {
    const Glyph* g;
    float pen;  // pen position in the line, raster pixels
    uint32_t cp;
  };
  std::vector<Item> items;
  items.reserve(_cps.size());
  std::vector<size_t> lineStart{0};
  std::vector<float> lineWidth;
  const float maxWidth = boxWidth > 0 ? boxWidth / scale : 0;
  float pen = 0;
  const Glyph* prev = nullptr;
  size_t lastSpace = SIZE_MAX;  // index in items of the last space of the line
  auto newLine = [&](size_t startIndex, float width) {
    lineWidth.push_back(width);
    lineStart.push_back(startIndex);
  };
  for (uint32_t cp : _cps) {
    if (cp == '\n') {
      newLine(items.size(), pen);
      pen = 0;
      prev = nullptr;
      lastSpace = SIZE_MAX;
      continue;
    }
    if (cp == '\t') cp = ' ';
    if (ZeroWidth(cp)) continue;
    const Glyph& g = Get(cp, raster, bold);
    if (_atlas.generation() != generation) {
      out.clear();
      return std::nullopt;  // every glyph taken so far is gone
    }
    if (prev && prev->font >= 0 && prev->font == g.font) {
      const Font* f = _fonts[g.font].get();
      pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&f->info, prev->index, g.index)) *
             stbtt_ScaleForMappingEmToPixels(&f->info, EmPixels(raster));
    }
    if (maxWidth > 0 && cp != ' ' && pen + g.advance > maxWidth && lastSpace != SIZE_MAX) {
      // Wrap at the last space: the words after it start the next line.
      const size_t next = lastSpace + 1;
      const float shift = next < items.size() ? items[next].pen : pen;
      newLine(next, items[lastSpace].pen);
      for (size_t k = next; k < items.size(); ++k) items[k].pen -= shift;
      pen -= shift;
      lastSpace = SIZE_MAX;
    }
    if (cp == ' ') lastSpace = items.size();
    items.push_back({&g, pen, cp});
    pen += g.advance;
    prev = &g;
  }
  lineWidth.push_back(pen);

  const Font* main = _fonts[0] ? _fonts[0].get() : _fonts[1].get();
  float ascent = raster * 0.76f, descent = -raster * 0.24f, gap = 0;
  if (main) {
    const float s = stbtt_ScaleForMappingEmToPixels(&main->info, EmPixels(raster));
    ascent = main->ascent * s;
    descent = main->descent * s;
    gap = main->lineGap * s;
  }
  const float lineHeight = ascent - descent + gap;
  const size_t lines = lineWidth.size();
  // Baseline of the first line, so that the block of lines is centred on the box.
  const float blockHeight = lineHeight * static_cast<float>(lines) - gap;
  const float firstBaseline = blockHeight * 0.5f - ascent;
  const float halfBox = (boxWidth > 0 ? boxWidth / scale : 0) * 0.5f;
  for (size_t l = 0; l < lines; ++l) {
    const size_t begin = lineStart[l];
    const size_t end = l + 1 < lineStart.size() ? lineStart[l + 1] : items.size();
    float width = lineWidth[l];
    // Trailing spaces do not count for alignment.
    size_t last = end;
    while (last > begin && items[last - 1].cp == ' ') --last;
    if (last < end) width = last > begin ? items[last - 1].pen + items[last - 1].g->advance : 0;
    float left = -width * 0.5f;
    if (align == TextAlign::Left) left = -halfBox;
    if (align == TextAlign::Right) left = halfBox - width;
    const float baseline = firstBaseline - lineHeight * static_cast<float>(l);
    for (size_t k = begin; k < last; ++k) {
      const Item& it = items[k];
      if (!it.g->hasBitmap) continue;
      out.push_back({it.g, (left + it.pen + it.g->x0) * scale, (baseline + it.g->y0) * scale});
    }
  }
  return scale;
}

}  // namespace eng
