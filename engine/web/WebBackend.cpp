#include "engine/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace {

eng::WebBackend* gActive = nullptr;

// The largest backing store asked for: WebGL's usual limit, far above any screen.
constexpr int kMaxPixels = 4096;
// Seconds of painting new pictures a frame: the title's pictures take several times that
// on a slow phone, and are spread over the first frames (under the scene's fade-in) rather
// than held up in one long task.
constexpr double kPaintBudget = 0.008;

}  // namespace

// pagehide and pageshow have no callback of their own in the HTML5 API.
extern "C" EMSCRIPTEN_KEEPALIVE void bp_web_page_event(int shown) {
  if (gActive) gActive->SetPageShown(shown != 0);
}

// The page's history entry was taken (the phone's back gesture, the browser's back button):
// the back key, as Escape is.
extern "C" EMSCRIPTEN_KEEPALIVE void bp_web_back() {
  if (gActive) gActive->BackGesture();
}

// clang-format off
EM_JS(void, bp_web_listen_page_events, (), {
  window.addEventListener("pagehide", function() { Module["_bp_web_page_event"](0); });
  window.addEventListener("pageshow", function(e) {
    if (e.persisted) Module["_bp_web_page_event"](1);
  });
});

// A new tab; opened as a reaction to a click, which browsers let through their pop-up blockers.
EM_JS(int, bp_web_open_url, (const char* url), {
  try {
    // With noopener, open() answers null even when the tab opened: only a throw is a failure.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace eng {

struct WebCallbacks {
  static EM_BOOL MouseMove(int, const EmscriptenMouseEvent* e, void* self) {
    static_cast<WebBackend*>(self)->_input.OnCursor(e->targetX, e->targetY);
    return EM_FALSE;
  }
  static EM_BOOL MouseUp(int, const EmscriptenMouseEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    if (e->button != 0) return EM_FALSE;
    b->_input.OnCursor(e->targetX, e->targetY);
    b->_input.OnPrimaryRelease(e->targetX, e->targetY);
    b->Wake();
    return EM_TRUE;
  }
  // Taken here, so that the browser neither scrolls nor zooms nor sends the mouse events it
  // would make of the touch.
  static EM_BOOL TouchStart(int, const EmscriptenTouchEvent*, void*) { return EM_TRUE; }
  static EM_BOOL TouchEnd(int, const EmscriptenTouchEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    for (int i = 0; i < e->numTouches && i < 32; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      b->_input.OnCursor(t.targetX, t.targetY);
      b->_input.OnPrimaryRelease(t.targetX, t.targetY);
    }
    b->Wake();
    return EM_TRUE;
  }
  static EM_BOOL KeyDown(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;  // the browser's shortcuts
    const bool back = std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0;
    if (back) {
      if (!e->repeat) b->_input.OnBackKey();
      b->Wake();
      return EM_TRUE;  // Backspace must not take the page back in history
    }
    // Keyboard play: arrows repeat while held, the others count once a press.
    const std::optional<KeyCode> key = WindowInput::PlayKeyFromName(e->key);
    if (!key) return EM_FALSE;
    const bool arrow = *key == KeyCode::Left || *key == KeyCode::Right || *key == KeyCode::Up ||
                       *key == KeyCode::Down;
    if (!e->repeat || arrow) b->_input.OnKey(*key);
    b->Wake();
    return EM_TRUE;  // arrows and Space must not scroll the page, nor Tab leave the game
  }
  static EM_BOOL Resize(int, const EmscriptenUiEvent*, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    b->_redraw = true;
    b->Wake();
    return EM_FALSE;
  }
  static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebBackend*>(self)->SetHidden(e->hidden != 0);
    return EM_FALSE;
  }
  static EM_BOOL ContextLost(int, const void*, void* self) {
    static_cast<WebBackend*>(self)->ContextLost();
    return EM_TRUE;  // asks the browser to restore the context
  }
  static EM_BOOL ContextRestored(int, const void*, void* self) {
    static_cast<WebBackend*>(self)->ContextRestored();
    return EM_FALSE;
  }
  static void RestTimer(void* self) {
    auto* b = static_cast<WebBackend*>(self);
    b->_restTimer = 0;
    b->_restedUntilInput = false;
    b->Wake();
  }
};

WebBackend::WebBackend() : _renderer(std::make_unique<GlRenderer>()) {}

WebBackend::~WebBackend() {
  if (gActive == this) gActive = nullptr;
  if (_restTimer) emscripten_clear_timeout(_restTimer);
  if (_context > 0) {
    emscripten_webgl_make_context_current(_context);
    _renderer.reset();
    emscripten_webgl_destroy_context(_context);
  }
}

bool WebBackend::Open(std::string& error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  // The picture is kept between frames: unchanged frames are not drawn again, and a frame
  // may redraw only the part that changed.
  attrs.preserveDrawingBuffer = EM_TRUE;
  attrs.majorVersion = 1;
  attrs.minorVersion = 0;
  // The renderer uses plain WebGL 1; turning every extension on costs the start a long task.
  attrs.enableExtensionsByDefault = EM_FALSE;
  _context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (_context <= 0) {
    error = "this browser offers no WebGL";
    _context = 0;
    return false;
  }
  emscripten_webgl_make_context_current(_context);
  if (!_renderer->Init()) {
    error = "WebGL set-up failed (see the line above)";
    return false;
  }
  _renderer->SetPaintBudget(kPaintBudget);
  gActive = this;
  emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, &WebCallbacks::MouseMove);
  emscripten_set_mouseup_callback(kCanvas, this, EM_FALSE, &WebCallbacks::MouseUp);
  emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &WebCallbacks::TouchStart);
  emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, &WebCallbacks::TouchEnd);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                  &WebCallbacks::KeyDown);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                 &WebCallbacks::Resize);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebCallbacks::Visibility);
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &WebCallbacks::ContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE,
                                               &WebCallbacks::ContextRestored);
  bp_web_listen_page_events();
  EmscriptenVisibilityChangeEvent status{};
  if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden) {
    SetHidden(true);
  }
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::Info(std::string("web: ") + (version ? version : "WebGL version unknown"));
  UpdateSizes();
  return true;
}

