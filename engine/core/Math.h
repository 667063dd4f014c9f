/*
 * Small value types for vectors, colours and rectangles, with vector arithmetic done component by
 * component.
 */
#pragma once

#include <cmath>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vec3 One() { return {1, 1, 1}; }
};

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  friend bool operator==(Color a, Color b) = default;
  // Nothing is clamped: 255 gives exactly 1, and 510 gives 2.
  static Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // Half-open on both axes: with x = 0 and w = 10, 0 is inside and 10 is not, so neighbours
  // sharing an edge never both contain a point on it.
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

}  // namespace eng
