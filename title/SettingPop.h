#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The settings popup: separate switches for music (the playlist's master volume) and effects
// (the "SFX" bus), each stored in the mixer's persistent settings. A switch that is on means
// sound on. Three more switch the play aids: the symbols on the blocks, the hint's pulse and
// skipping a fanfare by a tap (AssistSettings, in the plain store). Presented through
// UIManager, which destroys it on dismissal.
class SettingPop : public eng::Behaviour {
 public:
  static constexpr float bgmOnVolume = 0.5f;
  static constexpr float sfxOnVolume = 1.0f;

  // Found at start: the toggles of the children "BGM checkbox" and "SFX checkbox".
  eng::Handle<eng::Toggle> bgmCheckBox;
  eng::Handle<eng::Toggle> sfxCheckBox;
  // Found at start too: "Symbols checkbox" and "Hint checkbox".
  eng::Handle<eng::Toggle> symbolsCheckBox;
  eng::Handle<eng::Toggle> hintCheckBox;
  eng::Handle<eng::Toggle> motionCheckBox;
  eng::Handle<eng::Toggle> hapticsCheckBox;
  // And "Skip checkbox": skipping a fanfare by a tap.
  eng::Handle<eng::Toggle> skipCheckBox;
  // The child "PrivacyChoice": the consent choice in force.
  eng::Handle<eng::Text> privacyChoice;

  // Takes the switches and shows the live volumes on them, without switching anything.
  void Start() override;
  // Keeps the line under "Privacy choices" telling the choice in force (it can change while
  // the popup is up: the form answers later).
  void Update() override;

  void OnBGMToggle();
  void OnSFXToggle();
  void OnSymbolsToggle();
  void OnHintToggle();
  void OnMotionToggle();
  void OnHapticsToggle();
  void OnSkipToggle();
  void OnCloseButton();
  // "Privacy choices": the ads' consent form again, so that the player can change the choice.
  void OnPrivacyChoicesButton();

 private:
  // A switch flipped before the popup's start still reaches its handler.
  void FindSwitches();
};
