#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Escape and Back are the one back key. The others are the keys of keyboard play.
enum class KeyCode { Escape, Back, Left, Right, Up, Down, Enter, Space, Tab };

// Input for the current frame, fixed by the backend at the start of the frame.
class Input {
 public:
  struct Touch {
    Vec2 position;  // screen pixels, origin bottom-left
    bool ended;
  };

  // Touches of this frame (finished ones have `ended`).
  static const std::vector<Touch>& touches() { return _touches; }
  static int touchCount() { return static_cast<int>(_touches.size()); }
  static bool GetMouseButtonUp(int button) { return button == 0 && _mouseUp; }
  static Vec2 mousePosition() { return _mouse; }
  static bool GetKeyDown(KeyCode key) {
    if (key == KeyCode::Escape || key == KeyCode::Back) return _back;
    for (KeyCode k : _keys) {
      if (k == key) return true;
    }
    return false;
  }
  // The keys of keyboard play pressed for this frame, in the order they went down (a key
  // held down repeats). The back key is not among them.
  static const std::vector<KeyCode>& keys() { return _keys; }
  // A frame takes at most this many; a flood beyond is dropped by the backends.
  static constexpr size_t kMaxKeys = 16;
  // Something took these presses (the UI's focus): what runs after no longer sees them.
  static void ConsumeKey(KeyCode key) { std::erase(_keys, key); }
  // A finished touch or a mouse release this frame: the player is using the pointer.
  static bool pointerUsed() { return _mouseUp || !_touches.empty(); }
  static bool multiTouchEnabled;
  // Something drawn over the game (a platform's own screen) took this frame's input: what
  // runs after sees no touch, release or back key.
  static void Consume() {
    _touches.clear();
    _mouseUp = false;
    _back = false;
    _keys.clear();
  }
  // The UI took this frame's finished touch (or mouse release): a button, a toggle or a
  // raycast image lay under it. Whatever else reads the touch leaves it alone.
  static bool clickTaken() { return _clickTaken; }
  static void SetClickTaken(bool taken) { _clickTaken = taken; }

  // Backend side: what the next frame sees.
  struct Frame {
    std::vector<Touch> touches;
    bool mouseUp = false;
    Vec2 mouse{};
    bool back = false;
    std::vector<KeyCode> keys;
  };
  static void Apply(const Frame& frame) {
    _touches = frame.touches;
    _mouseUp = frame.mouseUp;
    _mouse = frame.mouse;
    _back = frame.back;
    _keys = frame.keys;
    _clickTaken = false;
  }
  static void Reset() { Apply(Frame{}); }

  // A layer drawn over the whole scene (a platform dialog, a full-screen ad) holds the input
  // meant for it: frame hooks run right after the UI has taken the frame's click and before
  // any behaviour, and may Consume() what the rest of the frame would otherwise see.
  static int AddFrameHook(std::function<void()> hook) {
    _hooks.emplace_back(++_lastHook, std::move(hook));
    return _lastHook;
  }
  static void RemoveFrameHook(int id) {
    std::erase_if(_hooks, [id](const auto& h) { return h.first == id; });
  }
  static void RunFrameHooks() {
    const auto hooks = _hooks;
    for (const auto& [id, hook] : hooks) hook();
  }

 private:
  static inline std::vector<Touch> _touches;
  static inline bool _mouseUp = false;
  static inline Vec2 _mouse{};
  static inline bool _back = false;
  static inline std::vector<KeyCode> _keys;
  static inline bool _clickTaken = false;
  static inline std::vector<std::pair<int, std::function<void()>>> _hooks;
  static inline int _lastHook = 0;
};

inline bool Input::multiTouchEnabled = true;

}  // namespace eng
