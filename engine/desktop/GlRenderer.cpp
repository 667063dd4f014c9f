/*
 * Draws a frame's list of items with OpenGL ES 2 as batches of textured quads. Build turns the
 * list into quads in painting order, fetching pictures and glyphs through atlases whose changed
 * pixels FlushUploads sends to page textures. UpdateBase keeps an image of the bottom quads that
 * stay the same between frames, PlanPass picks what each repaint rectangle needs, and Draw issues
 * the GL calls. The steps share the quad, vertex, digest, batch and pass vectors, which are
 * refilled for each frame, so their order inside Render matters. A GL context must be current
 * throughout, and Init must have succeeded before Render draws anything.
 */
#include "engine/desktop/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <GLES2/gl2ext.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#ifndef __EMSCRIPTEN__
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#endif

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace eng {

namespace {

constexpr int kSpritePageSize = 512;
constexpr int kMaxSpritePages = 16;
constexpr int kOwnTextureAbove = 256;   // sprites larger than this get a texture of their own
constexpr int kMaxQuadsPerDraw = 4096;  // per draw call; 16-bit indices reach 16384

// Positions arrive in clip space already, because Quad does the conversion from pixels; the shader
// has no matrix to keep in step with the screen size.
const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_Position = vec4(aPos, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

// Texture and colour are both premultiplied, so their product is too, which is what the blend
// function set in Draw expects.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

// Returns 0 after logging when the source is refused; the failed shader object is deleted here, so
// the caller has nothing to release for it.
GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[512] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    Log::Error(std::string("render: shader does not compile: ") + info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Clamps first, so values out of range cannot wrap around in the cast; 0.5 gives 127.5, which
// rounds to 128.
uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Straight colour to the premultiplied bytes the shader multiplies with, in memory order
// r, g, b, a.
uint32_t Premultiplied(Color c) {
  // Red 1, green 0.5, blue 0 at alpha 0.5 become the bytes 128, 64, 0, 128, that is 0x80004080.
  // The lowest byte is red, which comes first in memory on a little-endian machine, as the colour
  // attribute in Draw reads it.
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  return static_cast<uint32_t>(Byte(c.r * a)) | static_cast<uint32_t>(Byte(c.g * a)) << 8 |
         static_cast<uint32_t>(Byte(c.b * a)) << 16 | static_cast<uint32_t>(Byte(a)) << 24;
}

// Works on a copy of the sprite's pixels. Linear filtering needs premultiplied texels, or the
// colour hidden in transparent pixels would bleed into the edges.
std::vector<uint8_t> PremultipliedPixels(const Sprite& sprite) {
  std::vector<uint8_t> px = sprite.pixels();
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    // Adding 127 makes the integer division round to the nearest: 200 at alpha 128 is 25727 / 255,
    // so 100.
    for (int k = 0; k < 3; ++k) px[i + k] = static_cast<uint8_t>((px[i + k] * a + 127) / 255);
  }
  return px;
}

// GL names an offset into the bound buffer with a pointer.
const void* BufferOffset(uintptr_t offset) {
  return reinterpret_cast<const void*>(offset);  // NOLINT(performance-no-int-to-ptr)
}

// Passing null for `pixels` reserves storage for a page that is filled later. Clamping and a
// filter without mipmaps are needed because GLES2 samples textures whose sides are not powers of
// two only under those settings. The new texture stays bound on return.
GLuint NewTexture(int w, int h, const void* pixels, GLenum format = GL_RGBA) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GLES2 requires the internal format to be the same as the format of the pixels, hence one
  // parameter for both.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  return tex;
}

}  // namespace

GlRenderer::GlRenderer() : _spriteAtlas(kSpritePageSize, kSpritePageSize, kMaxSpritePages) {}

// `_ready` is set only at the end of Init, so a renderer that never got that far makes no GL calls
// here. Otherwise the context that owns these names must still be current.
GlRenderer::~GlRenderer() {
  if (!_ready) return;
  auto drop = [](std::vector<GLuint>& t) {
    if (!t.empty()) glDeleteTextures(static_cast<GLsizei>(t.size()), t.data());
    t.clear();
  };
  drop(_spritePages);
  drop(_glyphPages);
  drop(_ownTextures);
  DropBase();
  glDeleteBuffers(1, &_vbo);
  glDeleteBuffers(1, &_ibo);
  glDeleteProgram(_program);
}

// The linked program as the driver hands it out, kept between runs: the software rasterizer
// spends about 8 MB that it never gives back on compiling shaders from their source.
namespace {

// The cache file starts with this line, then the line from ProgramKey, then four bytes of binary
// format, then the driver's binary. A change to that layout needs a different text here, so that
// files in the old layout are refused.
constexpr const char* kProgramMagic = "blockpop GL program 1\n";

// Ties a cached binary to the driver's strings and to a hash of both shader sources. Editing a
// shader changes the hash, so the old binary no longer matches and the program is built anew.
std::string ProgramKey() {
  auto str = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "");
  };
  std::string key = str(GL_VENDOR) + "|" + str(GL_RENDERER) + "|" + str(GL_VERSION) + "|";
  uint64_t h = 1469598103934665603ull;
  for (const char* src : {kVertexShader, kFragmentShader}) {
    for (const char* c = src; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
  }
  return key + std::to_string(h) + "\n";
}

// GL entry points beyond GLES2's own. WebGL has no program binaries: the browser build
// builds the program from source every time.
#ifdef __EMSCRIPTEN__
void (*GlProc(const char*))() { return nullptr; }
#else
void (*GlProc(const char* name))() { return glfwGetProcAddress(name); }
#endif

// A driver can name the extension and still offer no formats, so the count is asked for as well,
// and both entry points must resolve before LoadProgram or SaveProgram calls them.
bool HasBinaries() {
  const auto* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  GLint formats = 0;
  if (ext && std::strstr(ext, "GL_OES_get_program_binary")) {
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
  }
  return formats > 0 && GlProc("glProgramBinaryOES") && GlProc("glGetProgramBinaryOES");
}

}  // namespace

