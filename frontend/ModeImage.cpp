/*
 * Searches modeSprites by mode number and sets the sprite of the same object's Image.
 */
#include "frontend/ModeImage.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void ModeImage::setModeImage(GameMode mode) {
  const eng::Sprite* sprite = nullptr;
  for (const ModeSprite& m : modeSprites) {
    // The last match wins, even when its sprite is null.
    if (m.mode == static_cast<int32_t>(mode)) sprite = m.sprite;
  }
  eng::Image* image = gameObject()->GetComponent<eng::Image>();
  if (image && sprite) image->sprite = sprite;
}
