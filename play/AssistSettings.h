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
  static bool skipByTap();
  static void SetSkipByTap(bool on);
};
