/*
 * Plays the particle systems found on this object and its children at start, leaving those already
 * playing undisturbed.
 */
#include "content/BurstOnStart.h"

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace content {

void BurstOnStart::Start() {
  std::vector<eng::ParticleSystem*> systems;
  gameObject()->GetComponentsInChildren(systems, true);
  for (eng::ParticleSystem* ps : systems) {
    if (!ps->isPlaying()) ps->Play();
  }
}

}  // namespace content
