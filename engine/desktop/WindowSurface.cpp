#include "engine/desktop/WindowSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_EGL
#include <GLFW/glfw3native.h>

#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr int kBandPixels = 16384;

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

bool SoftwareRenderer() {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!r) return false;
  const std::string s = r;
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"}) {
    if (s.find(name) != std::string::npos) return true;
  }
  return false;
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
};

WindowSurface::WindowSurface() : _native(std::make_unique<Native>()) {}

WindowSurface::~WindowSurface() = default;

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
        ok = (shared || wanted == m) && OpenSharedImage();
        break;
      case PresentMode::Preserved:
        if (preservable &&
            eglSurfaceAttrib(n.eglDisplay, n.eglSurface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
          EGLint behaviour = 0;
          eglQuerySurface(n.eglDisplay, n.eglSurface, EGL_SWAP_BEHAVIOR, &behaviour);
          ok = behaviour == EGL_BUFFER_PRESERVED;
        }
        break;
      case PresentMode::Offscreen:
        ok = BuildBlit();
        break;
      default:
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
  return n.gc != nullptr;
}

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
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &_blitBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, _blitBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  return true;
}

void WindowSurface::Close() {
  DropTarget();
  if (_blitProgram) glDeleteProgram(_blitProgram);
  if (_blitBuffer) glDeleteBuffers(1, &_blitBuffer);
  _blitProgram = _blitBuffer = 0;
  Native& n = *_native;
  if (n.gc) XFreeGC(n.display, n.gc);
  n.gc = nullptr;
  _window = nullptr;
}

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
  const size_t count = static_cast<size_t>(r.w) * r.h;
  _image.resize(count * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, _image.data());
  // GL's rows run bottom to top, X's top to bottom; X wants blue, green, red. Done in place,
  // swapping rows from both ends, so the band needs no second buffer.
  const size_t stride = static_cast<size_t>(r.w) * 4;
  auto convert = [](uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i += 4) {
      std::swap(p[i], p[i + 2]);
      p[i + 3] = 255;
    }
  };
  for (int top = 0, bottom = r.h - 1; top <= bottom; ++top, --bottom) {
    uint8_t* a = &_image[static_cast<size_t>(top) * stride];
    uint8_t* b = &_image[static_cast<size_t>(bottom) * stride];
    convert(a, stride);
    if (a != b) {
      convert(b, stride);
      std::swap_ranges(a, a + stride, b);
    }
  }
  XImage* img = XCreateImage(n.display, n.visual, static_cast<unsigned>(n.depth), ZPixmap, 0,
                             reinterpret_cast<char*>(_image.data()), static_cast<unsigned>(r.w),
                             static_cast<unsigned>(r.h), 32, 0);
  if (!img) return;
  XPutImage(n.display, n.xwindow, n.gc, img, 0, 0, r.x, _h - r.top(), static_cast<unsigned>(r.w),
            static_cast<unsigned>(r.h));
  img->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(img);
}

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
      for (const PixelRect& c : whole ? one : changed) {
        const PixelRect r = PixelRect::Intersection(c, all);
        // In bands of a few rows, so that the buffers stay small whatever the rectangle.
        const int band = std::max(1, kBandPixels / std::max(r.w, 1));
        for (int y = r.y; y < r.top(); y += band)
          PutBand({r.x, y, r.w, std::min(band, r.top() - y)});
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

bool WindowSurface::Read(int w, int h, std::vector<uint8_t>& rgba) {
  if (w <= 0 || h <= 0) return false;
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
