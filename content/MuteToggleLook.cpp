#include "content/MuteToggleLook.h"

#include "content/Art.h"

namespace content {

void MuteToggleLook::Sync() {
  const eng::Toggle* t = toggle.get();
  eng::Image* img = background.get();
  if (!t || !img) return;
  const bool on = mute ? !t->isOn() : t->isOn();
  const eng::Sprite* picture = on ? soundOn : soundOff;
  img->sprite = picture ? picture : art::ToggleBackground(on);
}

}  // namespace content
