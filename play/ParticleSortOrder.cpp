/*
 * On waking, gathers the graphics at and below its object and moves those whose own object also
 * carries a ParticleSystem; the others keep the sorting layer they had.
 */
#include "play/ParticleSortOrder.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Graphic.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

void ParticleSortOrder::Awake() {
  std::vector<eng::Graphic*> renderers;
  gameObject()->GetComponentsInChildren(renderers, true);
  for (eng::Graphic* g : renderers) {
    eng::GameObject* owner = g->gameObject();
    if (!owner->GetComponent<eng::ParticleSystem>()) continue;
    eng::Log::Info("Changing sortingLayerName of " + owner->name + " to Foreground");
    g->sortingLayer = eng::SortingLayer::Foreground;
  }
}
