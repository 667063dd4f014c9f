/*
 * Saves each play-aid switch to the store the moment it is set. Most getters read the store
 * afresh, but reduced motion and haptics are read from eng::PlayerAids, so their stored choices
 * count only once Apply has run.
 */
#include "play/AssistSettings.h"

#include "engine/core/PlayerAids.h"
#include "play/StoredNumber.h"

namespace {

bool ReadSwitch(const char* key) { return StoredNumber::ReadOr(key, 0, 1, 1) != 0; }

void WriteSwitch(const char* key, bool on) {
  StoredNumber::Write(key, on ? 1 : 0);
  StoredNumber::Save();
}

}  // namespace

bool AssistSettings::blockSymbols() { return ReadSwitch(Pref_BlockSymbols); }
void AssistSettings::SetBlockSymbols(bool on) { WriteSwitch(Pref_BlockSymbols, on); }
bool AssistSettings::hintPulse() { return ReadSwitch(Pref_HintPulse); }
void AssistSettings::SetHintPulse(bool on) { WriteSwitch(Pref_HintPulse, on); }

bool AssistSettings::reducedMotion() { return eng::PlayerAids::reducedMotion(); }
void AssistSettings::SetReducedMotion(bool on) {
  WriteSwitch(Pref_ReducedMotion, on);
  eng::PlayerAids::SetReducedMotion(on);
}
bool AssistSettings::haptics() { return eng::PlayerAids::haptics(); }
void AssistSettings::SetHaptics(bool on) {
  WriteSwitch(Pref_Haptics, on);
  eng::PlayerAids::SetHaptics(on);
}

// Only reads the store, so the wish never becomes a stored choice: with nothing stored, a true
// wish gives 1 and motion is reduced, while a stored 0 keeps full motion despite it.
void AssistSettings::Apply(bool lessMotionWish) {
  eng::PlayerAids::SetReducedMotion(
      StoredNumber::ReadOr(Pref_ReducedMotion, 0, 1, lessMotionWish ? 1 : 0) != 0);
  eng::PlayerAids::SetHaptics(ReadSwitch(Pref_Haptics));
}
bool AssistSettings::skipByTap() { return ReadSwitch(Pref_SkipByTap); }
void AssistSettings::SetSkipByTap(bool on) { WriteSwitch(Pref_SkipByTap, on); }
