#include "engine/desktop/GlfwBackend.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#define GLFW_INCLUDE_ES2
#include <GLFW/glfw3.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/desktop/FramePacing.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

extern char** environ;

namespace eng {

namespace {

// GLFW is up: another thread may post it an empty event (the owner stops such threads before
// the backend goes).
std::atomic<bool> gWakeable{false};

std::string gLastError;
bool gOpened = false;

GlfwBackend* Self(GLFWwindow* w) { return static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w)); }

}  // namespace

// GLFW calls plain functions; these forward to the backend the window belongs to.
struct GlfwCallbacks {
  static void Cursor(GLFWwindow* w, double x, double y) { Self(w)->_input.OnCursor(x, y); }
  static void Button(GLFWwindow* w, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || action != GLFW_RELEASE) return;
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    Self(w)->_input.OnPrimaryRelease(x, y);
  }
  static void Key(GLFWwindow* w, int key, int, int action, int mods) {
    // Full screen and back: F11, or Alt+Enter.
    const bool enter = key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER;
    if (action == GLFW_PRESS && (key == GLFW_KEY_F11 || (enter && (mods & GLFW_MOD_ALT)))) {
      GlfwBackend* self = Self(w);
      self->SetFullscreen(!self->fullscreen());
      if (self->onFullscreenToggled) self->onFullscreenToggled(self->fullscreen());
      return;
    }
    if (action == GLFW_PRESS && (key == GLFW_KEY_ESCAPE || key == GLFW_KEY_BACKSPACE)) {
      Self(w)->_input.OnBackKey();
      return;
    }
    // Keyboard play; the desktop's own shortcuts are left alone.
    if (action == GLFW_RELEASE || (mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER))) {
      return;
    }
    const bool repeat = action == GLFW_REPEAT;
    switch (key) {
      case GLFW_KEY_LEFT:
        return Self(w)->_input.OnKey(KeyCode::Left);
      case GLFW_KEY_RIGHT:
        return Self(w)->_input.OnKey(KeyCode::Right);
      case GLFW_KEY_UP:
        return Self(w)->_input.OnKey(KeyCode::Up);
      case GLFW_KEY_DOWN:
        return Self(w)->_input.OnKey(KeyCode::Down);
      case GLFW_KEY_ENTER:
      case GLFW_KEY_KP_ENTER:
        if (!repeat) Self(w)->_input.OnKey(KeyCode::Enter);
        return;
      case GLFW_KEY_SPACE:
        if (!repeat) Self(w)->_input.OnKey(KeyCode::Space);
        return;
      case GLFW_KEY_TAB:
        if (!repeat) Self(w)->_input.OnKey(KeyCode::Tab);
        return;
      default:
        return;
    }
  }
  static void Focus(GLFWwindow* w, int focused) {
    Self(w)->_pause.SetFocused(focused == GLFW_TRUE);
  }
  static void Iconify(GLFWwindow* w, int iconified) {
    Self(w)->_iconified = iconified == GLFW_TRUE;
    Self(w)->_pause.SetIconified(iconified == GLFW_TRUE);
  }
  static void Refresh(GLFWwindow* w) { Self(w)->_redraw = true; }
  // Moved (to another screen, perhaps): the kept picture may not survive it.
  static void Moved(GLFWwindow* w, int, int) { Self(w)->_redraw = true; }
};

void GlfwBackend::OnError(int code, const char* text) {
  gLastError = text ? text : "unknown error";
  // While opening, the reason goes into Open's own error line.
  if (gOpened) Log::Error("window: GLFW error " + std::to_string(code) + ": " + gLastError);
}

GlfwBackend::GlfwBackend() : _renderer(std::make_unique<GlRenderer>()) {
  // The renderer knows what it draws better than any estimate: the damage is what it covers.
  _damage.SetBoundsSource(_renderer.get());
}

GlfwBackend::~GlfwBackend() {
  if (_window) {
    glfwMakeContextCurrent(_window);
    _surface.Close();
    _damage.SetBoundsSource(nullptr);
    _renderer.reset();  // its GL objects go while their context is still current
    glfwDestroyWindow(_window);
  }
  gWakeable = false;
  if (_glfwReady) glfwTerminate();
  gOpened = false;
  ReapChildren();
}

