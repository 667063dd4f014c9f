/*
 * Keeps the player's settings and the platform's two sinks in one shared state; setters overwrite
 * it, and Announce and Vibrate consult it on each call.
 */
#include "engine/core/PlayerAids.h"

#include <utility>

namespace eng {

namespace {

struct State {
  bool reducedMotion = false;
  bool haptics = true;
  std::function<void(const std::string&)> announcer;
  std::function<void(int)> vibrator;
};

State& S() {
  // Built on first use, so even calls made during static initialisation find it ready.
  static State state;
  return state;
}

}  // namespace

bool PlayerAids::reducedMotion() { return S().reducedMotion; }
void PlayerAids::SetReducedMotion(bool on) { S().reducedMotion = on; }
float PlayerAids::motionScale() { return S().reducedMotion ? kReducedTweenScale : 1.0f; }

void PlayerAids::Announce(std::string_view text) {
  // An empty std::function throws when called, hence the test first.
  if (S().announcer && !text.empty()) S().announcer(std::string(text));
}

void PlayerAids::SetAnnouncer(std::function<void(const std::string&)> sink) {
  S().announcer = std::move(sink);
}

bool PlayerAids::haptics() { return S().haptics; }
void PlayerAids::SetHaptics(bool on) { S().haptics = on; }

void PlayerAids::Vibrate(int milliseconds) {
  const State& s = S();
  // Reduced motion mutes this without touching the haptics switch, whose setting applies again
  // afterwards.
  if (s.vibrator && s.haptics && !s.reducedMotion && milliseconds > 0) s.vibrator(milliseconds);
}

void PlayerAids::SetVibrator(std::function<void(int)> sink) { S().vibrator = std::move(sink); }

}  // namespace eng
