#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

// The global sound switch behind both scenes' sound toggles: mutes or restores the buses
// "SFX" and "Bgm" together and stores the choice in the mixer's persistent settings. Sound
// counts as on while the "SFX" bus is above 0. One per scene, made on first use.
class SoundManager : public eng::Behaviour {
 public:
  static constexpr float kBgmVolume = 2.0f;
  static constexpr float kSfxVolume = 4.0f;

  // The switch of the loaded scene; made (on a new object "SoundManager") when there is none
  // yet, or when the previous scene's went with its scene.
  static SoundManager* instance();

  // The name is the game's own, as its scenes and callers know it.
  void setSountOn(bool onOff);

  // The mixer's sound-on rule.
  static bool IsSoundOn();

  void OnDestroy() override;

 private:
  static inline eng::Handle<SoundManager> _instance;
};
