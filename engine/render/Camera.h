#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace eng {

// An orthographic camera: `orthographicSize` is half the visible height in world units; the
// view is centred on the camera object's position.
class Camera : public Behaviour {
 public:
  float orthographicSize = 5;
  Color backgroundColor = Color::FromBytes(20, 24, 40);
  // The scene's rule for following the screen. The engine calls it on the main camera once
  // per frame, when the frame's screen size is fixed and before any touch is mapped, so that
  // touches and the picture see the same camera.
  std::function<void()> fitToScreen;

  // The first enabled camera of the loaded scenes, or null.
  static Camera* main();

  float aspect() const;  // width / height; 0 when the screen has no area
  // Screen pixels (origin bottom-left) to world and back. With no screen area the camera's
  // own position is returned.
  Vec3 ScreenToWorldPoint(Vec2 pixel) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // Half the visible width in world units.
  float halfWidth() const { return orthographicSize * aspect(); }
};

}  // namespace eng
