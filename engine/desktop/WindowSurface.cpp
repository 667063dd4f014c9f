#include "engine/desktop/WindowSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_EGL
#include <GLFW/glfw3native.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Upper bound on the pixels read back at once, 64 KiB at four bytes each, except that a band has
// at least one row.
constexpr int kBandPixels = 16384;

// The quad's corners run from -1 to 1 in clip space; halving and adding 0.5 gives texture
// coordinates from 0 to 1.
const char* kBlitVertex = R"(
attribute vec2 aPos;
varying vec2 vUv;
void main() {
  gl_Position = vec4(aPos, 0.0, 1.0);
  vUv = aPos * 0.5 + 0.5;
}
)";

const char* kBlitFragment = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
void main() {
  gl_FragColor = texture2D(uTex, vUv);
}
)";

// Returns 0 when compilation fails, with the shader object already deleted, so the caller frees
// only non-zero results.
GLuint CompileShader(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Matches whole space-separated words, since one extension name can be the beginning of a longer
// one: "EGL_EXT_foo" must not be found in "EGL_EXT_foo_bar". A null list, as from a failed query,
// holds no words.
bool HasWord(const char* list, const char* word) {
  if (!list) return false;
  const size_t n = std::strlen(word);
  for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += n) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// Needs a current GL context; without a renderer string the answer is false. The names are
// searched for as substrings because drivers add version details around them.
bool SoftwareRenderer() {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!r) return false;
  const std::string s = r;
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"}) {
    if (s.find(name) != std::string::npos) return true;
  }
  return false;
}

// Set by the X error handler while a shared segment is attached: the server could not reach it
// (a display on another machine, a server without the extension's access to it).
bool gShmFailed = false;
int OnShmError(Display* /*display*/, XErrorEvent* /*event*/) {
  gShmFailed = true;
  return 0;
}

}  // namespace

const char* PresentModeName(PresentMode mode) {
  switch (mode) {
    case PresentMode::Auto:
      return "auto";
    case PresentMode::BufferAge:
      return "buffer age";
    case PresentMode::Preserved:
      return "preserved back buffer";
    case PresentMode::SharedImage:
      return "offscreen target, changed rectangles put on the window";
    case PresentMode::Offscreen:
      return "offscreen target copied to the window";
    case PresentMode::Full:
      return "full redraw";
  }
  return "?";
}

struct WindowSurface::Native {
  bool egl = false;
  EGLDisplay eglDisplay = EGL_NO_DISPLAY;
  EGLSurface eglSurface = EGL_NO_SURFACE;
  PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC swapWithDamage = nullptr;
  std::vector<EGLint> damage;
  Display* display = nullptr;
  Window xwindow = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int swapW = 0, swapH = 0;  // size of the last frame swapped (Preserved)
  // SharedImage through shared memory: the window's size of pixels the server reads itself,
  // instead of sending them over the socket.
  bool shmUsable = false;
  XShmSegmentInfo segment{};
  XImage* shared = nullptr;
  bool serverReading = false;  // a put of the last frame may still be reading the segment
};

WindowSurface::WindowSurface() : _native(std::make_unique<Native>()) {}

// Frees only the Native struct; the GL objects and the X graphics context are released by Close.
WindowSurface::~WindowSurface() = default;