// False means that Init has to build from source. A missing file is the normal first run and is
// not logged, while a file that exists but cannot be read is.
bool GlRenderer::LoadProgram() {
  if (_programCache.empty() || !HasBinaries()) return false;
  const AtomicFile::ReadResult read = AtomicFile::Read(_programCache);
  if (read.status != AtomicFile::ReadStatus::Ok) {
    if (read.status != AtomicFile::ReadStatus::Missing) {
      Log::Error("render: cannot read " + _programCache.string() + ": " + read.error);
    }
    return false;
  }
  const std::string* file = &read.content;
  // The whole head must match byte for byte, and the size check also guarantees that the four
  // format bytes copied below are there.
  const std::string head = std::string(kProgramMagic) + ProgramKey();
  // Another driver's program, or a damaged file: built from source and written anew.
  if (file->size() < head.size() + 4 || file->compare(0, head.size(), head) != 0) return false;
  GLenum format = 0;
  std::memcpy(&format, file->data() + head.size(), 4);
  const size_t at = head.size() + 4;
  auto load = reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(GlProc("glProgramBinaryOES"));
  _program = glCreateProgram();
  load(_program, format, file->data() + at, static_cast<GLint>(file->size() - at));
  GLint ok = 0;
  // The driver may still refuse a binary whose head matched, so the link status decides, not the
  // comparison.
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  // Empties GL's error flags, so that a refused binary is not reported later by an unrelated
  // glGetError, such as the one in ReadPixels.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!ok) {
    glDeleteProgram(_program);
    _program = 0;
  }
  return ok != 0;
}

// Called only after a successful link. A failure here costs nothing but the compile on the next
// run, so it does not reach the caller.
void GlRenderer::SaveProgram() {
  if (_programCache.empty() || !HasBinaries()) return;
  GLint length = 0;
  glGetProgramiv(_program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
  if (length <= 0) return;
  std::string blob(static_cast<size_t>(length), '\0');
  GLsizei got = 0;
  GLenum format = 0;
  auto get = reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(GlProc("glGetProgramBinaryOES"));
  get(_program, length, &got, &format, blob.data());
  while (glGetError() != GL_NO_ERROR) {
  }
  if (got <= 0) return;
  // The length asked for beforehand sizes the buffer; `got` is what the driver really wrote, and
  // only that much goes into the file.
  blob.resize(static_cast<size_t>(got));
  std::string content = std::string(kProgramMagic) + ProgramKey();
  content.append(reinterpret_cast<const char*>(&format), 4);
  content += blob;
  std::string error;
  std::error_code ec;
  // The error code keeps this call from throwing; only the outcome of the write is reported.
  std::filesystem::create_directories(_programCache.parent_path(), ec);
  if (!AtomicFile::Write(_programCache, content, &error)) {
    Log::Error("render: cannot keep the GL program in " + _programCache.string() + ": " + error);
  }
}

// Both ways of getting a program end in the same set-up below. On false `_ready` stays unset, so
// Render returns without drawing.
bool GlRenderer::Init() {
  if (!LoadProgram()) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // A shader attached to a program is only marked for deletion and goes away together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
      Log::Error("render: shader program does not link");
      return false;
    }
    SaveProgram();
  }
  // Locations are asked for after either path, since the linker chooses them and a loaded binary
  // may use other numbers than a fresh build.
  _aPos = glGetAttribLocation(_program, "aPos");
  _aUv = glGetAttribLocation(_program, "aUv");
  _aColor = glGetAttribLocation(_program, "aColor");
  _uTex = glGetUniformLocation(_program, "uTex");

  // The index buffer never changes: quad 0 uses 0,1,2 and 0,2,3, quad 1 uses 4,5,6 and 4,6,7, and
  // the last one ends at 4095 * 4 + 3 = 16383. Draw reaches later quads by moving the vertex
  // pointers instead.
  std::vector<uint16_t> indices(static_cast<size_t>(kMaxQuadsPerDraw) * 6);
  for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
    const auto b = static_cast<uint16_t>(q * 4);
    const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                              b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
    std::copy(quad, quad + 6, indices.begin() + q * 6);
  }
  glGenBuffers(1, &_ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &_vbo);

  // Plain quads sample a white patch of the first page, so they batch with sprites.
  constexpr int kWhite = 4;
  if (auto r = _spriteAtlas.Allocate(kWhite, kWhite, 1)) {
    std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
    _spriteAtlas.Put(*r, 1, white.data());
    const float s = 1.0f / kSpritePageSize;
    _white.page = r->page;
    // All four corners sample the middle of the patch, two texels from its sides, so the linear
    // filter meets only white. A patch at x = 1 gives u = 3 / 512.
    _white.u0 = _white.u1 = (r->x + kWhite * 0.5f) * s;
    _white.v0 = _white.v1 = (r->y + kWhite * 0.5f) * s;
    _white.opaque = true;
  }
  _ready = true;
  return true;
}

