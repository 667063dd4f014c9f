#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GameObject;

// Routes a click to the topmost raycast image under the pointer and from there to the Button
// or Toggle on its object or nearest ancestor.
class UiEvents {
 public:
  struct Control {
    GameObject* object;
    std::string handler;
    std::string argument;
    Rect screen;  // pixels, origin bottom-left
  };

  // True when a raycast target was hit (the click is the UI's, clicked or swallowed).
  static bool Click(Vec2 pixel);
  // True when a raycast target lies under the pixel.
  static bool IsOverUi(Vec2 pixel);
  // The object of the Button or Toggle a click at the pixel would reach, or null.
  static GameObject* ControlAt(Vec2 pixel);
  // Clicks the Button or Toggle on `control` as a click that reaches it does.
  static void Press(GameObject* control);
  // Active, interactable controls of the loaded scene in draw order.
  static std::vector<Control> Controls();
};

}  // namespace eng
