#pragma once

#include "board/GameMode.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"

// The play scene's mode icon: shows the picture of the mode the scene's set-up names. One
// Stage (and any other value) keeps the picture the scene gave the icon.
class ModeImage : public eng::Behaviour {
 public:
  const eng::Sprite* targetSprite = nullptr;  // Classic: the target-score mode
  const eng::Sprite* timeSprite = nullptr;
  const eng::Sprite* moveSprite = nullptr;

  void setModeImage(GameMode mode);
};