// Gives 0, GL's name for no texture, when the page has no texture yet.
GLuint GlRenderer::PageTexture(const std::vector<GLuint>& pages, int page) const {
  return page >= 0 && page < static_cast<int>(pages.size()) ? pages[page] : 0;
}

// Finds a sprite's place by its id, or makes one on first sight. For a sprite placed in the atlas
// the pixels are only queued here, and FlushUploads must run before anything is drawn with them. A
// null sprite means a plain coloured quad.
const GlRenderer::SpriteTex& GlRenderer::TextureFor(const Sprite* sprite) {
  if (!sprite) return _white;
  auto it = _sprites.find(sprite->id());
  if (it != _sprites.end()) return it->second;
  SpriteTex t;
  const int w = sprite->width(), h = sprite->height();
  std::vector<uint8_t> px = PremultipliedPixels(*sprite);
  // The texture is the copy from now on; the picture can be painted again if ever needed.
  sprite->ReleasePixels();
  // A picture without pixels does not count as opaque; otherwise the scan stops at the first alpha
  // below 255.
  t.opaque = !px.empty();
  for (size_t i = 3; i < px.size() && t.opaque; i += 4) t.opaque = px[i] == 255;
  // The size test guards the indexing below against a pixel buffer that does not fit the sprite's
  // width and height.
  if (!t.opaque && w > 0 && h > 0 && px.size() == static_cast<size_t>(w) * h * 4) {
    // The box of the covered pixels, one more all round for the linear filter's reach.
    int bx0 = w, by0 = h, bx1 = 0, by1 = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (px[(static_cast<size_t>(y) * w + x) * 4 + 3] == 0) continue;
        bx0 = std::min(bx0, x);
        by0 = std::min(by0, y);
        bx1 = std::max(bx1, x + 1);
        by1 = std::max(by1, y + 1);
      }
    }
    if (bx1 <= bx0) bx0 = by0 = bx1 = by1 = 0;  // nothing covered
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Stored as fractions of the picture, so ItemBounds can apply them at whatever size it is
    // drawn. In a picture 100 wide with columns 10 to 19 covered, bx0 is 10 and bx1 is 20, giving
    // 0.09 and 0.21.
    t.vx0 = static_cast<float>(std::max(bx0 - 1, 0)) / fw;
    t.vy0 = static_cast<float>(std::max(by0 - 1, 0)) / fh;
    t.vx1 = static_cast<float>(std::min(bx1 + 1, w)) / fw;
    t.vy1 = static_cast<float>(std::min(by1 + 1, h)) / fh;
  }
  std::optional<TextureAtlas::Region> r;
  // Sharing a page lets neighbouring sprites go out in one batch. Large pictures, and those the
  // atlas has no room for, take the other branch.
  if (w <= kOwnTextureAbove && h <= kOwnTextureAbove) r = _spriteAtlas.Allocate(w, h, 1);
  if (r) {
    _spriteAtlas.Put(*r, 1, px.data());
    const float s = 1.0f / kSpritePageSize;
    t.page = r->page;
    t.u0 = r->x * s;
    t.v0 = r->y * s;
    t.u1 = (r->x + w) * s;
    t.v1 = (r->y + h) * s;
  } else {
    // A texture name other than 0 marks the sprite as having its own texture; Build picks the key
    // by it. The texture coordinates keep their initial values.
    t.texture = NewTexture(w, h, px.data());
    _ownTextures.push_back(t.texture);
  }
  return _sprites.emplace(sprite->id(), t).first->second;
}

