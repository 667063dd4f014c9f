#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Backend.h"
#include "engine/desktop/GlRenderer.h"
#include "engine/desktop/WindowInput.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/PixelRect.h"

namespace eng {

class Engine;

// The browser platform: the page's canvas with a WebGL context drawn by the same GLES2
// renderer as the desktop window, mouse, touch and keys from the page's events, the canvas's
// backing store kept at its CSS size × devicePixelRatio, the tab's visibility as the
// going-to-background notification, and URLs in a new tab. It never blocks: the page's
// animation frames drive it, and while nothing moves the loop rests until an event or the
// next timer wakes it.
class WebBackend : public Backend {
 public:
  static constexpr const char* kCanvas = "#canvas";

  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // The WebGL context and the page's event callbacks. False with a one-line reason when the
  // browser has no usable WebGL.
  bool Open(std::string& error);
  // Lets Present skip pictures the engine reports unchanged.
  void AttachEngine(const Engine* engine) { _engine = engine; }

  float BeginFrame(Input::Frame& input) override;
  void Present(const DrawList& list) override;
  void OpenURL(const std::string& url) override;
  void Quit() override { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }

  // The loop stops asking for animation frames until an input event, a resize, the tab
  // coming back, or `seconds` (infinity: no timer) wake it; `wake` then restarts it.
  void Rest(double seconds, std::function<void()> wake);
  bool resting() const { return _resting; }

  // The browser's back (gesture or button): the back key.
  void BackGesture();

  // The page is going away or the tab was hidden: the scene hears it went to the background
  // (where it saves), once per change, whichever event came.
  void SetHidden(bool hidden);
  void SetPageShown(bool shown);

  GlRenderer& renderer() { return *_renderer; }
  // The last frame left pictures out, to be painted in the next ones.
  bool paintPending() const { return _renderer && _renderer->incomplete(); }
  int framesDrawn() const { return _framesDrawn; }
  // Size of the canvas in CSS pixels and of its backing store in pixels, as of this frame.
  double cssWidth() const { return _cssW; }
  double cssHeight() const { return _cssH; }
  int pixelWidth() const { return _fbW; }
  int pixelHeight() const { return _fbH; }

 private:
  friend struct WebCallbacks;
  void UpdateSizes();
  void Wake();
  void ReportPause();
  void ContextLost();
  void ContextRestored();

  std::unique_ptr<GlRenderer> _renderer;
  WindowInput _input;
  PauseTracker _pause;
  DamageTracker _damage;
  std::vector<PixelRect> _repaint;
  const Engine* _engine = nullptr;
  int _context = 0;
  bool _contextLost = false;
  double _cssW = 0, _cssH = 0;
  int _fbW = 0, _fbH = 0;
  double _lastFrame = -1;  // ms, performance clock
  bool _restedUntilInput = false;
  bool _resting = false;
  long _restTimer = 0;
  std::function<void()> _wake;
  bool _redraw = true;
  bool _quitRequested = false;
  bool _hidden = false, _pageGone = false;
  int _framesDrawn = 0;
};

}  // namespace eng
