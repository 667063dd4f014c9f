/*
 * Drives the effects and music buses as a pair, from an object that is created when first asked
 * for.
 */
#include "frontend/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/scene/World.h"

SoundManager* SoundManager::instance() {
  if (SoundManager* s = _instance.get(); s && s->alive()) return s;
  eng::GameObject* go = eng::World::Get().Create("SoundManager");
  _instance = go->AddComponent<SoundManager>();
  return _instance.get();
}

void SoundManager::setSountOn(bool onOff) {
  eng::Audio& audio = eng::Audio::Get();
  const float sfx = onOff ? kSfxVolume : 0.0f;
  const float bgm = onOff ? kBgmVolume : 0.0f;
  audio.SetBusVolume("SFX", sfx);
  audio.SetBusVolume("Bgm", bgm);
  audio.StoreBusVolume("SFX", sfx);
  audio.StoreBusVolume("Bgm", bgm);
}

bool SoundManager::IsSoundOn() { return eng::Audio::Get().BusVolume("SFX") > 0; }

void SoundManager::OnDestroy() {
  // Only the registered instance clears the handle, so an old one destroyed late cannot drop its
  // successor.
  if (_instance.get() == this) _instance = nullptr;
}
