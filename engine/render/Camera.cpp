/*
 * Finds the scene's camera and converts between screen pixels and world positions. Both
 * conversions pass through a range of -1 to 1 across the screen, scaled by orthographicSize
 * vertically and by that times the aspect horizontally, so they undo each other in x and y.
 */
#include "engine/render/Camera.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace eng {

Camera* Camera::main() { return World::Get().FindObjectOfType<Camera>(); }

float Camera::aspect() const {
  if (Screen::width() <= 0 || Screen::height() <= 0) return 0;
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 pixel) const {
  const Vec3 c = gameObject() ? gameObject()->position() : Vec3{};
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  if (w <= 0 || h <= 0) return c;
  // On an 800x600 screen with size 5, pixel (800, 300) lands 6.67 units right of the camera.
  return {c.x + (pixel.x / w * 2 - 1) * orthographicSize * (w / h),
          c.y + (pixel.y / h * 2 - 1) * orthographicSize, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 c = gameObject() ? gameObject()->position() : Vec3{};
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  if (w <= 0 || h <= 0 || orthographicSize <= 0) return {};
  return {((world.x - c.x) / (orthographicSize * (w / h)) + 1) * 0.5f * w,
          ((world.y - c.y) / orthographicSize + 1) * 0.5f * h};
}

}  // namespace eng