// Takes the first workable mode from an ordered list, starting at the wanted one, so a refused
// wish falls through to later modes and never back to earlier ones. Wanting Preserved, for
// example, can end in Offscreen or Full but not in BufferAge. The window's GL context has to be
// current, because the renderer string is read and shaders may be built.
void WindowSurface::Open(GLFWwindow* window, bool egl, PresentMode wanted) {
  _window = window;
  Native& n = *_native;
  n.egl = egl;
  bool bufferAge = false, preservable = false;
  if (egl) {
    n.eglDisplay = glfwGetEGLDisplay();
    n.eglSurface = glfwGetEGLSurface(window);
    const char* ext = eglQueryString(n.eglDisplay, EGL_EXTENSIONS);
    bufferAge = HasWord(ext, "EGL_EXT_buffer_age");
    if (HasWord(ext, "EGL_KHR_swap_buffers_with_damage")) {
      n.swapWithDamage = reinterpret_cast<PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC>(
          eglGetProcAddress("eglSwapBuffersWithDamageKHR"));
    } else if (HasWord(ext, "EGL_EXT_swap_buffers_with_damage")) {
      n.swapWithDamage = reinterpret_cast<PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC>(
          eglGetProcAddress("eglSwapBuffersWithDamageEXT"));
    }
    // Whether a surface can preserve its back buffer is a property of its config. The surface only
    // yields the config's id, so the config itself is looked up by that id before its surface type
    // is read.
    EGLint configId = 0, count = 0, surfaceType = 0;
    EGLConfig config = nullptr;
    eglQuerySurface(n.eglDisplay, n.eglSurface, EGL_CONFIG_ID, &configId);
    const EGLint attribs[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    if (eglChooseConfig(n.eglDisplay, attribs, &config, 1, &count) && count == 1 &&
        eglGetConfigAttrib(n.eglDisplay, config, EGL_SURFACE_TYPE, &surfaceType)) {
      preservable = (surfaceType & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) != 0;
    }
  }
  // The software rasterizer hands every swapped frame whole to the X server; putting only
  // what changed costs a small part of that.
  const bool shared = SoftwareRenderer() && glfwGetX11Display() != nullptr;

  const PresentMode order[] = {PresentMode::BufferAge, PresentMode::SharedImage,
                               PresentMode::Preserved, PresentMode::Offscreen, PresentMode::Full};
  // Auto starts at the head of the list; any other wish skips entries until its own comes up.
  bool started = wanted == PresentMode::Auto;
  _mode = PresentMode::Full;
  for (PresentMode m : order) {
    started = started || m == wanted;
    if (!started) continue;
    bool ok = false;
    switch (m) {
      case PresentMode::BufferAge:
        // With software GL a swap without a damage hint sends the whole frame; sharing only
        // the changes beats it.
        ok = bufferAge && (n.swapWithDamage || !shared || wanted == m);
        break;
      case PresentMode::SharedImage:
        // Chosen unasked only with software GL on X11, but an explicit wish tries it with any
        // renderer.
        ok = (shared || wanted == m) && OpenSharedImage();
        break;
      case PresentMode::Preserved:
        if (preservable &&
            eglSurfaceAttrib(n.eglDisplay, n.eglSurface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
          EGLint behaviour = 0;
          // The behaviour is read back, so the mode counts as working only if the surface reports
          // it.
          eglQuerySurface(n.eglDisplay, n.eglSurface, EGL_SWAP_BEHAVIOR, &behaviour);
          ok = behaviour == EGL_BUFFER_PRESERVED;
        }
        break;
      case PresentMode::Offscreen:
        ok = BuildBlit();
        break;
      default:
        // Full needs nothing from the platform, so the search always ends with a mode.
        ok = true;
        break;
    }
    if (ok) {
      _mode = m;
      break;
    }
  }
  Log::Info(std::string("window: frames reach the window by ") + PresentModeName(_mode));
}

bool WindowSurface::OpenSharedImage() {
  Native& n = *_native;
  n.display = glfwGetX11Display();
  n.xwindow = glfwGetX11Window(_window);
  if (!n.display || !n.xwindow) return false;
  XWindowAttributes wa{};
  if (!XGetWindowAttributes(n.display, n.xwindow, &wa) || !wa.visual) return false;
  // The pixels are written as 32-bit words of blue, green, red, unused: the common true-colour
  // visual; anything else presents another way.
  const Visual* v = wa.visual;
  if (v->c_class != TrueColor || (wa.depth != 24 && wa.depth != 32) || v->red_mask != 0xFF0000 ||
      v->green_mask != 0xFF00 || v->blue_mask != 0xFF || ImageByteOrder(n.display) != LSBFirst) {
    return false;
  }
  XImage* probe = XCreateImage(n.display, wa.visual, static_cast<unsigned>(wa.depth), ZPixmap, 0,
                               nullptr, 1, 1, 32, 0);
  if (!probe) return false;
  const bool words = probe->bits_per_pixel == 32;
  XDestroyImage(probe);
  if (!words) return false;
  n.visual = wa.visual;
  n.depth = wa.depth;
  n.gc = XCreateGC(n.display, n.xwindow, 0, nullptr);
  if (!n.gc) return false;
  n.shmUsable = XShmQueryExtension(n.display) != 0;
  const auto* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  _readBgra = HasWord(ext, "GL_EXT_read_format_bgra");
  return true;
}

bool WindowSurface::MakeShared(int w, int h) {
  Native& n = *_native;
  if (n.shared && n.shared->width == w && n.shared->height == h) return true;
  DropShared();
  if (!n.shmUsable || w <= 0 || h <= 0) return false;
  XImage* img =
      XShmCreateImage(n.display, n.visual, static_cast<unsigned>(n.depth), ZPixmap, nullptr,
                      &n.segment, static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!img) return false;
  const size_t bytes = static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(h);
  // Readable and writable by this user only: the server runs as the same user or as root.
  n.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (n.segment.shmid < 0) {
    XDestroyImage(img);
    n.shmUsable = false;
    return false;
  }
  void* at = shmat(n.segment.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    shmctl(n.segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(img);
    n.shmUsable = false;
    return false;
  }
  n.segment.shmaddr = img->data = static_cast<char*>(at);
  n.segment.readOnly = True;
  XSync(n.display, False);
  gShmFailed = false;
  XErrorHandler previous = XSetErrorHandler(OnShmError);
  const bool attached = XShmAttach(n.display, &n.segment) != 0;
  XSync(n.display, False);
  XSetErrorHandler(previous);
  // Gone as soon as both sides let go of it, even if the game is killed.
  shmctl(n.segment.shmid, IPC_RMID, nullptr);
  if (!attached || gShmFailed) {
    shmdt(at);
    img->data = nullptr;
    XDestroyImage(img);
    n.segment = {};
    n.shmUsable = false;
    Log::Info("window: the X server cannot share memory with the game; frames go over its socket");
    return false;
  }
  n.shared = img;
  return true;
}

void WindowSurface::DropShared() {
  Native& n = *_native;
  if (!n.shared) return;
  XShmDetach(n.display, &n.segment);
  XSync(n.display, False);
  shmdt(n.segment.shmaddr);
  n.shared->data = nullptr;
  XDestroyImage(n.shared);
  n.shared = nullptr;
  n.segment = {};
  n.serverReading = false;
}

void WindowSurface::ReadForX(const PixelRect& r, uint8_t* out, size_t stride) {
  // In bands of a few rows, so that the buffer stays small whatever the rectangle. GL's rows
  // run bottom to top, X's top to bottom.
  const size_t row = static_cast<size_t>(r.w) * 4;
  const int band = std::max(1, kBandPixels / std::max(r.w, 1));
  _image.resize(static_cast<size_t>(std::min(band, r.h)) * row);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (int y = r.y; y < r.top(); y += band) {
    const int rows = std::min(band, r.top() - y);
    glReadPixels(r.x, y, r.w, rows, _readBgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE,
                 _image.data());
    for (int k = 0; k < rows; ++k) {
      const uint8_t* src = &_image[static_cast<size_t>(k) * row];
      // Row y + k from the bottom is row r.top() - 1 - (y + k) from the rectangle's top.
      auto* dst =
          reinterpret_cast<uint32_t*>(out + static_cast<size_t>(r.top() - 1 - y - k) * stride);
      for (int i = 0; i < r.w; ++i) {
        uint32_t p = 0;
        std::memcpy(&p, src + static_cast<size_t>(i) * 4, 4);
        // Memory order r, g, b, a when read as RGBA; X's word is 0xAARRGGBB, little-endian.
        if (!_readBgra) p = (p & 0xFF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        dst[i] = p | 0xFF000000u;
      }
    }
  }
}

// Builds the program and quad that Blit uses to copy the offscreen texture. On failure no program
// or shader remains, and Open moves on to the next mode.
bool WindowSurface::BuildBlit() {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, kBlitVertex);
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kBlitFragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  _blitProgram = glCreateProgram();
  glAttachShader(_blitProgram, vs);
  glAttachShader(_blitProgram, fs);
  glLinkProgram(_blitProgram);
  // Attached shaders are only marked for deletion here; GL keeps them until the program is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(_blitProgram, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(_blitProgram);
    _blitProgram = 0;
    return false;
  }
  _blitPos = glGetAttribLocation(_blitProgram, "aPos");
  _blitTex = glGetUniformLocation(_blitProgram, "uTex");
  // Four corners in triangle strip order, covering the whole viewport.
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &_blitBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, _blitBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  return true;
}

void WindowSurface::Close() {
  DropTarget();
  DropShared();
  if (_blitProgram) glDeleteProgram(_blitProgram);
  if (_blitBuffer) glDeleteBuffers(1, &_blitBuffer);
  _blitProgram = _blitBuffer = 0;
  Native& n = *_native;
  if (n.gc) XFreeGC(n.display, n.gc);
  n.gc = nullptr;
  _window = nullptr;
}

// Keeps the existing target while the size is unchanged; otherwise replaces it and marks it fresh,
// as the new texture's contents are undefined. A reused target is not bound here, so BeginFrame
// binds it itself.
bool WindowSurface::MakeTarget(int w, int h) {
  if (_fbo && _w == w && _h == h) return true;
  DropTarget();
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  // Nearest: the copy to the window lands texel on pixel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    DropTarget();
    return false;
  }
  _w = w;
  _h = h;
  _fresh = true;
  return true;
}

// The window's framebuffer is bound first, so drawing never stays directed at a deleted target.
// This also cleans up a half-built target after MakeTarget fails.
void WindowSurface::DropTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (_fbo) glDeleteFramebuffers(1, &_fbo);
  if (_texture) glDeleteTextures(1, &_texture);
  _fbo = _texture = 0;
  _w = _h = 0;
  _fresh = true;
}

