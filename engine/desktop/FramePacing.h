#pragma once

namespace eng {

// Seconds from one frame's start to the next. A sync count follows the display (`refreshHz`)
// and wins over the frame-rate target, as on phones; with neither the loop still keeps to the
// display's rate rather than spinning.
double FramePeriod(int targetFrameRate, int vSyncCount, int refreshHz);

// How long an idle loop may wait for events before it must run a frame: until the game time
// `nextDue`, but never longer than the engine's largest frame step, since a longer gap would
// be cut short and the wait would end early in game time. Infinity: nothing is due, wait
// for an event.
double IdleTimeout(double nextDue, double gameTime, float timeScale);

}  // namespace eng
