#pragma once

namespace eng {

// The engine's process-wide state: the scene objects, the scenes, tweens, the clock, this
// frame's input, the screen size, the GUI pass, the mixer, the application settings and
// observers, the random stream and the log switch. A new game, a test or the driver starts
// from a fresh one with one call; log sinks and the preference stores belong to whoever
// added or opened them and are left alone.
class EngineContext {
 public:
  static void Reset();
};

}  // namespace eng
