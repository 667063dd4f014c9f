/*
 * Picks one of three sprites by game mode and puts it on the image beside this component.
 */
#include "frontend/ModeImage.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void ModeImage::setModeImage(GameMode mode) {
  const eng::Sprite* sprite = nullptr;
  switch (mode) {
    case GameMode::Classic:
      sprite = targetSprite;
      break;
    case GameMode::Timed:
      sprite = timeSprite;
      break;
    case GameMode::Move:
      sprite = moveSprite;
      break;
    case GameMode::OneStage:
      return;
  }
  eng::Image* image = gameObject()->GetComponent<eng::Image>();
  // A mode whose sprite is unset keeps the old picture.
  if (image && sprite) image->sprite = sprite;
}
