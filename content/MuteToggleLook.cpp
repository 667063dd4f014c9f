/*
 * Picks the background sprite from the toggle's state, inverted for mute, when both handles
 * resolve.
 */
#include "content/MuteToggleLook.h"

#include "content/Art.h"

namespace content {

void MuteToggleLook::Sync() {
  const eng::Toggle* t = toggle.get();
  eng::Image* img = background.get();
  if (t && img) img->sprite = art::ToggleBackground(mute ? !t->isOn() : t->isOn());
}

}  // namespace content