bool GlfwBackend::Connect(std::string& error) {
  if (_glfwReady) return true;
  glfwSetErrorCallback(&GlfwBackend::OnError);
  gLastError.clear();
  // The game takes no typed text, so the X input method need not parse the locale's compose
  // table (a good part of start-up). Only this call sees the change: programs we start later
  // get the environment as it was. (Changing the environment is safe only while no other
  // thread reads it: call this before starting any.)
  const bool composeSet = std::getenv("XCOMPOSEFILE") != nullptr;
  if (!composeSet) ::setenv("XCOMPOSEFILE", "/dev/null", 1);
  const bool initialised = glfwInit() == GLFW_TRUE;
  if (!composeSet) ::unsetenv("XCOMPOSEFILE");
  if (!initialised) {
    error = "cannot open a display: " + (gLastError.empty() ? "no windowing system" : gLastError);
    return false;
  }
  _glfwReady = true;
  gWakeable = true;
  return true;
}

bool GlfwBackend::Open(const WindowOptions& options, std::string& error) {
  if (!Connect(error)) return false;
  if (options.width <= 0 || options.height <= 0) {
    error = "window size must be positive";
    return false;
  }

  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.windowClass.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.windowClass.c_str());

  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  int w = options.width, h = options.height;
  if (monitor) {
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
      if (mode->refreshRate > 0) _refreshHz = mode->refreshRate;
      if (options.fullscreen) w = mode->width, h = mode->height;
    }
    if (!options.fullscreen && options.fitToMonitor) {
      int ax = 0, ay = 0, aw = 0, ah = 0;
      glfwGetMonitorWorkarea(monitor, &ax, &ay, &aw, &ah);
      float xs = 1, ys = 1;
      glfwGetMonitorContentScale(monitor, &xs, &ys);
      // The work area is in screen coordinates; the window will be scaled by the content scale.
      const double room = std::min(aw > 0 ? aw / std::max(xs, 1.0f) / w : 1.0,
                                   ah > 0 ? ah * 0.95 / std::max(ys, 1.0f) / h : 1.0);
      if (room < 1) {
        w = std::max(1, static_cast<int>(w * room));
        h = std::max(1, static_cast<int>(h * room));
      }
    }
  }
  // EGL starts faster than GLX; drivers without it on X get the native API.
  GLFWmonitor* on = options.fullscreen ? monitor : nullptr;
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
  _window = glfwCreateWindow(w, h, options.title.c_str(), on, nullptr);
  const bool egl = _window != nullptr;
  if (!_window) {
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
    _window = glfwCreateWindow(w, h, options.title.c_str(), on, nullptr);
  }
  if (!_window) {
    error = "cannot create an OpenGL ES 2 window: " +
            (gLastError.empty() ? std::string("no reason given") : gLastError);
    return false;
  }
  glfwSetWindowUserPointer(_window, this);
  // Opened full screen: leaving it gives the window asked for, centred on the monitor.
  _windowedW = w;
  _windowedH = h;
  if (options.fullscreen) {
    _windowedW = options.width;
    _windowedH = options.height;
    if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
      _windowedW = std::min(_windowedW, mode->width);
      _windowedH = std::min(_windowedH, mode->height);
      _windowedX = (mode->width - _windowedW) / 2;
      _windowedY = (mode->height - _windowedH) / 2;
    }
  }
  glfwMakeContextCurrent(_window);
  glfwSwapInterval(1);
  glfwSetCursorPosCallback(_window, &GlfwCallbacks::Cursor);
  glfwSetMouseButtonCallback(_window, &GlfwCallbacks::Button);
  glfwSetKeyCallback(_window, &GlfwCallbacks::Key);
  glfwSetWindowFocusCallback(_window, &GlfwCallbacks::Focus);
  glfwSetWindowIconifyCallback(_window, &GlfwCallbacks::Iconify);
  glfwSetWindowRefreshCallback(_window, &GlfwCallbacks::Refresh);
  glfwSetWindowPosCallback(_window, &GlfwCallbacks::Moved);

  _renderer->SetProgramCache(options.programCache);
  if (!_renderer->Init()) {
    error = "OpenGL ES 2 set-up failed (see the line above)";
    return false;
  }
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::Info(std::string("window: ") + (version ? version : "GL version unknown"));
  if (options.fullscreen) Log::Info("window: full screen");
  _surface.Open(_window, egl, options.present);
  UpdateSizes();
  gOpened = true;
  return true;
}

