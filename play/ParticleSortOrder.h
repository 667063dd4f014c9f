#pragma once

#include "engine/scene/Behaviour.h"

// Moves the particle renderers of its object and everything below it to the "Foreground"
// sorting layer when the object wakes.
class ParticleSortOrder : public eng::Behaviour {
 public:
  void Awake() override;
};
