#pragma once

#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"
#include "play/GameMode.h"

// The title scene's mode picker: a row of mode buttons of which exactly one is drawn as
// selected, the description line under them, and the hand-over of the chosen mode to the
// title controller (found on the scene object "Main").
class ModeSelect : public eng::Behaviour {
 public:
  // Scene content: the buttons in the mode table's order (Classic, Timed, Moves, One Stage),
  // each with an image, and the pictures of each position when selected and when not.
  std::vector<eng::Handle<eng::GameObject>> modeButtons;
  std::vector<const eng::Sprite*> selectedSprite;
  std::vector<const eng::Sprite*> unselectedSprite;
  eng::Handle<eng::Text> modeText;

  // The mapping from a button's position to its mode and description (the mode table's
  // rows, play/GameModes.h); positions past the table read as Classic.
  struct ModeEntry {
    GameMode mode;
    std::string_view description;
  };
  static ModeEntry ModeAt(int position);

  // Every visit starts with the first button (Classic) selected.
  void Start() override;
  // Bound to each mode button, with the button's own object as `sender`.
  void OnModeButtonClicked(eng::GameObject* sender);
  void selectModeButton(eng::GameObject* button);

  // The position last selected (-1: none matched).
  int selectedIndex() const { return _selected; }

 private:
  int _selected = -1;
};