// Creates pages up to the highest one named and then copies in just the changed rectangles. It has
// to run after Build, which queues them, and before Draw, which looks up the page textures.
void GlRenderer::FlushUploads(TextureAtlas& atlas, std::vector<GLuint>& pages, GLenum format) {
  // Glyph pixels are white with their coverage in every channel: luminance-alpha pages sample
  // to the same premultiplied colour at half the memory.
  const bool la = format == GL_LUMINANCE_ALPHA;
  std::vector<uint8_t> packed;
  for (TextureAtlas::Upload& u : atlas.uploads()) {
    while (static_cast<int>(pages.size()) <= u.page) {
      pages.push_back(NewTexture(atlas.pageWidth(), atlas.pageHeight(), nullptr, format));
    }
    const uint8_t* px = u.rgba.data();
    if (la) {
      packed.resize(u.rgba.size() / 2);
      for (size_t i = 0, j = 0; i + 3 < u.rgba.size(); i += 4, j += 2) {
        packed[j] = u.rgba[i];
        packed[j + 1] = u.rgba[i + 3];
      }
      px = packed.data();
    }
    // Rows of luminance-alpha are two bytes a pixel. With an alignment of 4, a glyph 3 wide would
    // be read as rows of 8 bytes instead of 6 and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, la ? 2 : 4);
    glBindTexture(GL_TEXTURE_2D, pages[u.page]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.w, u.h, format, GL_UNSIGNED_BYTE, px);
  }
  // Back to GL's default, which NewTexture relies on without setting it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  atlas.uploads().clear();
}

// Appends one quad to `_quads`, its four corners to `_vertices` and its digest to `_chain`. The
// three must grow together, because quad q is found at vertices 4q to 4q + 3 and at digest q.
void GlRenderer::Quad(uint32_t texture, bool blend, float x0, float y0, float x1, float y1,
                      float u0, float v0, float u1, float v1, uint32_t rgba) {
  // The stored bounds are sorted because a negative size swaps the corners; the vertices keep
  // their order, so such a picture is drawn mirrored.
  _quads.push_back(
      {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), texture, blend});
  // Pixels to clip space, with y growing upwards: on a screen 800 wide `_gx` is 0.0025, so x = 200
  // becomes -0.5.
  const float nx0 = x0 * _gx - 1, ny0 = y0 * _gy - 1, nx1 = x1 * _gx - 1, ny1 = y1 * _gy - 1;
  _vertices.push_back({nx0, ny0, u0, v0, rgba});
  _vertices.push_back({nx1, ny0, u1, v0, rgba});
  _vertices.push_back({nx1, ny1, u1, v1, rgba});
  _vertices.push_back({nx0, ny1, u0, v1, rgba});
  // Its digest with all quads before it: equal digests, equal leading runs.
  uint64_t h = _chain.empty() ? 0x84222325cbf29ce4ull : _chain.back();
  auto word = [&h](uint64_t w) {
    h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
  };
  for (size_t i = _vertices.size() - 4; i < _vertices.size(); ++i) {
    const Vertex& v = _vertices[i];
    // Compares the floats by their bits, so a change too small to see still counts as a change.
    uint32_t b[5];
    std::memcpy(b, &v.x, 4);
    std::memcpy(b + 1, &v.y, 4);
    std::memcpy(b + 2, &v.u, 4);
    std::memcpy(b + 3, &v.v, 4);
    b[4] = v.rgba;
    word(uint64_t{b[0]} << 32 | b[1]);
    word(uint64_t{b[2]} << 32 | b[3]);
    word(b[4]);
  }
  // Widened before the shift, so the top bit of the key, where the kind flags sit, is not lost.
  word(uint64_t{texture} << 1 | (blend ? 1u : 0u));
  _chain.push_back(h);
}

// Layout places the glyphs relative to the text's centre and returns the factor from their
// rasterised size to the one wanted. Size and width are turned from world units into pixels first:
// 0.5 units at 100 pixels a unit asks for 50.
void GlRenderer::AddText(const DrawItem& item, float ppu, float cx, float cy) {
  if (!_fonts) _fonts = std::make_unique<FontAtlas>();
  const float px = item.fontSize * ppu;
  const float scale =
      _fonts->Layout(*item.text, px, item.size.x * ppu, item.align, item.bold, _placed);
  const uint32_t rgba = Premultiplied(item.color);
  const bool exact = scale == 1.0f;
  const float invW = 1.0f / static_cast<float>(_fonts->atlas().pageWidth());
  const float invH = 1.0f / static_cast<float>(_fonts->atlas().pageHeight());
  for (const FontAtlas::Placed& p : _placed) {
    const TextureAtlas::Region& r = p.glyph->region;
    float x0 = cx + p.x, y0 = cy + p.y;
    // At the size it was rasterised at, a glyph lands on whole pixels and stays crisp.
    if (exact) {
      x0 = std::round(x0);
      y0 = std::round(y0);
    }
    const float x1 = x0 + r.w * scale, y1 = y0 + r.h * scale;
    Quad(kGlyphPage | static_cast<uint32_t>(r.page), true, x0, y0, x1, y1, r.x * invW, r.y * invH,
         (r.x + r.w) * invW, (r.y + r.h) * invH, rgba);
  }
}

