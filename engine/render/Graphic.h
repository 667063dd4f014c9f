#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace eng {

// Sorting layers, drawn bottom to top; the UI canvas draws above the world layers.
enum class SortingLayer : uint8_t { Default = 0, Foreground = 1, UI = 2 };

// Anything drawn with a colour tint: sprites, images, text, particles.
class Graphic : public Behaviour {
 public:
  enum class Kind : uint8_t { Sprite, Image, Text, Particles };

  Color color{};
  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 0;
  // Size in world units of the drawn box (sprites and UI elements are drawn centred on
  // their object's position, scaled by its world scale).
  Vec2 size{1, 1};

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  Graphic* AsGraphic() final { return this; }
  Kind kind() const { return _kind; }

 protected:
  explicit Graphic(Kind kind) : _kind(kind) {}

 private:
  Kind _kind;
};

}  // namespace eng
