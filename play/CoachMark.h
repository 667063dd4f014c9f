#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Template.h"
#include "engine/text/Marks.h"

// The one-time coach mark of a player's first Classic board: once the board takes taps, a
// frame over a block of the largest group with "Tap once to see it, twice to pop" beside it.
// It goes with the first pop (or the board's end, a popup, leaving) and never comes back:
// Pref_CoachMarkShown in the plain store is set when it first shows. It only draws; taps go
// to the board as ever. The mark is made from its template when it shows (a scene that never
// shows it has none of its objects). Sits on the controller's object after Main.
class Main;

class CoachMark : public eng::Behaviour {
 public:
  static constexpr const char* Pref_CoachMarkShown = "Pref_CoachMarkShown";
  static constexpr const char* kText = TR_NOOP("Tap once to see it,\ntwice to pop");

  // The mark: centred on the cell, with a child "coachText" that holds its words (moved above or
  // below the cell); made under `parent`.
  eng::Template markTemplate;
  eng::Handle<eng::GameObject> parent;
  // The controller it watches, handed over by the scene.
  eng::Handle<Main> main;

  void Start() override;
  void Update() override;

 private:
  enum class Stage { Waiting, Shown, Done };
  void Show(int x, int y);
  void Finish();
  Stage _stage = Stage::Waiting;
  int _x = 0, _y = 0;
  eng::Handle<eng::GameObject> _mark;
};