void GlfwBackend::UpdateSizes() {
  int ww = 0, wh = 0;
  glfwGetWindowSize(_window, &ww, &wh);
  glfwGetFramebufferSize(_window, &_fbW, &_fbH);
  if (_iconified) _fbW = _fbH = 0;
  _input.SetSizes(ww, wh, _fbW, _fbH);
  Screen::Set(_fbW, _fbH);
}

bool GlfwBackend::shouldClose() const { return !_window || glfwWindowShouldClose(_window); }

float GlfwBackend::BeginFrame(Input::Frame& input) {
  if (!_window) {
    input = {};
    return 0;
  }
  glfwPollEvents();
  UpdateSizes();
  _input.TakeFrame(input);
  _inputFrame = !input.touches.empty() || input.back;
  ReapChildren();

  const Clock::time_point now = Clock::now();
  float dt = 1.0f / 60.0f;
  if (_fixedStep > 0) {
    dt = _fixedStep;
  } else if (!_firstFrame) {
    dt = std::chrono::duration<float>(now - _lastFrame).count();
    // Nothing was due while the loop slept for an event, so the gap is no time the game
    // should see pass: the frame that answers the event is an ordinary one.
    if (_sleptForEvent) dt = std::min(dt, static_cast<float>(_period));
  }
  _sleptForEvent = false;
  _firstFrame = false;
  _lastFrame = now;
  return dt;
}

void GlfwBackend::Present(const DrawList& list) {
  if (!_window || _fbW <= 0 || _fbH <= 0) {
    // Iconified or no area: nothing to draw, and the picture kept may not survive it.
    _damage.Invalidate();
    return;
  }
  const bool changed = !_engine || _engine->drawChanged() || _framesDrawn == 0;
  if (!changed && !_redraw && !_captureWanted) return;
  // Exposed, moved, or read back: drawn whole.
  if (_redraw || _captureWanted) _damage.Invalidate();
  _redraw = false;
  _damage.Track(list);
  if (!_damage.fullFrame() && _damage.changed().empty()) return;  // no pixel differs
  Draw(list);
}

void GlfwBackend::Draw(const DrawList& list) {
  const int age = _surface.BeginFrame(_fbW, _fbH);
  _damage.RepaintFor(age, _repaint);
  _renderer->Render(list, _repaint);
  if (_captureWanted) {
    std::vector<uint8_t> rows;
    if (_surface.Read(_fbW, _fbH, rows)) {
      // GL reads bottom row first; image files start at the top.
      const size_t stride = static_cast<size_t>(_fbW) * 4;
      _capture.resize(rows.size());
      for (int y = 0; y < _fbH; ++y) {
        std::copy_n(&rows[(static_cast<size_t>(_fbH) - 1 - y) * stride], stride,
                    &_capture[static_cast<size_t>(y) * stride]);
      }
      _captureW = _fbW;
      _captureH = _fbH;
    } else {
      Log::Error("window: reading the frame back failed");
    }
    _captureWanted = false;
  }
  _surface.Present(_damage.changed(), _damage.fullFrame());
  if (++_framesDrawn == 1 && onFirstPresent) onFirstPresent();
}

bool GlfwBackend::WaitForInputUntil(Clock::time_point deadline) {
  for (;;) {
    if (_input.HasAction()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    glfwWaitEventsTimeout(std::chrono::duration<double>(deadline - now).count());
  }
}

void GlfwBackend::WaitForNextFrame(const Engine& engine) {
  if (!_window) return;
  if (_fixedStep <= 0) {
    const Clock::time_point now = Clock::now();
    if (_idleWaits && engine.idle() && !engine.drawChanged() && !_redraw) {
      const double wait = IdleTimeout(engine.NextDue(), Time::time(), Time::timeScale());
      if (std::isinf(wait)) {
        glfwWaitEvents();
        _sleptForEvent = true;
      } else if (wait > 0) {
        glfwWaitEventsTimeout(wait);
      }
      _nextFrame = Clock::now();
    } else if (_inputFrame) {
      // What the input set off shows in this next frame: it starts now, and the count of
      // frame times starts again from it.
      _nextFrame = now;
    } else {
      const auto period =
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_period));
      _nextFrame += period;
      // Fell behind by more than a frame (a long frame, a wait): start the count again.
      if (_nextFrame < now - period || _nextFrame > now + period) _nextFrame = now;
      if (_nextFrame > now && WaitForInputUntil(_nextFrame)) _nextFrame = Clock::now();
    }
  }
  // Some windowing systems never send the first focus event: focus is assumed until told.
  if (const auto paused = _pause.TakeChange()) World::Get().NotifyApplicationPause(*paused);
}

