#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace eng {

// Collects a window's pointer and key events between two frames and turns them into the
// input of the next frame. Knows nothing of GLFW, so the rules can be tested without a window.
class WindowInput {
 public:
  // The window's size in screen coordinates and its framebuffer's in pixels; they differ on
  // HiDPI screens.
  void SetSizes(int windowWidth, int windowHeight, int framebufferWidth, int framebufferHeight);

  // A cursor position in window coordinates (origin top-left) as a framebuffer pixel (origin
  // bottom-left); nullopt outside the window or when it has no area.
  std::optional<Vec2> ToPixels(double x, double y) const;

  void OnCursor(double x, double y) { _cursorX = x, _cursorY = y; }
  // A primary-button release at a cursor position, in window coordinates.
  void OnPrimaryRelease(double x, double y);
  void OnBackKey() { _back = true; }
  // A key of keyboard play went down (or repeats while held); beyond Input::kMaxKeys in
  // one frame it is dropped.
  void OnKey(KeyCode key) {
    if (_keys.size() < Input::kMaxKeys) _keys.push_back(key);
  }
  // The key of keyboard play a page's key name stands for ("ArrowLeft", "Enter", " ",
  // "Tab"…), for the browser's key events; nullopt for any other key.
  static std::optional<KeyCode> PlayKeyFromName(std::string_view name);

  // The input of the frame about to run; forgets what it handed over. Only the first
  // release inside the window becomes the frame's finished touch.
  void TakeFrame(Input::Frame& frame);
  // A tap or a key is waiting for a frame to handle it (pointer motion alone is not).
  bool HasAction() const { return !_releases.empty() || _back; }

 private:
  int _winW = 0, _winH = 0, _fbW = 0, _fbH = 0;
  double _cursorX = -1, _cursorY = -1;
  std::vector<Vec2> _releases;
  bool _back = false;
  std::vector<KeyCode> _keys;
};

// Focus lost and iconified are one background state for the scene: it hears of each change
// of that state once, whichever of the two caused it.
class PauseTracker {
 public:
  void SetFocused(bool focused) { _focused = focused; }
  // Off: only iconifying sends the game to the background, not a loss of focus.
  void SetFocusCounts(bool counts) { _focusCounts = counts; }
  void SetIconified(bool iconified) { _iconified = iconified; }
  // The state to report, when it differs from the one reported last.
  std::optional<bool> TakeChange() {
    const bool paused = _iconified || (_focusCounts && !_focused);
    if (paused == _reported) return std::nullopt;
    _reported = paused;
    return paused;
  }

 private:
  bool _focused = true, _iconified = false, _reported = false, _focusCounts = true;
};

}  // namespace eng