int WindowSurface::BeginFrame(int w, int h) {
  // Resized (full screen, say): software GL sizes the window's back buffer anew only at a
  // swap, so a frame drawn now would land in a buffer of the old size. One swap first (it
  // shows the old picture once more); the frame drawn next is whole.
  const bool resized = (w != _frameW || h != _frameH) && _frameW > 0;
  _frameW = w;
  _frameH = h;
  if (resized && _mode != PresentMode::Offscreen) glfwSwapBuffers(_window);
  const int age = BeginTarget(w, h);
  return resized ? 0 : age;
}

int WindowSurface::BeginTarget(int w, int h) {
  Native& n = *_native;
  switch (_mode) {
    case PresentMode::BufferAge: {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      EGLint age = 0;
      if (!eglQuerySurface(n.eglDisplay, n.eglSurface, EGL_BUFFER_AGE_EXT, &age)) age = 0;
      return age > 0 ? age : 0;
    }
    case PresentMode::Preserved:
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return n.swapW == w && n.swapH == h ? 1 : 0;
    case PresentMode::SharedImage:
      // The window's own back buffer, never swapped, keeps the picture: no second one.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      if (_w != w || _h != h) {
        _w = w;
        _h = h;
        _fresh = true;
      }
      return _fresh ? 0 : 1;
    case PresentMode::Offscreen:
      if (!MakeTarget(w, h)) {
        // No offscreen target (out of memory, say): draw whole frames from now on.
        Log::Error("window: no offscreen target of " + std::to_string(w) + " x " +
                   std::to_string(h) + "; drawing whole frames");
        _mode = PresentMode::Full;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return 0;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
      return _fresh ? 0 : 1;
    default:
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return 0;
  }
}

