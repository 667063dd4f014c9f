#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Template.h"
#include "engine/text/Marks.h"
#include "play/GameMode.h"

// The game-over popup's line beside its score: "NEW BEST" when the game beat the best score
// the mode had when it began, and in Classic the stage the run reached ("STAGE 3 · NEW
// BEST"). It sits on the popup; the line is made from the scene's template the first time a
// game ends with something to say, so a popup that never showed one has no such label.
class GameOverDetails : public eng::Behaviour {
 public:
  static constexpr const char* kNewBest = TR_NOOP("NEW BEST");
  static constexpr const char* kLineName = "Result Line";

  eng::Template lineTemplate;  // a text label, placed by the template's maker
  eng::Vec3 lineAt{};          // where the line stands on the popup

  // The line's text for a game's end; empty when there is nothing to say.
  static std::string LineText(bool newBest, GameMode mode, int stage);
  void Show(bool newBest, GameMode mode, int stage);
};