// The order of the list is the painting order, since no depth test is used. Without a world scale
// the Gui items are still built, while text and world pictures are left out.
void GlRenderer::Build(const DrawList& list) {
  _vertices.clear();
  _quads.clear();
  _chain.clear();
  const int w = list.screenWidth, h = list.screenHeight;
  if (w <= 0 || h <= 0) return;
  const float ppu = list.PixelsPerUnit();
  const bool world = ppu > 0;
  _gx = 2.0f / static_cast<float>(w);
  _gy = 2.0f / static_cast<float>(h);
  _incomplete = false;
  const auto paintStart = std::chrono::steady_clock::now();
  bool painted = false;
  // True when the budget lets `sprite` be painted this frame: the first new picture always,
  // another when what its size foretells (at the rate seen so far) still fits.
  const auto paintable = [&](const Sprite* sprite) {
    // Only a sprite not seen before costs painting time; plain quads and known sprites pass, as
    // does everything when no budget is set.
    if (!sprite || _paintBudget <= 0 || _sprites.count(sprite->id()) != 0) return true;
    const double area = static_cast<double>(sprite->width()) * sprite->height();
    const auto now = std::chrono::steady_clock::now();
    const double spent = std::chrono::duration<double>(now - paintStart).count();
    // With a budget of 0.008 s and a rate of 1e-7 s a pixel, a 200 by 200 picture is expected to
    // take 0.004 s and is painted if no more than 0.004 s has gone by. What was painted stays in
    // `_sprites`, so each further frame gets nearer to a complete one.
    if (painted && spent + area * _paintSecondsPerPixel > _paintBudget) {
      _incomplete = true;
      return false;
    }
    painted = true;
    _paintingArea = area;
    _paintingFrom = now;
    return true;
  };
  // After a picture was painted: the rate of painting, for the next guesses.
  const auto painting = [&] {
    if (_paintingArea <= 0) return;
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - _paintingFrom).count();
    const double rate = took / _paintingArea;
    // The rate rises at once and falls slowly, so one quick picture does not make the next guess
    // too hopeful: from 4, a new 8 gives 8, but a new 2 gives 3.5.
    _paintSecondsPerPixel = _paintSecondsPerPixel > 0
                                ? std::max(rate, 0.75 * _paintSecondsPerPixel + 0.25 * rate)
                                : rate;
    // Zero marks that nothing is being timed, so the known sprites that follow leave the rate
    // alone.
    _paintingArea = 0;
  };

  for (const DrawItem& it : list.items) {
    if (it.kind == DrawItem::Kind::Text) {
      if (!world || !it.text || it.text->empty() || it.color.a <= 0) continue;
      const Vec2 c = list.ToScreen(it.center, ppu);
      AddText(it, ppu, c.x, c.y);
      continue;
    }
    float x0, y0, x1, y1;  // screen pixels
    if (!QuadBox(list, it, ppu, x0, y0, x1, y1)) continue;
    // Written as negated tests so that a NaN position or alpha is skipped too. It comes before the
    // budget check, so pictures off the screen are not painted.
    if (!(x1 > 0 && y1 > 0 && x0 < w && y0 < h) || !(it.color.a > 0)) continue;
    if (!paintable(it.sprite)) continue;
    const SpriteTex& t = TextureFor(it.sprite);
    painting();
    // An atlas sprite is named by page number rather than GL name, because the page's texture may
    // not exist until FlushUploads; Resolve translates it while drawing.
    const uint32_t key = t.texture ? t.texture : kSpritePage | static_cast<uint32_t>(t.page);
    // Blending reads the frame back for every pixel; opaque pictures (the backdrops) skip it.
    const bool blend = !(t.opaque && it.color.a >= 1.0f);
    Quad(key, blend, x0, y0, x1, y1, t.u0, t.v0, t.u1, t.v1, Premultiplied(it.color));
  }
}

// Build and ItemBounds both take their boxes from here, so the area reported for an item agrees
// with where it is drawn. Gui items are already in pixels; the others need a world scale, and
// false means there is none.
bool GlRenderer::QuadBox(const DrawList& list, const DrawItem& it, float ppu, float& x0, float& y0,
                         float& x1, float& y1) {
  if (it.kind == DrawItem::Kind::Gui) {
    x0 = it.center.x - it.size.x * 0.5f;
    y0 = it.center.y - it.size.y * 0.5f;
    x1 = x0 + it.size.x;
    y1 = y0 + it.size.y;
  } else {
    if (!(ppu > 0)) return false;
    const Vec2 c = list.ToScreen(it.center, ppu);
    x0 = c.x - it.size.x * 0.5f * ppu;
    y0 = c.y - it.size.y * 0.5f * ppu;
    x1 = c.x + it.size.x * 0.5f * ppu;
    y1 = c.y + it.size.y * 0.5f * ppu;
  }
  if (it.kind != DrawItem::Kind::Particle && it.sprite) {
    // Whole-pixel corners keep pictures drawn near their own size sharp.
    const float sw = x1 - x0, sh = y1 - y0;
    // Only the lower corner is rounded and the size is added back, so a picture does not change
    // width as it moves: 10.4 to 74.4 becomes 10 to 74. Particles are left at fractional
    // positions.
    x0 = std::round(x0);
    y0 = std::round(y0);
    x1 = x0 + sw;
    y1 = y0 + sh;
  }
  return true;
}

