/*
 * Connects the switches of the settings popup to the audio levels and the AssistSettings values
 * behind them. Start copies the current values onto the switches; after that each toggle handler
 * goes the other way, reading its switch and writing the value. Both paths call FindSwitches
 * first, so it does not matter which of them runs first. Update polls the ad consent and rewrites
 * its line when the answer has changed.
 */
#include "title/SettingPop.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Translation.h"
#include "frontend/UIManager.h"
#include "play/AssistSettings.h"
#include "services/AdManager.h"

namespace {

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

// Gives null both for a missing child and for a child without a Toggle, so callers need a single
// check.
eng::Toggle* ToggleOf(const eng::GameObject& root, const char* child) {
  const eng::GameObject* go = root.Find(child);
  return go ? go->GetComponent<eng::Toggle>() : nullptr;
}

}  // namespace

// Looks up only the handles that are still empty, so a switch found or assigned earlier is kept. A
// child that is missing is searched for again on the next call.
void SettingPop::FindSwitches() {
  if (!bgmCheckBox) bgmCheckBox = ToggleOf(*gameObject(), "BGM checkbox");
  if (!sfxCheckBox) sfxCheckBox = ToggleOf(*gameObject(), "SFX checkbox");
  if (!symbolsCheckBox) symbolsCheckBox = ToggleOf(*gameObject(), "Symbols checkbox");
  if (!hintCheckBox) hintCheckBox = ToggleOf(*gameObject(), "Hint checkbox");
  if (!motionCheckBox) motionCheckBox = ToggleOf(*gameObject(), "Motion checkbox");
  if (!hapticsCheckBox) hapticsCheckBox = ToggleOf(*gameObject(), "Haptics checkbox");
  if (!skipCheckBox) skipCheckBox = ToggleOf(*gameObject(), "Skip checkbox");
}

void SettingPop::Start() {
  FindSwitches();
  // Missing sound switches are reported, but the popup carries on: every use below checks its
  // handle.
  if (!bgmCheckBox || !sfxCheckBox) {
    eng::Log::Error("SettingPop: the popup has no \"BGM checkbox\" or \"SFX checkbox\" switch");
  }
  const eng::Audio& audio = eng::Audio::Get();
  // Any level above zero counts as on. A music volume of 0.2 shows as on, and switching off and on
  // again gives bgmOnVolume, 0.5, not 0.2.
  const bool bgmOn = audio.musicVolume() > 0;
  const bool sfxOn = audio.BusVolume("SFX") > 0;
  eng::Log::Info(std::string("BGM On : ") + TrueFalse(bgmOn));
  eng::Log::Info(std::string("SFX On : ") + TrueFalse(sfxOn));
  // The false sets the switch without running its handler; otherwise merely opening the popup
  // could replace a music volume of 0.2 with 0.5.
  if (eng::Toggle* t = bgmCheckBox.get()) t->SetIsOn(bgmOn, false);
  if (eng::Toggle* t = sfxCheckBox.get()) t->SetIsOn(sfxOn, false);
  if (eng::Toggle* t = symbolsCheckBox.get()) t->SetIsOn(AssistSettings::blockSymbols(), false);
  if (eng::Toggle* t = hintCheckBox.get()) t->SetIsOn(AssistSettings::hintPulse(), false);
  if (eng::Toggle* t = motionCheckBox.get()) t->SetIsOn(AssistSettings::reducedMotion(), false);
  if (eng::Toggle* t = hapticsCheckBox.get()) t->SetIsOn(AssistSettings::haptics(), false);
  if (eng::Toggle* t = skipCheckBox.get()) t->SetIsOn(AssistSettings::skipByTap(), false);
  if (eng::GameObject* line = gameObject()->Find("PrivacyChoice")) {
    privacyChoice = line->GetComponent<eng::Text>();
  }
  // Fills the consent line at once instead of leaving the scene's own text until the next update.
  Update();
}

void SettingPop::Update() {
  eng::Text* line = privacyChoice.get();
  if (!line) return;
  const std::string_view shown =
      eng::Tr(AdManager::AdsAllowed() ? TR_NOOP("Ads: allowed") : TR_NOOP("Ads: declined"));
  // Assigns only on a difference, so the label is not rewritten on every update.
  if (line->text != shown) line->text = std::string(shown);
}

void SettingPop::OnBGMToggle() {
  FindSwitches();
  const eng::Toggle* t = bgmCheckBox.get();
  // Without a switch there is no state to read, so both the live and the stored volume stay as
  // they are.
  if (!t) return;
  const bool on = t->isOn();
  eng::Log::Info(std::string("OnBGMToggle : ") + TrueFalse(on));
  const float volume = on ? bgmOnVolume : 0.0f;
  eng::Audio& audio = eng::Audio::Get();
  // The first call changes the music playing now, the second keeps the same level in the
  // persistent settings. Both are needed for the choice to be heard and to last.
  audio.SetMusicVolume(volume);
  audio.StoreMusicVolume(volume);
}

void SettingPop::OnSFXToggle() {
  FindSwitches();
  const eng::Toggle* t = sfxCheckBox.get();
  if (!t) return;
  const bool on = t->isOn();
  eng::Log::Info(std::string("OnSFXToggle : ") + TrueFalse(on));
  // Effects come back at sfxOnVolume, 1.0, twice the figure used for music.
  const float volume = on ? sfxOnVolume : 0.0f;
  eng::Audio& audio = eng::Audio::Get();
  audio.SetBusVolume("SFX", volume);
  audio.StoreBusVolume("SFX", volume);
}

void SettingPop::OnSymbolsToggle() {
  FindSwitches();
  // The new value is read from the switch itself. If the switch is missing, the setting is left
  // alone, as in the other play-aid handlers below.
  if (const eng::Toggle* t = symbolsCheckBox.get()) AssistSettings::SetBlockSymbols(t->isOn());
}

void SettingPop::OnHintToggle() {
  FindSwitches();
  if (const eng::Toggle* t = hintCheckBox.get()) AssistSettings::SetHintPulse(t->isOn());
}

void SettingPop::OnMotionToggle() {
  FindSwitches();
  if (const eng::Toggle* t = motionCheckBox.get()) AssistSettings::SetReducedMotion(t->isOn());
}

void SettingPop::OnHapticsToggle() {
  FindSwitches();
  if (const eng::Toggle* t = hapticsCheckBox.get()) AssistSettings::SetHaptics(t->isOn());
}

void SettingPop::OnSkipToggle() {
  FindSwitches();
  if (const eng::Toggle* t = skipCheckBox.get()) AssistSettings::SetSkipByTap(t->isOn());
}

void SettingPop::OnPrivacyChoicesButton() {
  eng::Log::Info("OnPrivacyChoicesButton");
  if (AdManager* ads = AdManager::instance.get()) {
    // The form answers later, so nothing is read back here; Update picks up the new choice.
    ads->ShowPrivacyOptionsForm();
  } else {
    eng::Log::Error("SettingPop: no ad service to show the privacy choices");
  }
}

void SettingPop::OnCloseButton() {
  eng::Log::Info("OnCloseButton");
  // UIManager destroys the popup on dismissal, so no member should be used after this call.
  if (UIManager* ui = UIManager::instance()) ui->Popoff();
}
