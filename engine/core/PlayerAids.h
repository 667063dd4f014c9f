#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// What the player asks of the presentation, and what the game tells the platform for them:
// reduced motion (shorter tweens, no particle bursts, no punches; the same game and the same
// events), spoken announcements (a screen reader's live region in the browser) and short
// vibrations. Without a platform's sink an announcement or a vibration goes nowhere, so
// headless runs are unchanged. Main thread only.
class PlayerAids {
 public:
  // How much shorter tweens run under reduced motion.
  static constexpr float kReducedTweenScale = 0.3f;

  static bool reducedMotion();
  static void SetReducedMotion(bool on);
  // The factor tween durations are multiplied by: 1, or kReducedTweenScale.
  static float motionScale();

  // One line a player who cannot see the screen must know.
  static void Announce(std::string_view text);
  static void SetAnnouncer(std::function<void(const std::string&)> sink);

  // The player's switch; vibrations stay off under reduced motion too.
  static bool haptics();
  static void SetHaptics(bool on);
  static void Vibrate(int milliseconds);
  static void SetVibrator(std::function<void(int)> sink);
};

}  // namespace eng