// True with an empty `out` means the item draws nothing. False means the sprite has not been
// through TextureFor yet, so its covered part is unknown and `out` must not be taken as empty.
bool GlRenderer::ItemBounds(const DrawList& list, const DrawItem& it, float ppu, PixelRect& out) {
  out = {};
  if (!(it.color.a > 0)) return true;
  if (it.kind == DrawItem::Kind::Text) {
    if (!(ppu > 0) || !it.text || it.text->empty()) return true;
    if (!_fonts) _fonts = std::make_unique<FontAtlas>();
    // The same lay-out as AddText's (kept by the font atlas, so asked twice it costs a look-up).
    const Vec2 c = list.ToScreen(it.center, ppu);
    const float scale =
        _fonts->Layout(*it.text, it.fontSize * ppu, it.size.x * ppu, it.align, it.bold, _placed);
    const bool exact = scale == 1.0f;
    // Starting inside out makes the first glyph set all four sides; with no glyphs the test below
    // fails and `out` stays empty.
    float bx0 = INFINITY, by0 = INFINITY, bx1 = -INFINITY, by1 = -INFINITY;
    for (const FontAtlas::Placed& p : _placed) {
      const TextureAtlas::Region& r = p.glyph->region;
      float x0 = c.x + p.x, y0 = c.y + p.y;
      if (exact) {
        x0 = std::round(x0);
        y0 = std::round(y0);
      }
      bx0 = std::min(bx0, x0);
      by0 = std::min(by0, y0);
      bx1 = std::max(bx1, x0 + r.w * scale);
      by1 = std::max(by1, y0 + r.h * scale);
    }
    if (bx1 > bx0) out = DamageTracker::Cover(bx0, by0, bx1, by1);
    return true;
  }
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!QuadBox(list, it, ppu, x0, y0, x1, y1)) return true;
  if (it.sprite) {
    const auto found = _sprites.find(it.sprite->id());
    if (found == _sprites.end()) return false;  // not seen yet: its pixels are not known
    const SpriteTex& t = found->second;
    const float w = x1 - x0, h = y1 - y0;
    // Shrinks the box to the covered part: at x0 = 100 and w = 50, fractions 0.2 and 0.6 give 110
    // to 130.
    const float vx0 = x0 + w * t.vx0, vx1 = x0 + w * t.vx1;
    const float vy0 = y0 + h * t.vy0, vy1 = y0 + h * t.vy1;
    // Only a positive size proves that nothing is covered, since a mirrored picture has these
    // corners swapped anyway.
    if (!(vx1 > vx0 && vy1 > vy0) && w > 0 && h > 0) return true;  // nothing covered
    x0 = vx0, x1 = vx1, y0 = vy0, y1 = vy1;
  }
  out = DamageTracker::Cover(x0, y0, x1, y1);
  return true;
}

// Keys without a kind flag are GL texture names, which covers both the sprites' own textures and
// the base texture.
GLuint GlRenderer::Resolve(uint32_t key) const {
  const auto page = static_cast<int>(key & ~kKindMask);
  switch (key & kKindMask) {
    case kSpritePage:
      return PageTexture(_spritePages, page);
    case kGlyphPage:
      return PageTexture(_glyphPages, page);
    default:
      return key;
  }
}

// Repaints the whole screen without the base, and leaves the record of the previous frame's
// digests untouched.
void GlRenderer::Render(const DrawList& list) {
  Render(list, {PixelRect{0, 0, list.screenWidth, list.screenHeight}}, false);
}

void GlRenderer::Render(const DrawList& list, const std::vector<PixelRect>& repaint) {
  Render(list, repaint, true);
}

