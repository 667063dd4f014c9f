/*
 * Checks the scene's references one by one and collects the names of those left unset. Main::Awake
 * joins the result into one error line, and an empty list means nothing is logged. The check only
 * reports: it neither stops start-up nor fills anything in.
 */
#include "play/MainContent.h"

// A field added to MainContent needs its own line here, or its absence goes unreported.
std::vector<std::string_view> MainContent::Missing() const {
  std::vector<std::string_view> out;
  // The list keeps views, not copies, so each name must outlive the call. The string literals
  // below do; a name built on the spot would dangle.
  const auto need = [&out](bool present, std::string_view name) {
    if (!present) out.push_back(name);
  };
  need(static_cast<bool>(block_blue), "block_blue");
  need(static_cast<bool>(block_green), "block_green");
  need(static_cast<bool>(block_purple), "block_purple");
  need(static_cast<bool>(block_red), "block_red");
  need(static_cast<bool>(block_yellow), "block_yellow");
  need(static_cast<bool>(bubbleFxPrefab), "bubbleFxPrefab");
  need(static_cast<bool>(scoreFxPrefab), "scoreFxPrefab");
  need(static_cast<bool>(scoreBigFxPrefab), "scoreBigFxPrefab");
  need(static_cast<bool>(excellentPsPrefab), "excellentPsPrefab");
  need(static_cast<bool>(clearedPsPrefab), "clearedPsPrefab");
  need(static_cast<bool>(scoreText), "scoreText");
  need(static_cast<bool>(bestText), "bestText");
  need(static_cast<bool>(stageText), "stageText");
  need(static_cast<bool>(modeNumberText), "modeNumberText");
  need(static_cast<bool>(modeGo), "modeGo");
  need(static_cast<bool>(stageGo), "stageGo");
  need(static_cast<bool>(scoreGo), "scoreGo");
  need(static_cast<bool>(bgObject), "bgObject");
  need(static_cast<bool>(soundToggle), "soundToggle");
  need(static_cast<bool>(stageInfoGo), "stageInfoGo");
  need(static_cast<bool>(bonusScoreGo), "bonusScoreGo");
  need(static_cast<bool>(extraPopImageGo), "extraPopImageGo");
  // Pictures are plain pointers and are compared with null, while templates and handles are asked
  // through their bool conversion.
  need(goodSprite != nullptr, "goodSprite");
  need(excellentSprite != nullptr, "excellentSprite");
  need(awesomeSprite != nullptr, "awesomeSprite");
  need(unbelievableSprite != nullptr, "unbelievableSprite");
  need(static_cast<bool>(pausePop), "pausePop");
  need(static_cast<bool>(gameOverPop), "gameOverPop");
  need(static_cast<bool>(stageClearGo), "stageClearGo");
  need(static_cast<bool>(resultImageGo), "resultImageGo");
  need(clearTextSprite != nullptr, "clearTextSprite");
  need(failedTextSprite != nullptr, "failedTextSprite");
  need(nomoremoveTextSprite != nullptr, "nomoremoveTextSprite");
  need(timeoverTextSprite != nullptr, "timeoverTextSprite");
  return out;
}
