#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/desktop/TextureAtlas.h"
#include "engine/render/DrawList.h"

namespace eng {

// Appends the code points of `utf8`. Malformed bytes, overlong forms, surrogates and values
// past U+10FFFF each become one U+FFFD, so any byte string decodes.
void DecodeUtf8(std::string_view utf8, std::vector<uint32_t>& out);

// Glyphs of the text fonts (DejaVu Sans Bold and Regular) with Symbola behind them for the
// symbols and emoji they lack, rasterised on demand with stb_truetype into atlas pages. A code
// point no font has draws as a hollow box.
class FontAtlas {
 public:
  struct Glyph {
    TextureAtlas::Region region;
    bool hasBitmap = false;
    float x0 = 0, y0 = 0;  // bitmap's bottom-left from the pen on the baseline, pixels, y up
    float advance = 0;
    int font = -1;  // which font drew it; -1 for the missing-glyph box
    int index = 0;  // glyph index in that font
  };
  // One glyph of a laid-out text: its bitmap's bottom-left corner relative to the centre of
  // the text's box, in pixels (y up), drawn at `scale` × its rasterised size.
  struct Placed {
    const Glyph* glyph;
    float x, y;
  };
  struct Line {
    float width = 0;
  };

  // Loads the fonts found by FindFont; paths may be given instead (tests).
  FontAtlas();
  FontAtlas(const std::string& bold, const std::string& regular, const std::string& symbols);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  bool hasTextFont() const;
  // True when one of the fonts has a glyph for `cp`.
  bool Covers(uint32_t cp) const;

  // Lays out `utf8` at `pixelSize` (line height in pixels) centred vertically on the box and
  // aligned horizontally in its `boxWidth` (words wrap onto new lines past it; 0: no wrap).
  // Returns the scale to draw the glyphs at: they are rasterised at whole pixel sizes up to a
  // limit and scaled from there. A label asked again with the same text and size is answered
  // from the layout kept for it, until the glyph pages are recycled.
  float Layout(std::string_view utf8, float pixelSize, float boxWidth, TextAlign align, bool bold,
               std::vector<Placed>& out);

  TextureAtlas& atlas() { return _atlas; }
  size_t glyphCount() const { return _glyphs.size(); }

  static constexpr int kMaxRasterSize = 128;

 private:
  struct Font;
  const Glyph& Get(uint32_t cp, int size, bool bold);
  Glyph MakeGlyph(uint32_t cp, int size, bool bold);
  Glyph MakeBox(int size);
  float EmPixels(int size) const;
  void Load(int slot, const std::string& path);
  float LayoutWhole(std::string_view utf8, float pixelSize, float boxWidth, TextAlign align,
                    bool bold, std::vector<Placed>& out);
  // nullopt when the glyph pages were recycled on the way (only while `_recycle`).
  std::optional<float> LayoutOnce(std::string_view utf8, float pixelSize, float boxWidth,
                                  TextAlign align, bool bold, std::vector<Placed>& out);

  std::unique_ptr<Font> _fonts[3];  // bold, regular, symbols
  TextureAtlas _atlas;
  std::unordered_map<uint64_t, Glyph> _glyphs;
  std::vector<uint32_t> _cps;
  bool _overflowed = false;
  bool _recycle = true;         // a full atlas is cleared for the glyph that did not fit
  std::deque<Glyph> _uncached;  // glyphs of the last layout that found no room

  // The layouts of the labels drawn lately, by a digest of what was asked.
  struct Kept {
    std::string text;
    float pixelSize, boxWidth;
    TextAlign align;
    bool bold;
    uint32_t generation;  // of the pages its glyphs are on
    float scale;
    std::vector<Placed> placed;
  };
  static constexpr size_t kMaxKept = 512;  // then all are dropped, and the labels in use kept anew
  std::unordered_map<uint64_t, Kept> _kept;
};

}  // namespace eng
