#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class Main;

// Tells the ad service whether a board is in play, so that a review request falling due
// after a new board has started waits for that board's end (its dialog would otherwise take
// the first tap meant for the board), and hands the waiting request on when the board ends
// or the scene goes. Sits on the controller's object after Main.
class ReviewWait : public eng::Behaviour {
 public:
  // The controller it watches, handed over by the scene.
  eng::Handle<Main> main;
  void Update() override;
  void OnDestroy() override;

 private:
  void Report(bool inPlay);
  bool _inPlay = false;
};
