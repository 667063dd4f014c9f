/*
 * Gathers pointer and key events until TakeFrame hands them over as one frame's input and resets
 * them. Positions pass through ToPixels, which needs the sizes from SetSizes first; until then
 * releases are dropped. The cursor position outlives the frame, while releases, back and keys do
 * not.
 */
#include "engine/desktop/WindowInput.h"

namespace eng {

void WindowInput::SetSizes(int windowWidth, int windowHeight, int framebufferWidth,
                           int framebufferHeight) {
  _winW = windowWidth > 0 ? windowWidth : 0;
  _winH = windowHeight > 0 ? windowHeight : 0;
  _fbW = framebufferWidth > 0 ? framebufferWidth : 0;
  _fbH = framebufferHeight > 0 ? framebufferHeight : 0;
}

std::optional<Vec2> WindowInput::ToPixels(double x, double y) const {
  if (_winW <= 0 || _winH <= 0 || _fbW <= 0 || _fbH <= 0) return std::nullopt;
  // A press inside that is dragged out is still reported, with coordinates past the edges.
  if (!(x >= 0 && x < _winW && y >= 0 && y < _winH)) return std::nullopt;
  const double sx = static_cast<double>(_fbW) / _winW;
  // Scaling also flips y: in an 800 x 600 window with a 1600 x 1200 framebuffer, (100, 50) becomes
  // (200, 1100).
  const double sy = static_cast<double>(_fbH) / _winH;
  return Vec2{static_cast<float>(x * sx), static_cast<float>((_winH - y) * sy)};
}

void WindowInput::OnPrimaryRelease(double x, double y) {
  if (auto p = ToPixels(x, y)) _releases.push_back(*p);
}

void WindowInput::TakeFrame(Input::Frame& frame) {
  frame = {};
  if (auto p = ToPixels(_cursorX, _cursorY)) frame.mouse = *p;
  if (!_releases.empty()) {
    const Vec2 p = _releases.front();
    frame.touches.push_back({p, true});
    frame.mouseUp = true;
    // The release position replaces the cursor's, which may have moved on since.
    frame.mouse = p;
  }
  frame.back = _back;
  frame.keys = std::move(_keys);
  _releases.clear();
  _back = false;
  // A moved-from vector has unspecified contents, so it is cleared explicitly.
  _keys.clear();
}

std::optional<KeyCode> WindowInput::PlayKeyFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    KeyCode key;
  };
  static constexpr Named kNames[] = {
      {"ArrowLeft", KeyCode::Left}, {"ArrowRight", KeyCode::Right}, {"ArrowUp", KeyCode::Up},
      {"ArrowDown", KeyCode::Down}, {"Enter", KeyCode::Enter},      {" ", KeyCode::Space},
      {"Spacebar", KeyCode::Space}, {"Tab", KeyCode::Tab},
  };
  for (const Named& n : kNames) {
    if (n.name == name) return n.key;
  }
  return std::nullopt;
}

}  // namespace eng