void WebBackend::UpdateSizes() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  if (!std::isfinite(w) || w < 0) w = 0;
  if (!std::isfinite(h) || h < 0) h = 0;
  double ratio = emscripten_get_device_pixel_ratio();
  if (!std::isfinite(ratio) || ratio <= 0) ratio = 1;
  int fbW = static_cast<int>(std::lround(w * ratio));
  int fbH = static_cast<int>(std::lround(h * ratio));
  if (fbW > kMaxPixels || fbH > kMaxPixels) {
    const double shrink = static_cast<double>(kMaxPixels) / std::max(fbW, fbH);
    fbW = static_cast<int>(fbW * shrink);
    fbH = static_cast<int>(fbH * shrink);
  }
  if (fbW != _fbW || fbH != _fbH) {
    // A canvas cannot hold nothing: a vanished one keeps one pixel and draws nothing.
    emscripten_set_canvas_element_size(kCanvas, std::max(fbW, 1), std::max(fbH, 1));
    _redraw = true;
  }
  _cssW = w;
  _cssH = h;
  _fbW = fbW;
  _fbH = fbH;
  _input.SetSizes(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)), fbW, fbH);
  Screen::Set(fbW, fbH);
}

float WebBackend::BeginFrame(Input::Frame& input) {
  UpdateSizes();
  _input.TakeFrame(input);
  const double now = emscripten_get_now();
  float dt = 1.0f / 60.0f;
  if (_lastFrame >= 0) {
    dt = static_cast<float>((now - _lastFrame) / 1000.0);
    // Rested with nothing due: the gap is no time the game should see pass.
    if (_restedUntilInput) dt = std::min(dt, 1.0f / 60.0f);
    if (!(dt >= 0)) dt = 0;
  }
  _restedUntilInput = false;
  _lastFrame = now;
  return dt;
}

void WebBackend::Present(const DrawList& list) {
  if (_context <= 0 || _contextLost || _fbW <= 0 || _fbH <= 0) {
    _damage.Invalidate();  // the picture kept may not survive it
    return;
  }
  const bool changed = !_engine || _engine->drawChanged() || _framesDrawn == 0;
  if (!changed && !_redraw) return;
  // Resized (which clears the canvas), shown again or restored: drawn whole.
  if (_redraw) _damage.Invalidate();
  _redraw = false;
  _damage.Track(list);
  if (!_damage.fullFrame() && _damage.changed().empty()) return;  // no pixel differs
  // The drawing buffer is preserved: it holds the last frame drawn, so only what changed
  // since then is painted again.
  _damage.RepaintFor(1, _repaint);
  _renderer->Render(list, _repaint);
  // Pictures left for later frames: nothing was drawn, and the next frame draws whole.
  if (_renderer->incomplete()) {
    _redraw = true;
    return;
  }
  ++_framesDrawn;
}

void WebBackend::OpenURL(const std::string& url) {
  if (url.empty()) return;
  if (!bp_web_open_url(url.c_str())) Log::Error("web: the browser refused to open " + url);
}

void WebBackend::Rest(double seconds, std::function<void()> wake) {
  if (_resting) return;
  _resting = true;
  _wake = std::move(wake);
  _restedUntilInput = !std::isfinite(seconds);
  if (!_restedUntilInput) {
    _restTimer =
        emscripten_set_timeout(&WebCallbacks::RestTimer, std::max(0.0, seconds) * 1000.0, this);
  }
}

void WebBackend::Wake() {
  if (!_resting) return;
  _resting = false;
  if (_restTimer) {
    emscripten_clear_timeout(_restTimer);
    _restTimer = 0;
  }
  if (auto wake = std::move(_wake)) {
    _wake = nullptr;
    wake();
  }
}

void WebBackend::BackGesture() {
  _input.OnBackKey();
  Wake();
}

void WebBackend::SetHidden(bool hidden) {
  _hidden = hidden;
  ReportPause();
}

void WebBackend::SetPageShown(bool shown) {
  _pageGone = !shown;
  if (shown) _hidden = false;  // a page restored from the back-forward cache is on screen
  ReportPause();
}

void WebBackend::ReportPause() {
  _pause.SetIconified(_hidden || _pageGone);
  if (const auto paused = _pause.TakeChange()) {
    Log::Info(*paused ? "web: the page went to the background" : "web: the page is back");
    World::Get().NotifyApplicationPause(*paused);
  }
  if (!_hidden && !_pageGone) {
    _redraw = true;
    Wake();
  }
}

void WebBackend::ContextLost() {
  _contextLost = true;
  Log::Error("web: the WebGL context was lost; drawing resumes when the browser restores it");
}

void WebBackend::ContextRestored() {
  // Every texture and buffer went with the old context: start the renderer again, fonts too.
  emscripten_webgl_make_context_current(_context);
  _renderer = std::make_unique<GlRenderer>();
  if (!_renderer->Init()) {
    Log::Error("web: WebGL could not be set up again after the context came back");
    return;
  }
  _renderer->SetPaintBudget(kPaintBudget);
  _contextLost = false;
  _redraw = true;
  Log::Info("web: the WebGL context is back");
  Wake();
}

}  // namespace eng
