#pragma once

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/TextureAtlas.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Renderer.h"

namespace eng {

// Draws a frame's list with OpenGL ES 2: every item becomes a textured quad in one vertex
// buffer, drawn in list order with one draw call per run of quads that share a texture.
// Sprites share atlas pages (large ones get their own texture), glyphs come from the font
// atlas, plain quads use a white patch of the first sprite page. Colours are premultiplied
// throughout: sprite pixels are premultiplied when they are uploaded.
//
// A frame may repaint only some rectangles of the target, keeping the rest of its pixels:
// each rectangle is a pass under the scissor with the quads that reach into it, starting at
// the topmost opaque quad that covers the whole rectangle (nothing under it shows), so that
// a repainted pixel comes out exactly as in a full redraw.
//
// The bottom of the list that stays the same from frame to frame (a backdrop, the board's
// panel) is drawn once into a texture of the target's size, the base, and a pass copies its
// pixels texel for texel as one opaque layer instead of drawing those quads again. The base
// holds the longest run of leading quads that the frame before had too, taken when the base
// in use no longer matches the list (at most once every kBaseGap frames).
//
// It also tells a damage tracker the boxes it really draws: a text's laid-out glyphs, the
// visible part of a picture it has seen.
class GlRenderer : public Renderer, public ItemBoundsSource {
 public:
  struct Stats {
    int quads = 0, drawCalls = 0, textures = 0, passes = 0;
    int64_t pixels = 0;      // pixels repainted
    int baseQuads = 0;       // quads drawn from the base texture, 0: none
    bool baseDrawn = false;  // the base was drawn anew this frame
  };
  static constexpr int kBaseGap = 30;

  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Where the linked program is kept between runs (none: built from source every time).
  void SetProgramCache(std::filesystem::path file) { _programCache = std::move(file); }
  // Needs the GL context current. False (with an error line) when the shaders do not build.
  bool Init();
  // Repaints the whole target, every quad drawn (the base is neither used nor changed).
  void Render(const DrawList& list) override;
  // Repaints the rectangles `repaint` (pixels, origin bottom-left) and leaves the rest of the
  // target as it was. None: nothing is drawn.
  void Render(const DrawList& list, const std::vector<PixelRect>& repaint);
  // The CPU half of Render: lays out every item into the frame's quads (no GL calls except
  // for sprites seen for the first time).
  void Build(const DrawList& list);
  bool ItemBounds(const DrawList& list, const DrawItem& item, float ppu, PixelRect& out) override;
  // The colour buffer, w × h RGBA, rows bottom to top.
  bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;

  // At most about `seconds` of painting new pictures per frame (0: no limit; at least one is
  // painted a frame): a frame that could not paint all its pictures draws nothing (the target
  // keeps the last whole frame) and `incomplete` says so, for the next frame to go on. Keeps
  // a start with many pictures from holding up the page's main thread in one long task.
  void SetPaintBudget(double seconds) { _paintBudget = seconds; }
  bool incomplete() const { return _incomplete; }

  // Text fonts made elsewhere (on a start-up thread, say); otherwise made on first text.
  void AdoptFonts(std::unique_ptr<FontAtlas> fonts) { _fonts = std::move(fonts); }
  FontAtlas* fonts() { return _fonts.get(); }
  const Stats& stats() const { return _stats; }

 private:
  struct Vertex {
    float x, y, u, v;
    uint32_t rgba;
  };
  // Batches name their texture by a key resolved at submit time, since atlas pages get their
  // GL texture only when their first pixels are uploaded.
  static constexpr uint32_t kKindMask = 0xC0000000u, kSpritePage = 0x80000000u,
                            kGlyphPage = 0x40000000u;
  struct Batch {
    uint32_t texture;
    bool blend;
    int firstQuad, quads;
  };
  // A laid-out quad: its box in pixels and how it is drawn.
  struct QuadInfo {
    float x0, y0, x1, y1;
    uint32_t texture;
    bool blend;
  };
  struct Pass {
    PixelRect rect;
    bool clear;
    int firstBatch, batches;
  };
  struct SpriteTex {
    GLuint texture = 0;  // own texture, or 0: on a sprite atlas page
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool opaque = false;  // every pixel fully covered: drawn untinted it needs no blending
    // The part of the picture with any coverage, as fractions of its width and height.
    float vx0 = 0, vy0 = 0, vx1 = 1, vy1 = 1;
  };

  const SpriteTex& TextureFor(const Sprite* sprite);
  void FlushUploads(TextureAtlas& atlas, std::vector<GLuint>& pages, GLenum format);
  GLuint PageTexture(const std::vector<GLuint>& pages, int page) const;
  GLuint Resolve(uint32_t key) const;
  void Quad(uint32_t texture, bool blend, float x0, float y0, float x1, float y1, float u0,
            float v0, float u1, float v1, uint32_t rgba);
  void AddText(const DrawItem& item, float ppu, float cx, float cy);
  // An item's quad in screen pixels as Build lays it out; false when it draws no quad.
  static bool QuadBox(const DrawList& list, const DrawItem& it, float ppu, float& x0, float& y0,
                      float& x1, float& y1);

  std::filesystem::path _programCache;
  std::unique_ptr<FontAtlas> _fonts;
  TextureAtlas _spriteAtlas;
  std::vector<GLuint> _spritePages, _glyphPages, _ownTextures;
  std::unordered_map<uint32_t, SpriteTex> _sprites;
  SpriteTex _white;
  void Render(const DrawList& list, const std::vector<PixelRect>& repaint, bool useBase);
  void Draw(const DrawList& list);
  bool LoadProgram();
  void SaveProgram();
  // Plans a pass over `rect` of the quads before `end`; with `base`, the base texture stands
  // for the quads before _baseCount.
  void PlanPass(const PixelRect& rect, size_t end, bool base);
  // Keeps the base matching the leading quads of this frame, or drops it.
  void UpdateBase(const DrawList& list);
  void DropBase();

  std::vector<Vertex> _vertices;  // four per laid-out quad
  std::vector<QuadInfo> _quads;
  std::vector<Vertex> _drawn;  // the quads of every pass, in pass order
  std::vector<Batch> _batches;
  std::vector<Pass> _passes;
  std::vector<FontAtlas::Placed> _placed;
  float _gx = 0, _gy = 0;  // pixels to clip space
  GLuint _program = 0, _vbo = 0, _ibo = 0;
  GLint _aPos = -1, _aUv = -1, _aColor = -1, _uTex = -1;
  Stats _stats;
  bool _ready = false;
  double _paintBudget = 0;
  bool _incomplete = false;
  double _paintSecondsPerPixel = 0;  // as seen so far
  double _paintingArea = 0;
  std::chrono::steady_clock::time_point _paintingFrom;
  // The base: the first _baseCount quads drawn into _baseTex, their digest _baseKey.
  std::vector<uint64_t> _chain, _lastChain;  // per quad, a digest of it and all before it
  GLuint _baseFbo = 0, _baseTex = 0;
  int _baseW = 0, _baseH = 0;
  size_t _baseCount = 0;
  uint64_t _baseKey = 0;
  int _sinceBase = kBaseGap;  // frames since the base was last drawn
};

}  // namespace eng
