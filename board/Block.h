#pragma once

#include <cstdint>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

// One block on the board: its colour number and its two pictures.
class Block : public eng::Behaviour {
 public:
  enum StateType : int32_t { STATE_NORMAL = 0, STATE_SELECTED = 1 };

  // Set in the block template.
  const eng::Sprite* normalSprite = nullptr;
  const eng::Sprite* selectedSprite = nullptr;

  StateType state() const { return _state; }
  // Stores the state and shows the matching picture.
  void setState(StateType value);

  void SetNormal();
  void SetSelected();

  // The sprite-drawing component, taken when the block wakes: its own object's, else the
  // first one below it (a template may draw the picture on a child to offset it).
  eng::SpriteRenderer* render() const { return _render.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  StateType _state = STATE_NORMAL;

 public:
  // Colour number 0..4 (blue, green, purple, red, yellow); set in the template.
  int32_t colorType = 0;

 private:
  eng::Handle<eng::SpriteRenderer> _render;
};