void GlfwBackend::Wake() {
  if (gWakeable.load()) glfwPostEmptyEvent();
}

void GlfwBackend::LeaveForeground() {
  _pause.SetFocused(false);
  if (const auto paused = _pause.TakeChange()) World::Get().NotifyApplicationPause(*paused);
}

void GlfwBackend::SetFrameSettings(int targetFrameRate, int vSyncCount) {
  _period = FramePeriod(targetFrameRate, vSyncCount, _refreshHz);
  if (_window) glfwSwapInterval(vSyncCount > 0 ? vSyncCount : 0);
}

void GlfwBackend::OpenURL(const std::string& url) {
  if (url.empty()) return;
  // No shell: the URL reaches xdg-open as one argument, whatever characters it holds. Its own
  // chatter (every browser it tried) goes nowhere; what matters is said in one line below.
  std::string program = "xdg-open", arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) {
    Log::Error("window: cannot open " + url + " (xdg-open: " + std::strerror(rc) + ")");
    return;
  }
  _children.push_back({pid, url});
}

void GlfwBackend::ReapChildren() {
  std::erase_if(_children, [](const Opener& o) {
    int status = 0;
    if (::waitpid(o.pid, &status, WNOHANG) == 0) return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      Log::Error("window: no program on this machine opens " + o.url);
    }
    return true;
  });
}

void GlfwBackend::SetIcon(const std::vector<IconImage>& images) {
  if (!_window || images.empty()) return;
  std::vector<GLFWimage> list;
  for (const IconImage& i : images) {
    if (i.size <= 0 || i.rgba.size() != static_cast<size_t>(i.size) * i.size * 4) continue;
    list.push_back({i.size, i.size, const_cast<unsigned char*>(i.rgba.data())});
  }
  if (!list.empty()) glfwSetWindowIcon(_window, static_cast<int>(list.size()), list.data());
}

bool GlfwBackend::fullscreen() const { return _window && glfwGetWindowMonitor(_window); }

void GlfwBackend::SetFullscreen(bool on) {
  if (!_window || on == fullscreen()) return;
  if (on) {
    glfwGetWindowPos(_window, &_windowedX, &_windowedY);
    glfwGetWindowSize(_window, &_windowedW, &_windowedH);
    // The monitor the window is mostly on (the primary one when that is unclear).
    GLFWmonitor* best = glfwGetPrimaryMonitor();
    int count = 0, bestArea = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
      int mx = 0, my = 0;
      glfwGetMonitorPos(monitors[i], &mx, &my);
      const GLFWvidmode* m = glfwGetVideoMode(monitors[i]);
      if (!m) continue;
      const int w = std::min(_windowedX + _windowedW, mx + m->width) - std::max(_windowedX, mx);
      const int h = std::min(_windowedY + _windowedH, my + m->height) - std::max(_windowedY, my);
      if (w > 0 && h > 0 && w * h > bestArea) best = monitors[i], bestArea = w * h;
    }
    const GLFWvidmode* mode = best ? glfwGetVideoMode(best) : nullptr;
    if (!mode) return;
    glfwSetWindowMonitor(_window, best, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    const int w = _windowedW > 0 ? _windowedW : 540, h = _windowedH > 0 ? _windowedH : 960;
    glfwSetWindowMonitor(_window, nullptr, _windowedX, _windowedY, w, h, GLFW_DONT_CARE);
  }
  // The new size shows from the next frame; the picture kept is of the old one.
  _redraw = true;
  _damage.Invalidate();
  UpdateSizes();
  Log::Info(std::string("window: ") + (on ? "full screen" : "windowed"));
}

void GlfwBackend::Quit() {
  if (_window) glfwSetWindowShouldClose(_window, GLFW_TRUE);
}

}  // namespace eng
