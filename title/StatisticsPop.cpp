/*
 * Writes the stored statistics of every game mode into the labels of the statistics screen.
 * OnEnable calls Refresh, which walks kGameModes and builds each label's name from the mode's name
 * and a suffix, so renaming a mode or a label breaks the link between them.
 */
#include "title/StatisticsPop.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/text/Translation.h"
#include "engine/ui/Text.h"
#include "play/GameModes.h"
#include "play/GameStatistics.h"

namespace {

// Fills every text of that name, so duplicates all get the value; a name without a match is passed
// over silently.
void SetText(const eng::GameObject& root, const std::string& name, const std::string& text) {
  std::vector<eng::Text*> texts;
  root.GetComponentsInChildren(texts, true);
  for (eng::Text* t : texts) {
    if (t->gameObject()->name == name) t->text = text;
  }
}

}  // namespace

void StatisticsPop::OnEnable() { Refresh(); }

void StatisticsPop::Refresh() {
  const eng::GameObject* root = gameObject();
  if (!root) return;
  for (const GameModeInfo& mode : kGameModes) {
    const ModeStatistics s = GameStatistics::Of(mode.mode);
    const std::string name(mode.name);
    // The count is shown even when it is 0; the other figures then show a dash.
    SetText(*root, name + "Games", std::to_string(s.games));
    // Nothing to show before the first game.
    SetText(*root, name + "Best", s.games > 0 ? std::to_string(s.best) : "\u2014");
    SetText(*root, name + "Average", s.games > 0 ? std::to_string(s.average) : "\u2014");
    if (mode.stages) {
      const std::string stage = s.games > 0 ? std::to_string(s.highestStage) : "\u2014";
      SetText(*root, name + "Stage",
              eng::tr::Format(eng::Tr("Classic, highest stage: {stage}"), {{"stage", stage}}));
    }
  }
}