// Plans the redrawing of one rectangle with the first `end` quads, appending to `_passes`,
// `_batches` and `_drawn`, which the caller must have cleared.
void GlRenderer::PlanPass(const PixelRect& rect, size_t end, bool base) {
  // Under an opaque quad that covers the whole rectangle nothing shows: start there, and
  // the clear is not needed either.
  size_t first = 0;
  bool clear = true;
  const auto x0 = static_cast<float>(rect.x), y0 = static_cast<float>(rect.y);
  const auto x1 = static_cast<float>(rect.right()), y1 = static_cast<float>(rect.top());
  for (size_t q = end; q-- > 0;) {
    const QuadInfo& i = _quads[q];
    if (!i.blend && i.x0 <= x0 && i.y0 <= y0 && i.x1 >= x1 && i.y1 >= y1) {
      first = q;
      clear = false;
      break;
    }
  }
  Pass pass{rect, clear, static_cast<int>(_batches.size()), 0};
  // With a base of 10 quads and quad 3 covering the rectangle, the copy is drawn and then quads 10
  // onwards. If the covering quad is number 10 or higher, it hides the base, which is then not
  // used.
  if (base && first < _baseCount) {
    // The base's pixels are what those quads drew over the clear: copied, they need neither.
    pass.clear = false;
    first = _baseCount;
    const int at = static_cast<int>(_drawn.size() / 4);
    _batches.push_back({_baseTex, false, at, 1});
    // Spans the whole screen; the scissor in Draw cuts it down to the rectangle. The bottom of the
    // texture goes to the bottom of the screen, as it was rendered.
    _drawn.push_back({-1, -1, 0, 0, 0xFFFFFFFFu});
    _drawn.push_back({1, -1, 1, 0, 0xFFFFFFFFu});
    _drawn.push_back({1, 1, 1, 1, 0xFFFFFFFFu});
    _drawn.push_back({-1, 1, 0, 1, 0xFFFFFFFFu});
    _stats.baseQuads = static_cast<int>(_baseCount);
  }
  for (size_t q = first; q < end; ++q) {
    const QuadInfo& i = _quads[q];
    if (!(i.x0 < x1 && i.x1 > x0 && i.y0 < y1 && i.y1 > y0)) continue;
    const int at = static_cast<int>(_drawn.size() / 4);
    // The first test keeps a new pass from extending the previous pass's last batch, which is
    // drawn under another scissor. Only neighbours are joined, so the painting order holds.
    if (_batches.size() == static_cast<size_t>(pass.firstBatch) ||
        _batches.back().texture != i.texture || _batches.back().blend != i.blend) {
      _batches.push_back({i.texture, i.blend, at, 0});
    }
    ++_batches.back().quads;
    _drawn.insert(_drawn.end(), _vertices.begin() + static_cast<std::ptrdiff_t>(q * 4),
                  _vertices.begin() + static_cast<std::ptrdiff_t>(q * 4 + 4));
  }
  pass.batches = static_cast<int>(_batches.size()) - pass.firstBatch;
  _passes.push_back(pass);
}

// Names that are 0 are skipped, so this also works on a base that was never made or only half
// made. A count of 0 is what tells the other methods that there is no base.
void GlRenderer::DropBase() {
  if (_baseFbo) glDeleteFramebuffers(1, &_baseFbo);
  if (_baseTex) glDeleteTextures(1, &_baseTex);
  _baseFbo = _baseTex = 0;
  _baseW = _baseH = 0;
  _baseCount = 0;
}

// Keeps the base if it still matches this frame, else drops it and perhaps renders a new one. It
// needs the digests from Build and the textures from FlushUploads.
void GlRenderer::UpdateBase(const DrawList& list) {
  const int w = list.screenWidth, h = list.screenHeight;
  const size_t n = _quads.size();
  size_t stable = 0;  // leading quads the frame before had too
  {
    size_t lo = 0, hi = std::min(n, _lastChain.size());
    while (lo < hi) {  // the digests chain: equal at k, equal before k
      // Rounds up, or `lo` would stay put once `hi` is one above it and the loop would not end.
      // With 10 digests to compare and the first 6 equal, the middles are 5, 8, 6 and 7, and `lo`
      // ends at 6.
      const size_t mid = (lo + hi + 1) / 2;
      if (_chain[mid - 1] == _lastChain[mid - 1]) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    stable = lo;
  }
  _lastChain = _chain;
  ++_sinceBase;
  // Comparing a single digest is enough, because it includes all the quads below it.
  const bool matches = _baseCount > 0 && _baseW == w && _baseH == h && _baseCount <= n &&
                       _chain[_baseCount - 1] == _baseKey;
  if (matches) return;
  _baseCount = 0;
  // Two quads at least, or the copy saves nothing; and not again and again while the bottom
  // of the list keeps changing.
  if (stable < 2 || _sinceBase < kBaseGap) return;
  if (!_baseTex || _baseW != w || _baseH != h) {
    DropBase();
    glGenTextures(1, &_baseTex);
    glBindTexture(GL_TEXTURE_2D, _baseTex);
    // Nearest: a texel lands on its pixel unchanged.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &_baseFbo);
    GLint previous = 0;
    // The target in use need not be framebuffer 0, so it is asked for and put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _baseFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _baseTex, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Without a usable framebuffer the frame is drawn from its quads alone.
    if (!complete) {
      DropBase();
      return;
    }
    _baseW = w;
    _baseH = h;
  }
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, _baseFbo);
  _drawn.clear();
  _batches.clear();
  _passes.clear();
  // `base` is false here because the base is the target, and a texture must not be sampled while
  // it is rendered to.
  PlanPass({0, 0, w, h}, stable, false);
  Draw(list);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  _baseCount = stable;
  _baseKey = _chain[stable - 1];
  _sinceBase = 0;
  // Clears what this Draw counted, so the figures describe the visible frame; only the flag
  // records the extra work.
  _stats = {};
  _stats.baseDrawn = true;
}

