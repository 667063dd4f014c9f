#pragma once

#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class ModeImage;

// The block and effect templates the play scene instantiates.
struct MainTemplates {
  // Block templates, one per colour number 0..4.
  eng::Template block_blue, block_green, block_purple, block_red, block_yellow;
  // Effect templates: burst, small score number (a text), big total (a text), praise
  // particles, cleared-board / new-record particles.
  eng::Template bubbleFxPrefab, scoreFxPrefab, scoreBigFxPrefab, excellentPsPrefab, clearedPsPrefab;
};

// The pictures the play scene swaps in: the four praises and the four result banners.
struct MainPictures {
  const eng::Sprite* goodSprite = nullptr;
  const eng::Sprite* excellentSprite = nullptr;
  const eng::Sprite* awesomeSprite = nullptr;
  const eng::Sprite* unbelievableSprite = nullptr;
  const eng::Sprite* clearTextSprite = nullptr;
  const eng::Sprite* failedTextSprite = nullptr;
  const eng::Sprite* nomoremoveTextSprite = nullptr;
  const eng::Sprite* timeoverTextSprite = nullptr;
};

// What the play scene's author hands the controller: its templates, labels, groups, panels,
// popups and pictures, in one struct given once (Main::SetContent). The controller reaches
// them under these names.
struct MainContent : MainTemplates, MainPictures {
  // Labels.
  eng::Handle<eng::Text> scoreText, bestText, stageText, modeNumberText;
  // The mode picker's icon behaviour. The scene draws the mode's icon from the mode table
  // until that behaviour exists, so this one may stay unset.
  eng::Handle<ModeImage> modeImage;
  // Groups: mode icon and number, stage number, score; the background.
  eng::Handle<eng::GameObject> modeGo, stageGo, scoreGo, bgObject;
  // The play scene's mute switch: on means sound off.
  eng::Handle<eng::Toggle> soundToggle;
  // The stage intro panel with children "Line1", "Line2", "Line3" (texts).
  eng::Handle<eng::GameObject> stageInfoGo;
  // The bonus panel with children "Bonus Score" and "Remain Block" (texts).
  eng::Handle<eng::GameObject> bonusScoreGo;
  // The praise image (an Image on this object); its pictures are goodSprite … unbelievableSprite.
  eng::Handle<eng::GameObject> extraPopImageGo;
  // Popups: pause, and game over (a child "Score" carries a text).
  eng::Handle<eng::GameObject> pausePop, gameOverPop;
  // The stage-clear badge.
  eng::Handle<eng::GameObject> stageClearGo;
  // The result banner (an Image on this object); its pictures are clearTextSprite …
  // timeoverTextSprite.
  eng::Handle<eng::GameObject> resultImageGo;

  // The names of the references left unset (modeImage aside), in declaration order.
  std::vector<std::string_view> Missing() const;
};
