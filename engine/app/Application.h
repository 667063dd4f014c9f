#pragma once

#include <functional>
#include <string>

namespace eng {

class Backend;

// Process-wide settings and requests the game makes of the platform.
class Application {
 public:
  static int targetFrameRate() { return _targetFrameRate; }
  static int vSyncCount() { return _vSyncCount; }
  static void SetTargetFrameRate(int fps);
  static void SetVSyncCount(int count);
  static void OpenURL(const std::string& url);
  static void Quit();
  static bool quitting() { return _quitting; }

  // Something in the scene animates on its own this frame (a counter, a clock): the desktop
  // loop must not go idle. Cleared at the start of every frame.
  static void KeepAwake() { _keepAwake = true; }
  static bool keepAwake() { return _keepAwake; }
  static void ClearKeepAwake() { _keepAwake = false; }

  static void SetBackend(Backend* backend);
  // Observers for the driver's events.
  static std::function<void(const std::string&)> onOpenURL;
  static std::function<void()> onQuit;
  static void Reset();

 private:
  static inline int _targetFrameRate = -1, _vSyncCount = 1;
  static inline bool _quitting = false, _keepAwake = false;
  static inline Backend* _backend = nullptr;
};

}  // namespace eng
