#pragma once

#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"

namespace eng {

// A UI picture. A raycast target takes clicks: they go to a Button or Toggle on its object or
// the nearest ancestor, and never through to what lies below.
class Image : public Graphic {
 public:
  Image() : Graphic(Kind::Image) { sortingLayer = SortingLayer::UI; }
  const Sprite* sprite = nullptr;  // null: a plain quad in `color`
  bool raycastTarget = true;
};

}  // namespace eng
