#pragma once

#include <cstdint>

#include "engine/app/Backend.h"
#include "engine/render/DrawList.h"

namespace eng {

// Runs frames in the fixed order:
//  1 input fixed, time advanced, the camera fitted to the screen (then the first finished
//    touch goes to the UI)
//  2 start-up calls  3 per-frame steps  4 routines  5 delayed calls  6 tweens
//  7 draw, then the GUI pass twice  8 end-of-frame routines  9 destroys (and a scene load)
class Engine {
 public:
  explicit Engine(Backend& backend);
  ~Engine();

  void RunFrame();
  const DrawList& drawList() const { return _list; }

  // True when the last frame left nothing that needs the next frame soon: no tweens,
  // particles, one-frame waits, new behaviours or keep-awake requests. `NextDue` then tells
  // the game time at which something is due (infinity: nothing).
  // While the application is in the background (`World::applicationPaused`) the game rests as
  // a suspended phone app does: a frame then carries no time, scaled or unscaled, and runs
  // none of the game's phases (starts, updates, routines, delayed calls, tweens, end of
  // frame, destroys, scene loads), only the input and the drawing; the first frame back
  // takes the step of the last one before, so the time away never reaches the game. The
  // engine is idle with nothing due meanwhile, so a front end's loop waits for the way back.
  bool idle() const { return _idle; }
  double NextDue() const;
  // False when the last frame drew the same picture as the one before.
  bool drawChanged() const { return _drawChanged; }

 private:
  // The frame's click and keys to the UI, then the input hooks.
  void RunInput(bool paused);

  Backend& _backend;
  DrawList _list;
  uint64_t _lastDigest = 0;
  bool _idle = false;
  bool _drawChanged = true;
  uint64_t _pauseChangesSeen;
  float _lastStep = 0;
};

}  // namespace eng
