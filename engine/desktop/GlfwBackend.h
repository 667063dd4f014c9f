#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Backend.h"
#include "engine/desktop/GlRenderer.h"
#include "engine/desktop/WindowInput.h"
#include "engine/desktop/WindowSurface.h"
#include "engine/render/DamageTracker.h"

struct GLFWwindow;

namespace eng {

class Engine;

struct WindowOptions {
  int width = 540, height = 960;  // screen coordinates; HiDPI screens get more pixels
  bool fullscreen = false;
  // Shrink a window taller or wider than the monitor's work area, keeping its shape.
  bool fitToMonitor = true;
  std::string title = "blockpop";
  // The window's class on X (WM_CLASS), which the menu entry's StartupWMClass names, so that
  // docks and task bars show the entry's icon and name for the window.
  std::string windowClass = "blockpop";
  // How frames reach the window; Auto picks the cheapest that keeps the last picture.
  PresentMode present = PresentMode::Auto;
  // Where the drawing program is kept between runs, to skip building it (none: not kept).
  std::filesystem::path programCache;
};

// The desktop platform: one GLFW window with an OpenGL ES 2 context, its input, the frame
// clock and pacing, and the lifecycle (close, focus, iconify).
class GlfwBackend : public Backend {
 public:
  using Clock = std::chrono::steady_clock;

  GlfwBackend();
  ~GlfwBackend() override;
  GlfwBackend(const GlfwBackend&) = delete;
  GlfwBackend& operator=(const GlfwBackend&) = delete;

  // Connects to the display. False with a one-line reason when there is none. Call it before
  // starting other threads; Open calls it when it has not been called.
  bool Connect(std::string& error);
  // Opens the window and the GL context. False with a one-line reason in `error` when there
  // is no display, no window or no usable GL.
  bool Open(const WindowOptions& options, std::string& error);
  // Lets Present skip pictures the engine reports unchanged.
  void AttachEngine(const Engine* engine) { _engine = engine; }

  float BeginFrame(Input::Frame& input) override;
  void Present(const DrawList& list) override;
  void OpenURL(const std::string& url) override;
  void Quit() override;
  void SetFrameSettings(int targetFrameRate, int vSyncCount) override;

  bool shouldClose() const;
  // Between frames: sleeps to the start of the next frame, or, when the engine is idle and
  // the picture unchanged, waits for events until something is due. A tap or key ends either
  // wait at once, and the frame after one that handled input follows without a wait, so that
  // what the input set off (a block destroyed at the frame's end, an effect starting next
  // frame) shows at once. Then tells the scene about focus and iconify changes.
  void WaitForNextFrame(const Engine& engine);
  // Waits for events until `deadline`, or until a tap or key arrives. True: input arrived.
  bool WaitForInputUntil(Clock::time_point deadline);

  // Any thread: ends a wait for events early, so that work another thread handed to the
  // main thread runs now rather than at the next input. Does nothing without a display.
  static void Wake();

  // The window is going away: the scene hears that the game went to the background (where it
  // keeps what must survive), as a phone's game would before it is stopped. Once only.
  void LeaveForeground();

  // Every frame advances by exactly `step` seconds and nothing sleeps (screenshots, tests).
  void SetFixedStep(float step) { _fixedStep = step; }
  // Off: frames keep coming at the frame rate even when nothing changes (a run counted in
  // frames must reach its count).
  void SetIdleWaits(bool on) { _idleWaits = on; }
  // Off: losing the focus does not send the game to the background (iconifying still does).
  void SetFocusPauses(bool on) { _pause.SetFocusCounts(on); }
  // The next presented frame is drawn even if unchanged and read back before it is shown.
  void RequestCapture() { _captureWanted = true; }
  bool hasCapture() const { return !_capture.empty(); }
  // The captured frame as RGBA rows top to bottom.
  const std::vector<uint8_t>& capture() const { return _capture; }
  int captureWidth() const { return _captureW; }
  int captureHeight() const { return _captureH; }

  // Called once, right after the first frame is on screen.
  std::function<void()> onFirstPresent;

  // The window's icon, at the sizes given (straight RGBA rows top to bottom, each `size`
  // pixels square); the window manager picks the one it needs.
  struct IconImage {
    int size = 0;
    std::vector<uint8_t> rgba;
  };
  void SetIcon(const std::vector<IconImage>& images);
  // Full screen on the window's monitor, or back to the window as it was.
  void SetFullscreen(bool on);
  bool fullscreen() const;
  // Called after the player switched full screen (F11, Alt+Enter), with the new state.
  std::function<void(bool)> onFullscreenToggled;

  GlRenderer& renderer() { return *_renderer; }
  GLFWwindow* window() const { return _window; }
  int framesDrawn() const { return _framesDrawn; }
  PresentMode presentMode() const { return _surface.mode(); }
  // Pixels repainted by the last frame drawn.
  int64_t pixelsRepainted() const { return _renderer->stats().pixels; }

 private:
  static void OnError(int code, const char* text);
  void Draw(const DrawList& list);
  void UpdateSizes();
  void ReapChildren();

  GLFWwindow* _window = nullptr;
  bool _glfwReady = false;
  std::unique_ptr<GlRenderer> _renderer;
  WindowSurface _surface;
  DamageTracker _damage;
  std::vector<PixelRect> _repaint;
  WindowInput _input;
  const Engine* _engine = nullptr;
  int _fbW = 0, _fbH = 0;
  // The window's place and size before it went full screen.
  int _windowedX = 0, _windowedY = 0, _windowedW = 0, _windowedH = 0;
  int _refreshHz = 60;
  double _period = 1.0 / 60;
  float _fixedStep = 0;
  bool _idleWaits = true;
  Clock::time_point _lastFrame{};
  Clock::time_point _nextFrame{};
  bool _firstFrame = true;
  bool _sleptForEvent = false;
  bool _inputFrame = false;  // the last frame handled a tap or key
  bool _iconified = false;
  PauseTracker _pause;
  bool _redraw = true;
  bool _captureWanted = false;
  std::vector<uint8_t> _capture;
  int _captureW = 0, _captureH = 0;
  int _framesDrawn = 0;
  struct Opener {
    int pid;
    std::string url;
  };
  std::vector<Opener> _children;  // xdg-open processes not yet reaped
  friend struct GlfwCallbacks;
};

}  // namespace eng
