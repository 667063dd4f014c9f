#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"

// The mode type is the play layer's (play/GameMode.h); the icon needs only its number, so it
// names the type without its modes. The compiler checks the two declarations against each
// other wherever both are seen.
enum class GameMode : int32_t;

// The play scene's mode icon: shows the picture of the mode the scene's set-up names. The
// scene hands it a picture per mode (read from the mode table); a mode without one keeps the
// picture the scene gave the icon.
class ModeImage : public eng::Behaviour {
 public:
  struct ModeSprite {
    int32_t mode;  // the mode's number
    const eng::Sprite* sprite;
  };
  std::vector<ModeSprite> modeSprites;

  void setModeImage(GameMode mode);
};
