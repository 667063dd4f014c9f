#pragma once

namespace eng {

// The drawable size in pixels, fixed for the frame by the backend. May be 0 × 0 (iconified).
class Screen {
 public:
  static int width() { return _width; }
  static int height() { return _height; }
  static void Set(int width, int height) {
    _width = width < 0 ? 0 : width;
    _height = height < 0 ? 0 : height;
  }

 private:
  static inline int _width = 1080, _height = 1920;
};

}  // namespace eng
