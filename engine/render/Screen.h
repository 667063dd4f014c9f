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
  // A phone's portrait shape until the backend says otherwise.
  static void Reset() { Set(kDefaultWidth, kDefaultHeight); }
  static constexpr int kDefaultWidth = 1080, kDefaultHeight = 1920;

 private:
  static inline int _width = kDefaultWidth, _height = kDefaultHeight;
};

}  // namespace eng
