#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

class Main;

// Keyboard play on the board: the arrow keys move a cursor over the cells (the first arrow
// shows it where it was left), Enter or Space taps the cell under it as a finger would, by
// handing the cell's centre on screen to Main::HandleTouchEnded, so every rule of a tap
// holds. Any use of the pointer hides it. Keys the UI's focus took never reach it. Sits on
// the controller's object after Main, so a frame's finger tap comes first and a key tap
// never makes it two.
class BoardCursor : public eng::Behaviour {
 public:
  // The controller it taps for, handed over by the scene.
  eng::Handle<Main> main;
  // The picture drawn over the cursor's cell; hidden while the cursor is.
  eng::Handle<eng::GameObject> picture;

  int x() const { return _x; }
  int y() const { return _y; }
  bool visible() const { return _visible; }

  void Update() override;

 private:
  void Show(const Main& main);
  void Hide();
  void Place(const Main& main);
  void Tap(Main& main) const;

  int _x = 4, _y = 4;
  bool _visible = false;
};
