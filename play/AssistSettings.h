#pragma once

// The player's switches for the play aids, kept in the plain store: symbols on the blocks,
// the hint's pulse after a while without a tap, and skipping a fanfare by a tap. All are on
// unless the player turned them off; a stored value other than 0 or 1 reads as on, with one
// error line.
class AssistSettings {
 public:
  static constexpr const char* Pref_BlockSymbols = "Pref_BlockSymbols";
  static constexpr const char* Pref_HintPulse = "Pref_HintPulse";
  static constexpr const char* Pref_SkipByTap = "Pref_SkipByTap";

  static bool blockSymbols();
  static void SetBlockSymbols(bool on);
  static bool hintPulse();
  static void SetHintPulse(bool on);

  // Reduced motion (off unless chosen, or unless the platform says the player wants less
  // motion and no choice is stored) and vibrations (on unless turned off): kept here, put in
  // force through eng::PlayerAids.
  static constexpr const char* Pref_ReducedMotion = "Pref_ReducedMotion";
  static constexpr const char* Pref_Haptics = "Pref_Haptics";
  static bool reducedMotion();
  static void SetReducedMotion(bool on);
  static bool haptics();
  static void SetHaptics(bool on);
  // The stored choices in force, at start; `lessMotionWish` stands in for no stored choice.
  static void Apply(bool lessMotionWish);
  static bool skipByTap();
  static void SetSkipByTap(bool on);
};
