#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"

namespace eng {

enum class TextAlign : uint8_t { Left, Center, Right };

// One thing to draw, in world units, already in draw order.
struct DrawItem {
  enum class Kind : uint8_t { Sprite, Text, Particle, Gui };
  Kind kind = Kind::Sprite;
  SortingLayer layer = SortingLayer::Default;
  int order = 0;
  const Sprite* sprite = nullptr;  // null: a plain coloured quad
  Vec2 center{};
  Vec2 size{};  // full width and height
  Color color{};
  // Text only: the label's string, its glyph height and alignment inside the box.
  const std::string* text = nullptr;
  float fontSize = 0;
  TextAlign align = TextAlign::Center;
  bool bold = true;
  uint32_t objectIndex = 0;  // the object's slot, for tests
};

// What one frame would draw: the camera's view and the items bottom to top. The GUI pass's
// textures come last, in screen pixels (center/size), already ordered by depth.
struct DrawList {
  int screenWidth = 0, screenHeight = 0;
  Vec2 cameraCenter{};
  float orthographicSize = 5;
  Color clearColor{};
  std::vector<DrawItem> items;

  void Clear() { items.clear(); }
  // Screen pixels per world unit; 0 when the camera shows nothing.
  float PixelsPerUnit() const {
    const float ppu =
        orthographicSize > 0 ? static_cast<float>(screenHeight) / (2 * orthographicSize) : 0;
    return std::isfinite(ppu) ? ppu : 0;
  }
  // A world point in screen pixels (origin bottom-left), at `ppu` pixels per unit.
  Vec2 ToScreen(Vec2 world, float ppu) const {
    return {(world.x - cameraCenter.x) * ppu + static_cast<float>(screenWidth) * 0.5f,
            (world.y - cameraCenter.y) * ppu + static_cast<float>(screenHeight) * 0.5f};
  }
  // A digest of everything drawn: equal digests mean an identical picture.
  uint64_t Digest() const;
};

}  // namespace eng
