/*
 * Turns a press on a mode button into the game mode of the title. Start and OnModeButtonClicked
 * both end in selectModeButton, which repaints the row of buttons, writes the description and
 * hands the mode to the TitleMain on "Main". Position alone ties a button to its two pictures and
 * its row in kGameModes, so the three orders must agree.
 */
#include "title/ModeSelect.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Image.h"
#include "play/GameModes.h"
#include "title/TitleMain.h"

ModeSelect::ModeEntry ModeSelect::ModeAt(int position) {
  // The buttons stand in the mode table's order.
  const bool inTable = position >= 0 && position < static_cast<int>(kGameModes.size());
  // A position outside the table, such as -1, reads row 0, so the index is valid as long as the
  // table has a row.
  const GameModeInfo& row = kGameModes[inTable ? static_cast<size_t>(position) : 0];
  return {row.mode, row.description};
}

void ModeSelect::Start() {
  selectModeButton(modeButtons.empty() ? nullptr : modeButtons.front().get());
}

void ModeSelect::OnModeButtonClicked(eng::GameObject* sender) {
  eng::Log::Info("sender:" + (sender ? sender->name : std::string()));
  selectModeButton(sender);
}

void ModeSelect::selectModeButton(eng::GameObject* button) {
  int matched = -1;
  for (size_t i = 0; i < modeButtons.size(); ++i) {
    eng::GameObject* b = modeButtons[i].get();
    if (!b) continue;
    const bool selected = button != nullptr && b == button;
    const std::vector<const eng::Sprite*>& pictures = selected ? selectedSprite : unselectedSprite;
    // With two pictures in the list, the button at position 2 keeps its sprite but can still be
    // matched.
    if (eng::Image* image = b->GetComponent<eng::Image>(); image && i < pictures.size()) {
      image->sprite = pictures[i];
    }
    if (selected) matched = static_cast<int>(i);
  }
  _selected = matched;
  // A null or foreign button leaves every button drawn unselected, while the description and the
  // title's mode stay as they were.
  if (matched < 0) return;
  const ModeEntry entry = ModeAt(matched);
  if (eng::Text* t = modeText.get()) {
    // text gets the translation, message the untranslated source.
    t->text = std::string(eng::Tr(entry.description));
    t->message = std::string(entry.description);
  }
  eng::GameObject* main = eng::World::Get().Find("Main");
  if (TitleMain* title = main ? main->GetComponent<TitleMain>() : nullptr) {
    title->SetGameMode(entry.mode);
  } else {
    eng::Log::Error("ModeSelect: no TitleMain on an object named \"Main\"");
  }
}
