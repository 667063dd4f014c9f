#include "play/AssistSettings.h"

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
bool AssistSettings::skipByTap() { return ReadSwitch(Pref_SkipByTap); }
void AssistSettings::SetSkipByTap(bool on) { WriteSwitch(Pref_SkipByTap, on); }
