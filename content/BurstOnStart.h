#pragma once

#include "engine/scene/Behaviour.h"

namespace content {

// Starts a burst just before its first frame, after whoever made the effect has set its
// colour; does nothing when the burst is already playing.
class BurstOnStart : public eng::Behaviour {
 public:
  void Start() override;
};

}  // namespace content