void WindowSurface::PutBand(const PixelRect& r) {
  if (r.empty()) return;
  Native& n = *_native;
  std::vector<uint8_t> band(static_cast<size_t>(r.w) * r.h * 4);
  ReadForX(r, band.data(), static_cast<size_t>(r.w) * 4);
  XImage* img = XCreateImage(n.display, n.visual, static_cast<unsigned>(n.depth), ZPixmap, 0,
                             reinterpret_cast<char*>(band.data()), static_cast<unsigned>(r.w),
                             static_cast<unsigned>(r.h), 32, 0);
  if (!img) return;
  XPutImage(n.display, n.xwindow, n.gc, img, 0, 0, r.x, _h - r.top(), static_cast<unsigned>(r.w),
            static_cast<unsigned>(r.h));
  img->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(img);
}

// Copies the whole target to the back buffer. Blending would mix in old pixels and a leftover
// scissor would cut the copy short, so both are turned off. They stay off, and the program,
// texture and buffer stay bound, so later drawing has to set its own state.
void WindowSurface::Blit() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, _w, _h);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(_blitProgram);
  glUniform1i(_blitTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glBindBuffer(GL_ARRAY_BUFFER, _blitBuffer);
  glEnableVertexAttribArray(_blitPos);
  glVertexAttribPointer(_blitPos, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void WindowSurface::Present(const std::vector<PixelRect>& changed, bool whole) {
  Native& n = *_native;
  switch (_mode) {
    case PresentMode::SharedImage: {
      _fresh = false;
      const PixelRect all{0, 0, _w, _h};
      const std::vector<PixelRect> one{all};
      const bool shared = MakeShared(_w, _h);
      // The server reads the segment when it gets to the put: the last frame's must be done
      // before this one writes over it.
      if (shared && n.serverReading) XSync(n.display, False);
      for (const PixelRect& c : whole ? one : changed) {
        const PixelRect r = PixelRect::Intersection(c, all);
        if (r.empty()) continue;
        if (!shared) {
          // Over the socket, in bands of a few rows, so that the buffers stay small.
          const int band = std::max(1, kBandPixels / std::max(r.w, 1));
          for (int y = r.y; y < r.top(); y += band)
            PutBand({r.x, y, r.w, std::min(band, r.top() - y)});
          continue;
        }
        const auto stride = static_cast<size_t>(n.shared->bytes_per_line);
        const int top = _h - r.top();  // X's rows from the top
        ReadForX(r,
                 reinterpret_cast<uint8_t*>(n.shared->data) + static_cast<size_t>(top) * stride +
                     static_cast<size_t>(r.x) * 4,
                 stride);
        XShmPutImage(n.display, n.xwindow, n.gc, n.shared, r.x, top, r.x, top,
                     static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
        n.serverReading = true;
      }
      XFlush(n.display);
      return;
    }
    case PresentMode::Offscreen:
      _fresh = false;
      Blit();
      glfwSwapBuffers(_window);
      return;
    default:
      break;
  }
  if (n.swapWithDamage && !whole && !changed.empty()) {
    n.damage.clear();
    for (const PixelRect& r : changed) n.damage.insert(n.damage.end(), {r.x, r.y, r.w, r.h});
    n.swapWithDamage(n.eglDisplay, n.eglSurface, n.damage.data(),
                     static_cast<EGLint>(changed.size()));
  } else {
    glfwSwapBuffers(_window);
  }
  int w = 0, h = 0;
  glfwGetFramebufferSize(_window, &w, &h);
  n.swapW = w;
  n.swapH = h;
}

// Reads from the framebuffer bound at the time, rows bottom to top. In Offscreen mode that is the
// target between BeginFrame and Present, and the window's back buffer after Present.
bool WindowSurface::Read(int w, int h, std::vector<uint8_t>& rgba) {
  if (w <= 0 || h <= 0) return false;
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
