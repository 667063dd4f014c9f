#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Handle.h"

namespace eng {

class GameObject;
class FocusScope;

// Keyboard focus over the UI's controls (Buttons and Toggles). Only controls that a click
// at their centre would reach can have it, so whatever covers a control (a popup's tap
// catcher, a platform screen) also keeps the keyboard from it.
//
// Inside a shown FocusScope (of several, the last in hierarchy order that has a control not
// covered by another's), Tab and the arrows move the focus among the scope's controls
// (the first press of any of them, or Enter, shows it on the first control) and Enter or
// Space presses the focused one; those keys go no further. With no scope shown, Tab walks
// the scene's controls and then back to none; while a control has the focus the arrows,
// Enter and Space are its, otherwise they are left to the scene (the board's cursor). Any
// use of the pointer takes the focus away.
class UiFocus {
 public:
  // Frame step 1, after the click: this frame's keys.
  static void HandleKeys();

  // The focused control's object, or null.
  static GameObject* focused() { return _focused.get(); }
  // Its screen rectangle in pixels (origin bottom-left) as it is drawn now; false when
  // nothing has the focus or the control is no longer shown or is covered (a popup over it).
  static bool focusedRect(Rect& pixels);
  static void Reset();

 private:
  struct Candidate {
    GameObject* object;
    Rect rect;
  };
  static std::vector<FocusScope*> ShownScopes();
  static std::vector<Candidate> Candidates(const FocusScope* scope);

  static inline Handle<GameObject> _focused;
};

}  // namespace eng
