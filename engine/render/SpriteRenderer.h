#pragma once

#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"

namespace eng {

// A sprite in the world, drawn centred on its object, `size` world units scaled by the
// object's world scale.
class SpriteRenderer : public Graphic {
 public:
  SpriteRenderer() : Graphic(Kind::Sprite) {}
  const Sprite* sprite = nullptr;
};

}  // namespace eng
