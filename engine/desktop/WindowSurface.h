#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/PixelRect.h"

struct GLFWwindow;

namespace eng {

// How finished frames reach the window, and so how much of the last picture a new frame
// can keep. Chosen at start from what the window system and the GL offer.
enum class PresentMode : uint8_t {
  Auto,         // the best of the ones below that works here
  BufferAge,    // the window system says how old the back buffer's picture is
  Preserved,    // the back buffer keeps its picture across swaps
  SharedImage,  // software GL on X: an offscreen target; changed rectangles put on the window
  Offscreen,    // an offscreen target copied whole to the window each frame
  Full,         // nothing kept: every frame is drawn whole
};

const char* PresentModeName(PresentMode mode);

// The window's drawing target and its presentation. Needs the window's GL context current
// for every call.
class WindowSurface {
 public:
  WindowSurface();
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // `egl`: the context came from EGL (else the native API). A wanted mode that does not work
  // here falls back along the order above, down to Full; one log line says which is used.
  void Open(GLFWwindow* window, bool egl, PresentMode wanted);
  // Frees the GL objects (the context still current).
  void Close();
  PresentMode mode() const { return _mode; }

  // Before drawing a frame of w × h pixels: binds the target and returns how many frames old
  // its picture is (0: unknown or none, so the frame must be drawn whole).
  int BeginFrame(int w, int h);
  // After drawing: shows the frame. `changed` holds the rectangles that differ from the
  // frame shown before (pixels, origin bottom-left); `whole` when all of it may differ.
  void Present(const std::vector<PixelRect>& changed, bool whole);
  // The target's pixels as drawn, RGBA rows bottom to top.
  bool Read(int w, int h, std::vector<uint8_t>& rgba);

 private:
  struct Native;
  int BeginTarget(int w, int h);
  bool MakeTarget(int w, int h);
  void DropTarget();
  bool OpenSharedImage();
  bool BuildBlit();
  void Blit();
  void PutBand(const PixelRect& r);
  bool MakeShared(int w, int h);
  void DropShared();
  // Reads rectangle `r` of the frame into `out` as X wants it: rows top to bottom, 32-bit
  // words of blue, green, red, unused, `stride` bytes apart.
  void ReadForX(const PixelRect& r, uint8_t* out, size_t stride);

  GLFWwindow* _window = nullptr;
  PresentMode _mode = PresentMode::Full;
  std::unique_ptr<Native> _native;
  // The offscreen target (SharedImage, Offscreen).
  GLuint _fbo = 0, _texture = 0;
  int _w = 0, _h = 0;
  int _frameW = 0, _frameH = 0;  // the size of the last frame begun
  bool _fresh = true;            // the target holds no picture yet
  // Offscreen: the copy to the window.
  GLuint _blitProgram = 0, _blitBuffer = 0;
  GLint _blitPos = -1, _blitTex = -1;
  std::vector<uint8_t> _image;  // SharedImage: a band read back and converted for X
  bool _readBgra = false;       // the GL reads pixels in X's byte order itself
};

}  // namespace eng
