/*
 * Words the result line of a finished game and puts it on the popup, reusing a line made earlier.
 */
#include "play/GameOverDetails.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Text.h"
#include "play/GameModes.h"

std::string GameOverDetails::LineText(bool newBest, GameMode mode, int stage) {
  std::string line;
  if (ModeInfo(mode).stages) {
    line = eng::tr::Format(eng::Tr("STAGE {stage}"), {{"stage", std::to_string(stage)}});
  }
  // The separator appears only after a stage part, so a mode without stages gets the bare words.
  if (newBest) line += (line.empty() ? "" : " · ") + std::string(eng::Tr(kNewBest));
  return line;
}

void GameOverDetails::Show(bool newBest, GameMode mode, int stage) {
  const std::string text = LineText(newBest, mode, stage);
  eng::GameObject* pop = gameObject();
  eng::GameObject* line = pop->Find(kLineName);
  if (!line && !text.empty() && lineTemplate) {
    line = eng::World::Get().Instantiate(lineTemplate, pop->position(), pop);
    // The name is what Find looks for, so the next Show does not make a second line.
    line->name = kLineName;
    line->localPosition = lineAt;
  }
  if (!line) return;
  if (eng::Text* t = line->GetComponentInChildren<eng::Text>(true)) t->text = text;
  line->SetActive(!text.empty());
}
