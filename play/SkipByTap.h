#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class Main;

// Skip by tap: a tap (a finished touch or click the UI did not take, or Enter or Space) while
// a sequence runs that takes no taps of its own plays the rest of that sequence fast, by
// raising the engine's time scale until the sequence is over. Every wait, tween, sound,
// score and stored value of the sequence comes in the same order, only sooner, and the board
// ends up as it would. The sequences: a board's lay-out until its blocks exist (the intro
// banner), and a board's end until the next board's blocks exist, the retry offer or the
// game-over popup (the bonus count, the stage-clear and result banners, the next stage's
// intro, the closing steps). A popup, a dialog or a platform screen ends a skip too. With no
// tap the time scale is never touched. The player's switch is AssistSettings::skipByTap.
// Sits on the controller's object after Main.
//
// The score counter steps once a frame, not by time: while a skip lasts it is stepped
// kSkipTimeScale times a frame, so that it keeps pace with the waits around it (a bonus is
// counted in before the stage's result is read, as without the skip). A tap while points of
// the last pop are still counted or flying starts the skip once they are in, so that the
// pop's own effects keep their order with the count.
class SkipByTap : public eng::Behaviour {
 public:
  static constexpr float kSkipTimeScale = 8.0f;
  // The controller it watches, handed over by the scene.
  eng::Handle<Main> main;

  // What the controller is doing, as far as a skip cares.
  struct Phase {
    bool layingOut = false;  // a lay-out runs (`_onProcessing`)
    bool boardEmpty = false;
    bool finished = false;        // the board has ended (`_finished`)
    bool gameOverPopup = false;   // the closing steps asked for the game-over popup
    bool leaving = false;         // going back to the title
    bool retryOffered = false;    // the retry offer is open
    bool somethingOnTop = false;  // a popup, a dialog or a platform screen is up
  };
  // True while a tap would skip: the sequence that `phase` is in takes no taps.
  static bool Skippable(const Phase& phase);
  static Phase PhaseOf(const Main& main);

  bool skipping() const { return _skipping; }
  // Points still to be counted or flying.
  static bool Counting(const Main& main);

  void Update() override;
  void OnDestroy() override;

 private:
  // Waits for the end of every frame while the skip lasts, so that the time scale is back to
  // 1 before the first frame of what follows (a Timed countdown never counts a fast frame).
  eng::Routine Watch();
  void End();

  bool _skipping = false;
  bool _asked = false;  // tapped; the skip starts when the count is idle
};