void GlRenderer::Render(const DrawList& list, const std::vector<PixelRect>& repaint, bool useBase) {
  _stats = {};
  const int w = list.screenWidth, h = list.screenHeight;
  if (!_ready || w <= 0 || h <= 0 || repaint.empty()) return;
  Build(list);
  // Runs even when the frame is incomplete, so the pictures painted so far reach their textures
  // and the queue is emptied.
  FlushUploads(_spriteAtlas, _spritePages, GL_RGBA);
  if (_fonts) FlushUploads(_fonts->atlas(), _glyphPages, GL_LUMINANCE_ALPHA);
  // A frame without all its pictures is not shown: the target keeps the last whole one.
  if (_incomplete) return;
  if (useBase) UpdateBase(list);
  _drawn.clear();
  _batches.clear();
  _passes.clear();
  const PixelRect screen{0, 0, w, h};
  for (const PixelRect& r : repaint) {
    const PixelRect clipped = PixelRect::Intersection(r, screen);
    // Rectangles wholly off the screen are dropped. Each of the others is planned on its own, so a
    // quad that touches two of them is drawn in both.
    if (!clipped.empty()) PlanPass(clipped, _quads.size(), useBase && _baseCount > 0);
  }
  Draw(list);
}

// Carries out the planned passes on whichever framebuffer is bound, which is how UpdateBase uses
// it too. It sets the state it depends on each time rather than trusting what earlier calls left.
void GlRenderer::Draw(const DrawList& list) {
  glViewport(0, 0, list.screenWidth, list.screenHeight);
  const Color c = list.clearColor;
  glClearColor(c.r, c.g, c.b, 1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  // For premultiplied colour: the source is added as it is, and the destination is scaled by one
  // minus the source's alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  bool blending = false;
  glDisable(GL_BLEND);
  glUseProgram(_program);
  glUniform1i(_uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  if (!_drawn.empty()) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_drawn.size() * sizeof(Vertex)),
                 _drawn.data(), GL_STREAM_DRAW);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glEnableVertexAttribArray(_aPos);
  glEnableVertexAttribArray(_aUv);
  glEnableVertexAttribArray(_aColor);
  // Uploads may have left another texture bound, so the first batch's texture is bound even if it
  // was used last in the frame before.
  GLuint bound = 0;
  for (const Pass& p : _passes) {
    // The scissor limits the clear as well as the quads, so pixels outside the rectangle keep what
    // they had.
    glScissor(p.rect.x, p.rect.y, p.rect.w, p.rect.h);
    if (p.clear) glClear(GL_COLOR_BUFFER_BIT);
    _stats.pixels += p.rect.area();
    ++_stats.passes;
    for (int bi = p.firstBatch; bi < p.firstBatch + p.batches; ++bi) {
      const Batch& b = _batches[static_cast<size_t>(bi)];
      if (b.blend != blending) {
        blending = b.blend;
        if (blending) {
          glEnable(GL_BLEND);
        } else {
          glDisable(GL_BLEND);
        }
      }
      const GLuint tex = Resolve(b.texture);
      if (tex != bound) {
        glBindTexture(GL_TEXTURE_2D, tex);
        bound = tex;
        ++_stats.textures;
      }
      // A batch of 10000 quads goes out as 4096, 4096 and 1808.
      for (int first = b.firstQuad; first < b.firstQuad + b.quads; first += kMaxQuadsPerDraw) {
        const int count = std::min(kMaxQuadsPerDraw, b.firstQuad + b.quads - first);
        // GLES2 cannot add a base to the indices, so the attribute pointers move instead. A vertex
        // is 20 bytes, so quad 4096 starts at byte 327680, with its texture coordinates 8 bytes in
        // and its colour 16.
        const auto base = static_cast<uintptr_t>(first) * 4 * sizeof(Vertex);
        glVertexAttribPointer(_aPos, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(base));
        glVertexAttribPointer(_aUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(base + 8));
        glVertexAttribPointer(_aColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              BufferOffset(base + 16));
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
        ++_stats.drawCalls;
      }
    }
  }
  // Left on, the scissor would also cut off clears made elsewhere after this.
  glDisable(GL_SCISSOR_TEST);
  // Counts quads as sent, so one repeated in several passes counts each time, and so does each
  // copy of the base.
  _stats.quads = static_cast<int>(_drawn.size() / 4);
}

// Reads the bound framebuffer, bottom row first, and resizes `rgba` to fit. GL keeps an error
// until it is asked for, so false can also stem from an earlier call.
bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  if (width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
